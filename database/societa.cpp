/*
 * Keeps a table of clubs in ascending id order and serves look-ups, edits, merges, member counts,
 * display texts and a binary record from it. Look-ups by id are binary searches, so the order has
 * to hold whenever one runs: inserting puts a club straight into its place, while a read appends
 * clubs and settles the order once at the end. Adding a club checks name and room first, then asks
 * for a free id built from a checksum and random bits. Whether the registry is Italian or
 * international is not stored but worked out again from the clubs' regions after a load or
 * takeover.
 */
#include "database/societa.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "database/provenance.h"
#include "foundation/crc32.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/regions.h"
#include "model/stored_time.h"

namespace qorn {

namespace {

// Changes only a to z and ignores the locale, so the bytes of accented letters pass through as
// they are and compare exactly.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Position of the first occurrence of needle in hay without regard to ASCII case.
size_t FindNoCase(const std::string& hay, const std::string& needle) {
  if (needle.empty()) return 0;
  if (needle.size() > hay.size()) return std::string::npos;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && AsciiUpper(hay[i + k]) == AsciiUpper(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string::npos;
}

// Lays the bytes out by shifting, lowest first, so the checksum in MakeClubId sees the same bytes
// whatever the byte order of the machine.
void PutLe32(unsigned char* out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  out[0] = static_cast<unsigned char>(u);
  out[1] = static_cast<unsigned char>(u >> 8);
  out[2] = static_cast<unsigned char>(u >> 16);
  out[3] = static_cast<unsigned char>(u >> 24);
}

constexpr const char* kRecordTag = "SCHD";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Packed codes and names

int32_t StringToPackedCode(const std::string& text) {
  // Four letters fill the 32 bits; a fifth would push the first one out.
  if (text.size() >= 5) return -1;
  int32_t code = 0;
  for (char c : text) {
    const char u = AsciiUpper(c);
    if (u < 'A' || u > 'Z') return -1;
    // "MI" runs 0, then 0x4D, then 0x4D * 256 + 0x49 = 0x4D49. Empty text skips the loop and gives
    // 0.
    code = code * 256 + u;
  }
  if (!EqualNoCase(PackedCodeToString(code), text)) return -1;
  return code;
}

std::string PackedCodeToString(int32_t code) {
  const uint32_t u = static_cast<uint32_t>(code);
  std::string text;
  // For 0x4D49 the lowest byte gives "I", the next puts "M" in front, and the zero byte after it
  // ends the loop: "MI". A code of -1 gives empty text, because its first byte reads as -1. Nation
  // codes hold their letters the other way round, so 0x5449 would come out as "TI".
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<signed char>((u >> (8 * i)) & 0xFFu);
    if (c < 32) break;
    text.insert(text.begin(), static_cast<char>(c));
  }
  return text;
}

std::string AbbreviateClubName(const std::string& name) {
  struct Row {
    const char* phrase;
    const char* abbreviation;
  };
  static constexpr Row kRows[] = {{"associazione sportiva", "A.S."}};
  std::string result = name;
  for (const Row& row : kRows) {
    const std::string phrase = row.phrase;
    const size_t at = FindNoCase(result, phrase);
    // Only the matched stretch changes; the rest keeps its spelling and case, so "ASSOCIAZIONE
    // SPORTIVA Alfa" becomes "A.S. Alfa".
    if (at != std::string::npos) result.replace(at, phrase.size(), row.abbreviation);
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// The clubs by id

namespace {

// Compares a stored club with a bare id, which lets std::lower_bound search without building a
// dummy record.
bool IdBefore(const std::pair<int32_t, CSocieta::CSocRecord>& club, int32_t id) {
  return club.first < id;
}

}  // namespace

CSocieta::ClubMap::iterator CSocieta::ClubMap::find(int32_t id) {
  // Gives the first club whose id is not below the one sought, so a missing id lands on its larger
  // neighbour or the end; hence the equality test. The result means nothing while appended clubs
  // are still unsettled.
  auto it = std::lower_bound(clubs_.begin(), clubs_.end(), id, IdBefore);
  return it != clubs_.end() && it->first == id ? it : clubs_.end();
}

CSocieta::ClubMap::const_iterator CSocieta::ClubMap::find(int32_t id) const {
  auto it = std::lower_bound(clubs_.begin(), clubs_.end(), id, IdBefore);
  return it != clubs_.end() && it->first == id ? it : clubs_.end();
}

const CSocieta::CSocRecord& CSocieta::ClubMap::at(int32_t id) const {
  auto it = find(id);
  if (it == clubs_.end()) throw std::out_of_range("club id");
  return it->second;
}

std::pair<CSocieta::ClubMap::iterator, bool> CSocieta::ClubMap::emplace(int32_t id,
                                                                        CSocRecord record) {
  // One search answers both questions: whether the id is taken, and where a new club must go to
  // keep the order. When the id is taken, the stored club stays and the record passed in is
  // dropped.
  auto it = std::lower_bound(clubs_.begin(), clubs_.end(), id, IdBefore);
  if (it != clubs_.end() && it->first == id) return {it, false};
  return {clubs_.emplace(it, id, std::move(record)), true};
}

size_t CSocieta::ClubMap::erase(int32_t id) {
  auto it = find(id);
  if (it == clubs_.end()) return 0;
  clubs_.erase(it);
  return 1;
}

void CSocieta::ClubMap::Settle() {
  // Uses >= so that a repeated id counts as disorder too: 3, 5, 5 goes on to the sort and the
  // merging below, while 3, 5, 7 returns at once.
  const auto idAfter = [](const value_type& a, const value_type& b) { return a.first >= b.first; };
  if (std::adjacent_find(clubs_.begin(), clubs_.end(), idAfter) == clubs_.end()) return;
  // The sort must be stable, since clubs of equal id have to stay in the order they were appended
  // for the last of them to be recognised.
  std::stable_sort(clubs_.begin(), clubs_.end(),
                   [](const value_type& a, const value_type& b) { return a.first < b.first; });
  // Of equal ids the last one read is the last of its run: it stays, in the run's first place.
  auto out = clubs_.begin();
  // Compacts in place, one run of equal ids per step. With 3a, 5b, 5c, 7d, 3a stays, 5c moves into
  // the second place, 7d into the third, and the leftover fourth place is erased.
  for (auto it = clubs_.begin(); it != clubs_.end(); ++out) {
    auto last = it;
    while (std::next(last) != clubs_.end() && std::next(last)->first == it->first) ++last;
    // Skips the move when the club already sits in its place, which would otherwise move a record
    // onto itself.
    if (out != last) *out = std::move(*last);
    it = std::next(last);
  }
  clubs_.erase(out, clubs_.end());
}

// ---------------------------------------------------------------------------------------------
// Look-ups

bool CSocieta::GetClub(int32_t id, CSocRecord* out) const {
  const CSocRecord* club = FindClub(id);
  if (club == nullptr) return false;
  // With a null out the call is a plain test for the id.
  if (out != nullptr) *out = *club;
  return true;
}

const CSocieta::CSocRecord* CSocieta::FindClub(int32_t id) const {
  auto it = clubs_.find(id);
  return it == clubs_.end() ? nullptr : &it->second;
}

std::string CSocieta::GetClubName(int clubId) const {
  auto it = clubs_.find(clubId);
  return it == clubs_.end() ? std::string() : it->second.name;
}

int32_t CSocieta::GetProvinceCode(int32_t id) const {
  auto it = clubs_.find(id);
  return it == clubs_.end() ? -1 : it->second.provinceCode;
}

int32_t CSocieta::GetRegion(int32_t id) const {
  auto it = clubs_.find(id);
  return it == clubs_.end() ? -1 : it->second.regionId;
}

void CSocieta::ListClubIds(std::vector<int32_t>* list) const {
  if (list == nullptr) return;
  for (const auto& [id, rec] : clubs_) list->push_back(id);
}

void CSocieta::GetSortedNameList(std::vector<std::pair<std::string, int32_t>>* list) const {
  if (list == nullptr) return;
  if (list->empty()) {
    for (const auto& [id, rec] : clubs_) list->emplace_back(rec.name, id);
  }
  std::sort(list->begin(), list->end());  // by name (byte order), then by id
}

std::optional<int32_t> CSocieta::FindByName(const std::string& name,
                                            std::optional<int32_t> excludeId) const {
  // A linear scan, as the table is ordered by id and not by name. Merge and import match clubs by
  // id alone, so two clubs may share a name; the lowest id then wins.
  for (const auto& [id, rec] : clubs_) {
    if (excludeId.has_value() && *excludeId == id) continue;
    if (EqualNoCase(rec.name, name)) return id;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Changes

int CSocieta::AddClub(const std::string& name, int32_t regionId, int32_t nationCode,
                      int32_t provinceCode, int32_t* newId) {
  // This has to come before MakeClubId, which returns the existing club's id for a known name;
  // emplace would then insert nothing and the call would still report success.
  if (FindByName(name).has_value()) return -1;
  // The last club accepted brings the count to 9999, the largest that ReadSection takes back.
  if (ClubCount() + 1 >= kMaxClubCount) return -2;
  const int32_t id = MakeClubId(name.c_str(), regionId, nationCode);
  if (id < 0) return -2;
  CSocRecord rec;
  rec.name = name;
  rec.provinceCode = provinceCode;
  rec.regionId = regionId;
  rec.nationCode = nationCode;
  rec.status = 1;
  clubs_.emplace(id, std::move(rec));
  if (newId != nullptr) *newId = id;
  return 1;
}

int CSocieta::UpdateClub(const std::string& name, int32_t regionId, int32_t nationCode, int32_t id,
                         int32_t provinceCode) {
  auto it = clubs_.find(id);
  // The name is tested before the id, so an unknown id together with a taken name gives -1, not
  // -2. The club's own id is excluded, which allows keeping its name or changing only its case.
  if (FindByName(name, id).has_value()) return -1;
  if (it == clubs_.end()) return -2;
  CSocRecord& rec = it->second;
  rec.name = name;
  rec.provinceCode = provinceCode;
  rec.regionId = regionId;
  rec.nationCode = nationCode;
  // A club the user inserted stays at status 1 after an edit, so it can still be told from a
  // changed distributed one.
  if (rec.status == 0) rec.status = 2;
  return 1;
}

int CSocieta::AddOrUpdateClub(const std::string& name, int32_t regionId, int32_t nationCode,
                              int32_t id, int32_t provinceCode) {
  if (nationCode != kClubNationItaly) {
    // Region 0 is what DetectType takes as the sign of a foreign club, and it also ends up in the
    // third byte of a newly made id.
    regionId = 0;
    provinceCode = 0;
  }
  if (id < 0) return AddClub(name, regionId, nationCode, provinceCode);
  return UpdateClub(name, regionId, nationCode, id, provinceCode);
}

int CSocieta::RemoveClub(int32_t id) { return clubs_.erase(id) != 0 ? 1 : -1; }

int CSocieta::ListIdsByStatus(int mask, std::vector<int32_t>* list) const {
  if (list == nullptr) return 0;
  for (const auto& [id, rec] : clubs_) {
    // Status 0, 1 and 2 give 1, 2 and 4, so mask 6 lists what the user inserted or changed. The
    // range test also keeps odd status values out of the shift.
    const int bit = (rec.status >= 0 && rec.status <= 2) ? 1 << rec.status : 8;
    if ((mask & bit) != 0) list->push_back(id);
  }
  // Counts ids that were in the list before the call as well.
  return static_cast<int>(list->size());
}

int CSocieta::KeepRegion(int32_t regionId) {
  if (regionId == 0) return 0;
  // Foreign clubs (0) and clubs of unknown region (-1) differ from the region asked for and go
  // too.
  return static_cast<int>(
      clubs_.EraseIf([regionId](const CSocRecord& rec) { return rec.regionId != regionId; }));
}

void CSocieta::CountPlayers(const std::vector<CMember*>& members) {
  // Cleared first so that a repeated call counts afresh instead of adding to the old figures.
  for (auto& [id, rec] : clubs_) {
    rec.players = 0;
    rec.men = 0;
    rec.women = 0;
  }
  for (const CMember* m : members) {
    if (m == nullptr) continue;
    auto it = clubs_.find(m->GetClubId());
    if (it == clubs_.end()) continue;
    CSocRecord& rec = it->second;
    // Counted before the sex code is looked at, so men and women together may come to less than
    // players.
    ++rec.players;
    const int sex = m->GetSexCode();
    if (sex == kSexMale) ++rec.men;
    if (sex == kSexFemale) ++rec.women;
  }
}

int CSocieta::CheckRegions(const std::vector<CMember*>& members) {
  for (const CMember* m : members) {
    if (m == nullptr) continue;
    auto it = clubs_.find(m->GetClubId());
    if (it == clubs_.end()) continue;
    CSocRecord& rec = it->second;
    const int32_t memberRegion = m->GetClubRegion();
    // The first member found settles an unknown region and later members are held against it:
    // members of regions 3 and 5 in one club set 3, then fail on 5.
    if (rec.regionId == -1) {
      rec.regionId = memberRegion;
    } else if (rec.regionId != memberRegion) {
      errorText_ = StringFormat(
          "ambiguità nella società %d che appartiene alla regione %d e alla regione %d",
          static_cast<int>(it->first), static_cast<int>(memberRegion),
          static_cast<int>(rec.regionId));
      return 0;
    }
  }
  return 1;
}

bool CSocieta::DetectType() {
  kind_ = kKindUnknown;
  for (const auto& [id, rec] : clubs_) {
    // An unknown region (-1) is not 0 and so counts as Italian.
    const int sort = rec.regionId != 0 ? kKindItalian : kKindInternational;
    if (kind_ == kKindUnknown) {
      kind_ = sort;
    } else if (kind_ != sort) {
      return false;
    }
  }
  if (clubs_.empty()) kind_ = kKindEmpty;
  return true;
}

bool CSocieta::IsNearlyEmpty(bool flag) const { return flag ? clubs_.empty() : clubs_.size() <= 1; }

int32_t CSocieta::MakeClubId(const char* name, int32_t regionId, int32_t nationCode) const {
  if (name != nullptr) {
    // A known name gives back an id that is already in use, so a caller that wants to insert must
    // rule the name out beforehand.
    if (auto found = FindByName(name); found.has_value()) return *found;
  }
  CPRNG* prng = CPRNG::GetInstance();
  // The generator is needed for named clubs too, because the top byte is random in both cases.
  if (prng == nullptr) return -1;
  const size_t nameLength = name != nullptr ? strlen(name) : 0;
  for (int32_t attempt = 0; attempt < 1000; ++attempt) {
    uint32_t low;
    if (name != nullptr) {
      uint32_t reg = 0xFFFFFFFFu;
      // A name longer than an int can count is run over in pieces.
      for (size_t done = 0; done < nameLength;) {
        const size_t piece = std::min<size_t>(nameLength - done, 1u << 30);
        reg = Crc32Update(reg, name + done, static_cast<int>(piece));
        done += piece;
      }
      unsigned char tail[12];
      PutLe32(tail, regionId);
      PutLe32(tail + 4, nationCode);
      // The attempt number goes into the checksum, so a retry after a collision gets different low
      // bits for the same name, region and nation.
      PutLe32(tail + 8, attempt);
      reg = Crc32Update(reg, tail, sizeof tail);
      low = reg & 0xFFFFu;
    } else {
      low = prng->NextUInt32() & 0xFFFFu;
    }
    // Masking and setting the bit gives 0x40 to 0x7F: 0xA5 becomes 0x25, then 0x65. The sign bit
    // stays clear, so an id cannot be mistaken for the -1 of a failure, and the smallest,
    // 0x40000000, lies above the federation's range.
    const uint32_t top = (static_cast<uint32_t>(prng->NextByte()) & 0x3Fu) | 0x40u;
    // Top byte 0x65, region 9 and low bits 0xBEEF give 0x6509BEEF. The mask on the region keeps a
    // -1 from spilling into the top byte; it becomes 0xFF.
    const uint32_t id = (top << 24) | ((static_cast<uint32_t>(regionId) & 0xFFu) << 16) | low;
    const auto candidate = static_cast<int32_t>(id);
    if (clubs_.find(candidate) == clubs_.end()) return candidate;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Texts

std::string CSocieta::GetLocationText(int clubId, bool codeForm) const {
  auto it = clubs_.find(clubId);
  if (it == clubs_.end()) return "?!";
  const CSocRecord& rec = it->second;
  // Clubs newly created by the import of Italian lines keep nation 0 and so take the region and
  // province text below.
  if (rec.nationCode > 1) {
    std::string letters;
    if (!FormatNationality(rec.nationCode, &letters)) return "?!?";
    return letters;
  }
  std::string text = codeForm ? RegionCode(rec.regionId) : RegionName(rec.regionId);
  text += " (";
  // An unset province (-1 or 0) unpacks to empty text and leaves "()".
  text += PackedCodeToString(rec.provinceCode);
  text += ")";
  return text;
}

std::string CSocieta::GetNameAndLocation(int32_t id) const {
  // An unknown id gives ", ?!", as the name is empty and the location has its own mark.
  return GetClubName(id) + ", " + GetLocationText(id, false);
}

// ---------------------------------------------------------------------------------------------
// Merge

int CSocieta::MergeFrom(const CSocieta& other, std::vector<int32_t>* conflicts) {
  std::vector<int32_t> scratch;
  // Lets the code below record conflicts without testing the pointer, and the result still turns
  // -1 when the caller passes no list.
  if (conflicts == nullptr) conflicts = &scratch;
  int inserted = 0;
  for (const auto& [id, rec] : other.clubs_) {
    auto it = clubs_.find(id);
    if (it == clubs_.end()) {
      if (ClubCount() + 1 >= kMaxClubCount) {
        conflicts->push_back(id);  // no room: not merged
        continue;
      }
      clubs_.emplace(id, rec);
      ++inserted;
    } else if (it->second.name != rec.name || it->second.provinceCode != rec.provinceCode ||
               it->second.regionId != rec.regionId) {
      conflicts->push_back(id);
    }
  }
  // Clubs already inserted stay even when the result is -1. Ids left in the list from an earlier
  // call also make it -1, so pass an empty list to judge this merge alone.
  return conflicts->empty() ? inserted : -1;
}

// ---------------------------------------------------------------------------------------------
// Stored record "SCHD"

int CSocieta::WriteSection(CMyFile& s) const {
  // The && chain stops at the first failed write. The order of the fields is the format:
  // ReadSection takes them in the same order, so a change here needs the same change there.
  bool ok = s.WriteTag(kRecordTag) == 1 && s.WriteInt32(provenance_) == 1 &&
            s.WriteString(name_) == 1 && s.WriteInt32(static_cast<int32_t>(fingerprint_)) == 1 &&
            s.WriteString(notes_) == 1 && WriteStoredTime(s, timeStamp_) == 1 &&
            s.WriteInt32(ClubCount()) == 1;
  for (auto it = clubs_.begin(); ok && it != clubs_.end(); ++it) {
    const CSocRecord& r = it->second;
    // The marker closing a club stands where the reader calls ReadExtensionChunks, once per club
    // and once more after the last.
    ok = s.WriteInt32(it->first) == 1 && s.WriteString(r.name) == 1 &&
         s.WriteInt32(r.players) == 1 && s.WriteInt32(r.men) == 1 && s.WriteInt32(r.women) == 1 &&
         s.WriteInt32(r.provinceCode) == 1 && s.WriteInt32(r.regionId) == 1 &&
         s.WriteInt32(r.nationCode) == 1 && s.WriteInt32(r.status) == 1 && s.WriteEndMarker() == 1;
  }
  return ok && s.WriteEndMarker() == 1 ? 1 : 0;
}

int CSocieta::ReadSection(CMyFile& s, int32_t /*formatVersion*/) {
  // Read into new values; the registry takes them over only when the whole record was read.
  if (s.CheckTag(kRecordTag) != 1) return 0;
  int32_t provenance = 0;
  std::string name;
  uint32_t fingerprint = 0;
  std::string notes;
  LocalTime stamp{};
  int32_t count = 0;
  if (s.ReadInt32(provenance) != 1 || s.ReadString(name) != 1 || s.ReadInt32(fingerprint) != 1 ||
      s.ReadString(notes) != 1 || !ReadStoredTime(s, &stamp) || s.ReadInt32(count) != 1) {
    return 0;
  }
  // Checked before the reserve below, so a damaged count cannot ask for a huge or negative amount
  // of memory.
  if (count < 0 || count >= kMaxClubCount) return 0;
  ClubMap clubs;
  clubs.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    CSocRecord r;
    if (s.ReadInt32(id) != 1 || s.ReadString(r.name) != 1 || s.ReadInt32(r.players) != 1 ||
        s.ReadInt32(r.men) != 1 || s.ReadInt32(r.women) != 1 || s.ReadInt32(r.provinceCode) != 1 ||
        s.ReadInt32(r.regionId) != 1 || s.ReadInt32(r.nationCode) != 1 ||
        s.ReadInt32(r.status) != 1 || s.ReadExtensionChunks() < 0) {
      return 0;
    }
    clubs.Append(id, std::move(r));
  }
  // Written in id order; a repeated id's last data replaces the earlier.
  clubs.Settle();
  if (s.ReadExtensionChunks() < 0) return 0;

  // Nothing after this point can return a failure, so the registry is replaced as a whole or left
  // as it was.
  provenance_ = provenance;
  name_ = std::move(name);
  fingerprint_ = fingerprint;
  notes_ = std::move(notes);
  source_ = "<archivio locale>";
  timeStamp_ = stamp;
  clubs_ = std::move(clubs);
  // The result is ignored on purpose of loading: a mix of Italian and foreign clubs is still
  // accepted, with the kind of the first club.
  DetectType();
  return 1;
}

void CSocieta::TakeSection(CSocieta&& other) {
  provenance_ = other.provenance_;
  name_ = std::move(other.name_);
  fingerprint_ = other.fingerprint_;
  notes_ = std::move(other.notes_);
  source_ = "<archivio locale>";
  timeStamp_ = other.timeStamp_;
  clubs_ = std::move(other.clubs_);
  // A moved-from vector is only promised to be valid, not empty, so it is cleared explicitly.
  other.clubs_.clear();
  DetectType();
}

// ---------------------------------------------------------------------------------------------
// Information lines

int CSocieta::GetInfo(CPropertyList* list, int withNotes) const {
  int lines = 0;
  // Adding and counting go together here, so the returned number matches the lines added, with or
  // without the notes.
  auto add = [&](const char* label, const std::string& value) {
    AddInfoLine(list, label, value);
    ++lines;
  };
  add("Oggetto", "Database Società");
  add("Nome", name_);
  add("Tipo", ProvenanceText(provenance_));
  add("n.società", StringFormat("%d", ClubCount()));
  // Four digits are the minimum width, not a limit; a larger fingerprint prints up to eight.
  add("Impronta", StringFormat("%04X", static_cast<unsigned>(fingerprint_)));
  add("Marca temporale",
      StringFormat("%02d/%02d/%04d  %02d:%02d:%02d", timeStamp_.day, timeStamp_.month,
                   timeStamp_.year, timeStamp_.hour, timeStamp_.minute, timeStamp_.second));
  add("Sorgente", source_);
  if (withNotes > 0) add("Note", notes_);
  return lines;
}

// The fixed -1 lets a line handler set its message and refuse the line in one statement, "return
// Fail(...)". The new text replaces the previous one.
int CSocieta::Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  errorText_ = StringFormatV(format, args);
  va_end(args);
  return -1;
}

}  // namespace qorn
