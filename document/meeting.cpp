/*
 * Holds a meeting's data and its competitions, and the operations that run over all of them: the
 * stored record, the results export, the marking of homonyms and the next bib number. Some
 * settings saved in the record, such as the live-score options and the publish-logistics option,
 * live in one process-wide object that every meeting shares, so resetting or loading one meeting
 * changes them for all. Write and Read must handle the same fields in the same order, the
 * competitions last. Read gathers the fields into locals and stores them only after the
 * competitions have been read. The export lets each competition's format append its lines to one
 * text, which reaches the disk in a single write at the end.
 */
#include "document/meeting.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/match_export.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/sectors.h"
#include "model/tournament.h"
#include "platform/atomic_file.h"

namespace qorn {

namespace {

// Opens the stored record: Write puts it first and Read returns 0 at once when it is not there.
constexpr const char* kMeetingTag = "MNFH";

// Process-wide values kept with the meeting.
struct MeetingProcessValues {
  uint32_t liveScoreOptions = 0;
  bool publishLogistics = false;
  std::string defaultLiveScorePassword = kInitialLiveScorePassword;
  bool filterPropaganda = true;
  // Empty until a walker is installed; ComputeNextBibNumber tests it before calling.
  MaxBibNumberWalker bibWalker;
};

// The object is built at the first call, so code running during static initialisation can use it
// too.
MeetingProcessValues& Values() {
  static MeetingProcessValues values;
  return values;
}

// The highest bib number of the players entered: single entrants and the members of pair and
// team entries. The walk the import/export library installs visits the same players.
int HighestEnteredBibNumber(const CManifestazione& meeting) {
  // Starting from 0 makes 0 the answer for a meeting without entries, and makes negative numbers
  // count for nothing.
  int highest = 0;
  for (const CGara* gara : meeting.Gare().GetAll()) {
    const CIscritti& entries = gara->Entries();
    for (int i = 0; i < entries.Count(); ++i) {
      const CMember* member = entries.GetMember(i);
      if (member == nullptr) continue;
      const int components = member->ComponentCount();
      // An entry with components counts only through them. A pair whose players wear 12 and 40
      // gives 40, whatever number the pair itself carries.
      if (components > 0) {
        for (int c = 0; c < components; ++c) {
          const CMember* person = member->ComponentAt(c);
          if (person != nullptr) highest = std::max(highest, person->GetBibNumber());
        }
      } else {
        highest = std::max(highest, member->GetBibNumber());
      }
    }
  }
  return highest;
}

// What the competition adds to the export record before its format writes the lines: its type
// id, its doubles flag and its format code. 0 without a phase object; otherwise the format's
// result (the number of lines appended, -1 on error).
int ExportCompetitionResults(const CGara& gara, std::string& text, CExportMatch& record) {
  record.competitionType = gara.GetTypeId();
  record.doubles = gara.GetKind() == kKindDoubles;
  CTournament* tournament = gara.GetTournament();
  if (tournament == nullptr) return 0;
  // Set before the call below, since the format receives the record while it writes its lines.
  record.formatCode = tournament->GetFormatCode();
  return tournament->ExportResults(text, &record);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Process-wide values

uint32_t GetLiveScoreOptions() { return Values().liveScoreOptions; }
void SetLiveScoreOptions(uint32_t options) { Values().liveScoreOptions = options; }
bool GetPublishLogistics() { return Values().publishLogistics; }
void SetPublishLogistics(bool on) { Values().publishLogistics = on; }
const std::string& GetDefaultLiveScorePassword() { return Values().defaultLiveScorePassword; }
void SetDefaultLiveScorePassword(const std::string& password) {
  Values().defaultLiveScorePassword = password;
}
bool GetFilterPropaganda() { return Values().filterPropaganda; }
void SetFilterPropaganda(bool on) { Values().filterPropaganda = on; }
void SetMaxBibNumberWalker(MaxBibNumberWalker walker) { Values().bibWalker = std::move(walker); }

// Assigns over the existing object, so a reference returned by GetDefaultLiveScorePassword stays
// valid and shows the initial password. The installed walker is dropped as well, and
// ComputeNextBibNumber goes back to its own search.
void ResetMeetingProcessValues() { Values() = MeetingProcessValues(); }

std::string MakeGaraSyncKey(const CGara* gara) {
  if (gara == nullptr) return std::string();
  return gara->GetSigla() + "=" + (gara->IsPublished() ? "1" : "0");
}

// ---------------------------------------------------------------------------------------------
// Construction and reset

CManifestazione::CManifestazione() { NewMeetingId(); }

CManifestazione::~CManifestazione() = default;

void CManifestazione::Reset() { Reset(GetLocalTime()); }

// Reaches beyond this object: SetLiveScoreDefaults also sets the process-wide live-score options
// to 0. The publish-logistics option, though stored in the same record, is left alone.
void CManifestazione::Reset(const LocalTime& today) {
  NewMeetingId();
  organiser_.clear();
  name_.clear();
  place_.clear();
  date_.clear();
  code_.clear();
  notes_.clear();
  yearId_ = SeasonYear(today);
  committeeId_ = 0;
  tournamentId_ = 0;
  SetLiveScoreDefaults();
  autoDependencies_ = true;
  gare_.Clear();
}

// The password is copied as the setting stands now; a later SetDefaultLiveScorePassword does not
// reach a meeting that already has its copy.
void CManifestazione::SetLiveScoreDefaults() {
  liveLabel_ = kDefaultLiveScoreLabel;
  livePassword_ = GetDefaultLiveScorePassword();
  SetLiveScoreOptions(0);
}

void CManifestazione::NewMeetingId() { meetingId_ = DrawMeetingId(); }

// Without a generator the id is twelve "0" characters, which still has the valid length and
// alphabet. The id is not compared with any other meeting's.
std::string CManifestazione::DrawMeetingId() {
  static constexpr char kAlphabet[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // 62 characters and the closing NUL. It ties the table to the 62 in the draw below: a shorter
  // table would be read past its end, a longer one never used in full.
  static_assert(sizeof(kAlphabet) == 63);
  std::string id(kMeetingIdLength, '0');
  CPRNG* random = CPRNG::GetInstance();
  if (random == nullptr) return id;
  for (char& c : id) c = kAlphabet[random->Modulo(62)];
  return id;
}

int CManifestazione::SeasonYear(const LocalTime& today) {
  return SeasonYearOf(today.year, today.month);
}

// A NUL is refused because Read cuts the stored id at the first one, so such an id would come back
// shorter than it was saved.
bool CManifestazione::SetMeetingId(const std::string& id) {
  if (id.size() != static_cast<size_t>(kMeetingIdLength)) return false;
  if (id.find('\0') != std::string::npos) return false;
  meetingId_ = id;
  return true;
}

// The club-ranking bit is inverted: it is set when the flag is off. Automatic dependencies and
// club ranking both on, logistics off, give 1; with ranking off and logistics on the result is 1 +
// 2 + 4 = 7.
int CManifestazione::GetOptionFlags() const {
  int flags = 0;
  if (autoDependencies_) flags |= kMeetingAutoDependencies;
  if (!clubRankingFlag_) flags |= kMeetingNoClubRanking;
  if (GetPublishLogistics()) flags |= kMeetingPublishLogistics;
  return flags;
}

// The inverse of GetOptionFlags. A value of 0 therefore turns the club-ranking flag on and the
// other two off, the last for the whole process.
void CManifestazione::SetOptionFlags(int flags) {
  autoDependencies_ = (flags & kMeetingAutoDependencies) != 0;
  clubRankingFlag_ = (flags & kMeetingNoClubRanking) == 0;
  SetPublishLogistics((flags & kMeetingPublishLogistics) != 0);
}

// ---------------------------------------------------------------------------------------------
// Operations

int CManifestazione::CountEntries() const {
  int total = 0;
  for (const CGara* gara : gare_.GetAll()) total += gara->CountEntries();
  return total;
}

std::string CManifestazione::GetFullTitle() const {
  if (date_.empty()) return name_;
  return name_ + " - " + date_;
}

// Works in three steps: collect each singles entrant once, group them by equal plain name, then
// set the note on every member of a group of two or more. Names are compared without their notes,
// so notes set by an earlier call do not hide homonyms.
int CManifestazione::DecorateHomonyms(int mode) {
  // The distinct members entered in the singles competitions, in the order they are met (each
  // found in an open-addressing set of their addresses).
  size_t entryCount = 0;
  for (const CGara* gara : gare_.GetAll()) {
    if (gara->GetKind() == kKindSingles) entryCount += static_cast<size_t>(gara->Entries().Count());
  }
  // A power of two, so that a mask can replace the modulo, and at least twice the entries, so that
  // free slots remain and every probe ends. With 20 entries it grows from 16 over 32 to 64.
  size_t slotCount = 16;
  while (slotCount < 2 * entryCount) slotCount *= 2;
  std::vector<const CMember*> slots(slotCount, nullptr);
  std::vector<CMember*> members;
  members.reserve(entryCount);
  for (const CGara* gara : gare_.GetAll()) {
    if (gara->GetKind() != kKindSingles) continue;
    const CIscritti& entries = gara->Entries();
    for (int i = 0; i < entries.Count(); ++i) {
      CMember* member = entries.GetMember(i);
      if (member == nullptr) continue;
      const uint64_t address = reinterpret_cast<uintptr_t>(member);
      // The shift by three drops low address bits that alignment tends to make equal; the
      // multiplication spreads the rest, and the upper half of the product picks the slot.
      size_t s =
          static_cast<size_t>((address >> 3) * 0x9E3779B97F4A7C15ull >> 32) & (slotCount - 1);
      while (slots[s] != nullptr && slots[s] != member) s = (s + 1) & (slotCount - 1);
      // An occupied slot here holds this same member, already met in another competition. Without
      // the skip, a player entered in two singles competitions would be listed twice and pass for
      // their own homonym.
      if (slots[s] != nullptr) continue;
      slots[s] = member;
      members.push_back(member);
    }
  }

  // Their display names without the note, one after the other in one buffer, and their hashes.
  std::string scratch;
  std::string chars;
  // The 24 is only a size estimate; longer names make the buffer grow.
  chars.reserve(members.size() * 24);
  // One element more than the members: name i runs from starts[i] to starts[i + 1], so the last
  // name needs an end too.
  std::vector<size_t> starts(members.size() + 1, 0);
  std::vector<size_t> hashes(members.size());
  // The members lie far apart in memory: each is asked for a few steps before it is read.
  constexpr size_t kAhead = 8;
  // Each object is requested 16 steps ahead and its texts 8 steps ahead, which gives the object
  // time to arrive before its texts are asked for.
  for (size_t i = 0; i < members.size(); ++i) {
    if (i + 2 * kAhead < members.size()) members[i + 2 * kAhead]->Prefetch();
    if (i + kAhead < members.size()) members[i + kAhead]->PrefetchTexts();
    members[i]->PlainDisplayNameInto(scratch);
    hashes[i] = std::hash<std::string>{}(scratch);
    chars += scratch;
    starts[i + 1] = chars.size();
  }
  // The views point into chars, so they may be taken only once the buffer is complete: an append
  // could move it.
  const auto nameOf = [&chars, &starts](size_t i) {
    return std::string_view(chars).substr(starts[i], starts[i + 1] - starts[i]);
  };

  // The members of each hash, chained from the first one met (found by open addressing on the
  // hash; index + 1, 0 for none).
  size_t hashSlots = 16;
  while (hashSlots < 2 * members.size()) hashSlots *= 2;
  // Slots and links hold a member's index plus 1. If members 0, 3 and 5 share a hash, the slot
  // holds 1, nextOfHash[0] is 4, nextOfHash[3] is 6 and lastOfHash[0] ends as 6.
  std::vector<uint32_t> firstOfHash(hashSlots, 0);
  std::vector<uint32_t> nextOfHash(members.size(), 0);
  std::vector<uint32_t> lastOfHash(members.size(), 0);
  std::vector<size_t> heads;  // the first member of each hash that more than one member has
  for (size_t i = 0; i < members.size(); ++i) {
    const uint64_t hash = hashes[i];
    size_t s = static_cast<size_t>(hash * 0x9E3779B97F4A7C15ull >> 32) & (hashSlots - 1);
    while (firstOfHash[s] != 0 && hashes[firstOfHash[s] - 1] != hash) s = (s + 1) & (hashSlots - 1);
    if (firstOfHash[s] == 0) {
      firstOfHash[s] = static_cast<uint32_t>(i + 1);
      lastOfHash[i] = static_cast<uint32_t>(i + 1);
      continue;
    }
    const size_t first = firstOfHash[s] - 1;
    // The first member has no successor only when the second one arrives, so each shared hash
    // enters heads once.
    if (nextOfHash[first] == 0) heads.push_back(first);
    // Appending through the stored tail avoids walking the chain for every new member.
    nextOfHash[lastOfHash[first] - 1] = static_cast<uint32_t>(i + 1);
    lastOfHash[first] = static_cast<uint32_t>(i + 1);
  }
  // Within a hash, the members ordered by name: a run of equal names is a set of homonyms.
  std::vector<uint8_t> homonym(members.size(), 0);
  std::vector<size_t> group;
  for (size_t head : heads) {
    group.clear();
    for (size_t i = head + 1; i != 0; i = nextOfHash[i - 1]) group.push_back(i - 1);
    // Equal hashes do not prove equal names, so the texts decide. Names B, A, B become A, B, B:
    // the run of one A is passed over and both members named B are marked.
    std::sort(group.begin(), group.end(),
              [&nameOf](size_t a, size_t b) { return nameOf(a) < nameOf(b); });
    for (size_t i = 0; i < group.size();) {
      size_t same = i + 1;
      while (same < group.size() && nameOf(group[same]) == nameOf(group[i])) ++same;
      if (same - i >= 2) {
        for (size_t k = i; k < same; ++k) homonym[group[k]] = 1;
      }
      i = same;
    }
  }
  // Each member is decorated on its own (the order does not matter).
  std::vector<CMember*> homonyms;
  // Gathered into a list of their own so that the loop below can look ahead to the next homonym,
  // not merely the next member.
  for (size_t i = 0; i < members.size(); ++i) {
    if (homonym[i] != 0) homonyms.push_back(members[i]);
  }
  int decorated = 0;
  for (size_t i = 0; i < homonyms.size(); ++i) {
    if (i + 2 * kAhead < homonyms.size()) homonyms[i + 2 * kAhead]->Prefetch();
    if (i + kAhead < homonyms.size()) homonyms[i + kAhead]->PrefetchTexts();
    if (homonyms[i]->SetNoteFromField(mode)) ++decorated;
  }
  return decorated;
}

// Stores the result as well as returning it. A highest number of 57 gives 58, and no numbers give
// 1; at 2147483647 the value stays, because adding 1 would overflow an int.
int CManifestazione::ComputeNextBibNumber() {
  const MaxBibNumberWalker& walker = Values().bibWalker;
  int highest = walker ? walker(*this) : HighestEnteredBibNumber(*this);
  if (highest < 0) highest = 0;
  const int next = highest < 2147483647 ? highest + 1 : highest;
  SetNextBibNumber(next);
  return next;
}

int CManifestazione::GetInfo(CPropertyList* list, int flags) const {
  AddInfoLine(list, "Manifestazione", name_);
  AddInfoLine(list, "Luogo", place_);
  AddInfoLine(list, "Note", notes_);
  AddInfoLine(list, "ID anno", StringFormat("%d", yearId_));
  AddInfoLine(list, "ID comitato", StringFormat("%d", committeeId_));
  AddInfoLine(list, "Etichetta livescore", liveLabel_);
  AddInfoLine(list, "Numero gare", StringFormat("%d", gare_.Count()));
  AddInfoLine(list, "Numero totale giocatori", StringFormat("%d", gare_.CountDistinctMembers()));
  for (int i = 0; i < gare_.Count(); ++i) {
    AddInfoLine(list, "", "");
    AddInfoLine(list, "Gara id", StringFormat("%d", i + 1));
    gare_.GetAt(i)->GetInfo(list, flags);
  }
  return 1;
}

int CManifestazione::ExportMatchesCsv(const std::string& path) const {
  std::vector<const CGara*> ordered;
  // One pass per kind gives the order singles, doubles, teams and keeps the collection order
  // inside each. A competition of a kind outside 1 to 3 is not exported.
  for (int kind = 1; kind <= 3; ++kind) {
    for (const CGara* gara : gare_.GetAll()) {
      if (gara->GetKind() == kind) ordered.push_back(gara);
    }
  }
  const bool filter = GetFilterPropaganda();
  std::string text;
  int rows = 0;
  for (const CGara* gara : ordered) {
    // Type id 110 is still exported; 111 is the first one left out.
    if (filter && gara->GetTypeId() > 110) continue;
    CExportMatch record;
    record.yearId = yearId_;
    record.committeeId = committeeId_;
    record.tournamentId = tournamentId_;
    record.skipPlaceholderMatches = false;
    const int written = ExportCompetitionResults(*gara, text, record);
    // Returning before the file is touched keeps an earlier export whole when one competition
    // fails.
    if (written < 0) return -1;
    rows += written;
  }
  // The file is written even when there are no competitions; it is then empty and the result is 0.
  return WriteFileAtomic(path, text) ? rows : -1;
}

// ---------------------------------------------------------------------------------------------
// "MNFH"

int CManifestazione::Write(CMyFile& stream, const CMemberIndex& pool,
                           const std::set<const CGara*>* selection) const {
  // Zero-filled because an id read from a file can be shorter than 12 characters; the unused
  // places are stored as NULs, which Read strips again.
  char id[kMeetingIdLength] = {};
  std::copy_n(meetingId_.begin(), std::min<size_t>(meetingId_.size(), kMeetingIdLength), id);
  // From here on each step runs only while ok holds, so nothing more is written after the first
  // failure. There is no version parameter: every field is written, and a new one needs a version
  // test in Read.
  bool ok = stream.WriteTag(kMeetingTag) == 1;
  for (const std::string* text : {&organiser_, &name_, &place_, &date_, &code_, &notes_}) {
    ok = ok && stream.WriteString(*text) == 1;
  }
  ok = ok && stream.WriteInt32(yearId_) == 1 && stream.WriteInt32(committeeId_) == 1 &&
       stream.WriteInt32(tournamentId_) == 1 &&
       stream.WriteInt8(publicationAllowed_ ? 1 : 0) == 1 &&
       stream.Write(id, kMeetingIdLength) == 1 && stream.WriteInt32(clubRankingChoice_) == 1 &&
       stream.WriteInt32(static_cast<int32_t>(GetLiveScoreOptions())) == 1 &&
       stream.WriteString(liveLabel_) == 1 && stream.WriteString(livePassword_) == 1 &&
       stream.WriteInt8(GetOptionFlags()) == 1 && stream.WriteInt16(GetSectorRules()) == 1 &&
       notify_.Write(stream) == 1 && stream.WriteEndMarker() == 1;
  ok = ok && gare_.Write(stream, pool, selection) == 1;
  return ok ? 1 : 0;
}

// Fields that a file is too old to hold are skipped in the stream, not read as zero. A file of
// version 0x4000E, for instance, has the publication flag and the id but no club-ranking choice,
// live-score fields or sector rules.
int CManifestazione::Read(CMyFile& stream, const CMemberIndex& pool, int32_t fileVersion,
                          const CGare::ReadCheck& check) {
  if (stream.CheckTag(kMeetingTag) != 1) return 0;

  // Everything is read into locals first; the meeting changes only once the record is whole.
  std::string texts[6];
  for (std::string& text : texts) {
    if (stream.ReadString(text) != 1) return 0;
  }
  int32_t yearId = 0;
  int32_t committeeId = 0;
  int32_t tournamentId = 0;
  if (stream.ReadInt32(yearId) != 1 || stream.ReadInt32(committeeId) != 1 ||
      stream.ReadInt32(tournamentId) != 1) {
    return 0;
  }
  // Starts from the current value, as the id below does, so an older file leaves it unchanged. The
  // club-ranking choice differs: an older file sets it to -1.
  bool publicationAllowed = publicationAllowed_;
  if (fileVersion >= kMeetingPublicationVersion) {
    uint8_t flag = 0;
    if (stream.ReadInt8(flag) != 1) return 0;
    publicationAllowed = flag != 0;
  }
  std::string meetingId = meetingId_;
  if (fileVersion >= kMeetingIdVersion) {
    char id[kMeetingIdLength] = {};
    if (stream.Read(id, kMeetingIdLength) != kMeetingIdLength) return 0;
    // Kept as the program shows it: up to the first NUL.
    meetingId.assign(id, std::find(id, id + kMeetingIdLength, '\0'));
  }
  int32_t clubRankingChoice = -1;
  if (fileVersion >= kMeetingClubRankingVersion && stream.ReadInt32(clubRankingChoice) != 1) {
    return 0;
  }
  const bool hasLiveScore = fileVersion >= kMeetingLiveScoreVersion;
  uint32_t liveOptions = 0;
  std::string liveLabel = kDefaultLiveScoreLabel;
  std::string livePassword = GetDefaultLiveScorePassword();
  if (hasLiveScore && (stream.ReadInt32(liveOptions) != 1 || stream.ReadString(liveLabel) != 1 ||
                       stream.ReadString(livePassword) != 1)) {
    return 0;
  }
  uint8_t optionFlags = 0;
  if (stream.ReadInt8(optionFlags) != 1) return 0;
  int16_t sectorRules = 0;
  if (fileVersion >= kMeetingSectorRulesVersion && stream.ReadInt16(sectorRules) != 1) return 0;
  // Read into a copy, so that a later failure leaves the meeting's own flags untouched.
  CNotifyFlags notify = notify_;
  if (notify.Read(stream, fileVersion) != 1) return 0;
  // Takes up the place where Write puts the end marker; only a negative result is an error.
  if (stream.ReadExtensionChunks() < 0) return 0;

  // The competitions are read under the document's sector rules.
  const int previousRules = GetSectorRules();
  // An older file has no rule set of its own and selects 0.
  if (!SelectSectorRules(sectorRules)) return 0;
  const int result = gare_.Read(stream, pool, fileVersion, check);
  if (result != 1) {
    // Puts back the rules in force before the call; after a successful read the document's rules
    // stay selected.
    SelectSectorRules(previousRules);
    // Negative results and 0 pass through unchanged, and an unexpected positive one becomes 0, so
    // the caller sees 1 only for success.
    return result < 1 ? result : 0;
  }

  // No step from here on returns a failure, so the fields change together or not at all.
  organiser_ = std::move(texts[0]);
  name_ = std::move(texts[1]);
  place_ = std::move(texts[2]);
  date_ = std::move(texts[3]);
  code_ = std::move(texts[4]);
  notes_ = std::move(texts[5]);
  yearId_ = yearId;
  committeeId_ = committeeId;
  tournamentId_ = tournamentId;
  publicationAllowed_ = publicationAllowed;
  meetingId_ = std::move(meetingId);
  clubRankingChoice_ = clubRankingChoice;
  if (hasLiveScore) {
    SetLiveScoreOptions(liveOptions);
    liveLabel_ = std::move(liveLabel);
    livePassword_ = std::move(livePassword);
  } else {
    SetLiveScoreDefaults();
  }
  // Left until now because it also sets the process-wide logistics option, which a failed read
  // must not alter.
  SetOptionFlags(optionFlags);
  notify_ = notify;
  return 1;
}

}  // namespace qorn
