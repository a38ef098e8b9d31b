/*
 * Keeps the persons who take part in matches, and the pairs or groups made of them, with their
 * names, clubs, points, categories and the texts built from these. CPlayer packs three texts into
 * one record, CMember adds reference counting, birth date and shared club texts, and CLeader holds
 * a reference on its components and works out most answers from theirs. Members may live in an
 * arena, so their life ends through Release and not through a plain delete. ReleaseEach does this
 * for many at once and gathers the counter changes. Points and categories exist in a national and
 * a regional form, and RegionalRankingActive decides which one the accessors use.
 */
#include "model/member.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#include "foundation/dates.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/arena_blocks.h"
#include "model/categories.h"
#include "model/club_lookup.h"
#include "model/member_format.h"
#include "model/model_values.h"
#include "model/sectors.h"

namespace qorn {

using member_detail::Join;

namespace member_detail {

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

}  // namespace member_detail

namespace {

// Counts the living persons. It is atomic, and members destroyed in a batch are taken off in one
// step by ReleaseEach.
std::atomic<int> g_livePersons{0};

// Gives 0 when there is no generator, so keys and ids drawn then are equal and not random.
uint32_t DrawWord() {
  CPRNG* prng = CPRNG::GetInstance();
  return prng != nullptr ? prng->NextUInt32() : 0u;
}

// The birth date of a new member: 1 January 2000.
int32_t DefaultBirthDay() {
  static const int32_t day = DateToDay(1, 1, 2000);
  return day;
}

}  // namespace

int LivePersonCount() { return g_livePersons.load(); }

void AddLivePersons(int n) { g_livePersons.fetch_add(n); }

// ---------------------------------------------------------------------------------------------
// Nationality codes

bool ParseNationality(const std::string& text, int* code) {
  const std::string upper = CStringEx(text).ToUpper();
  // Two to four bytes are accepted. A zero byte inside is refused, because in the packed code zero
  // marks the end.
  const bool ok = upper.size() >= 2 && upper.size() <= 4 && upper.find('\0') == std::string::npos;
  int value = -1;
  if (ok) {
    uint32_t packed = 0;
    for (size_t i = 0; i < upper.size(); ++i) {
      // The first letter goes into the lowest byte: "IT" is 0x49 | 0x54 << 8 = 0x5449. On failure
      // the code written is -1.
      packed |= static_cast<uint32_t>(static_cast<unsigned char>(upper[i])) << (8 * i);
    }
    value = static_cast<int>(packed);
  }
  if (code != nullptr) *code = value;
  return ok;
}

// The reverse of ParseNationality, with Italy's own code handled first. It is stricter, as it
// takes the letters A to Z alone. On false the text is left as it was.
bool FormatNationality(int code, std::string* text) {
  if (code == kNationalityItaly) {
    if (text != nullptr) *text = "IT";
    return true;
  }
  const uint32_t packed = static_cast<uint32_t>(code);
  std::string letters;
  int i = 0;
  for (; i < 4; ++i) {
    const char c = static_cast<char>((packed >> (8 * i)) & 0xFF);
    if (c == '\0') break;
    if (c < 'A' || c > 'Z') return false;
    letters += c;
  }
  if (letters.size() < 2) return false;
  // Bytes after the first zero must be zero too: "AB\0C" is no code.
  if (i < 4 && (packed >> (8 * i)) != 0) return false;
  if (text != nullptr) *text = letters;
  return true;
}

// Takes 24 random bits and sets the bit that marks generated ids. Whether the id is already in use
// is not checked here.
int32_t NewMemberId() {
  return static_cast<int32_t>((DrawWord() & 0xFFFFFFu) |
                              static_cast<uint32_t>(kGeneratedMemberIdBit));
}

int32_t NewTeamId() {
  return static_cast<int32_t>((DrawWord() & 0xFFFFFFu) |
                              static_cast<uint32_t>(kGeneratedTeamIdBit));
}

int OppositeSide(int side) {
  if (side == 0) return 1;
  if (side == 1) return 0;
  return -1;
}

void ReleaseMember(CMember* member) {
  if (member != nullptr) member->Release();
}

// ---------------------------------------------------------------------------------------------
// CPlayer

CPlayer::CPlayer() : m_tieBreakKey(DrawWord()) { g_livePersons.fetch_add(1); }

// Unlike the default constructor this one does not raise the live count, yet the destructor still
// lowers it unless kCountedApart is set. The person must therefore be counted elsewhere, as with
// AddLivePersons.
CPlayer::CPlayer(uint32_t tieBreakKey) : m_tieBreakKey(tieBreakKey) {}

CPlayer::~CPlayer() {
  FreeTexts();
  if ((m_storage & kCountedApart) == 0) g_livePersons.fetch_sub(1);
}

// A record holds three lengths followed by the characters, without end marks. Lengths take one
// byte, or four when one text is over 255: texts of 5, 4 and 0 characters need 3 + 9 = 12 bytes,
// and 300, 4 and 0 need 12 + 304 = 316.
size_t CPlayer::TextRecordSize(std::string_view surname, std::string_view firstName,
                               std::string_view note, bool* wide) {
  const size_t chars = surname.size() + firstName.size() + note.size();
  *wide = surname.size() > 255 || firstName.size() > 255 || note.size() > 255;
  // Three empty texts need no record at all; TextAt answers a null record with empty views.
  if (chars == 0) return 0;
  return (*wide ? 12 : 3) + chars;
}

// The buffer must have the size TextRecordSize gave, and wide must be the value it returned, or
// the characters run past the end.
void CPlayer::WriteTextRecord(char* out, bool wide, std::string_view surname,
                              std::string_view firstName, std::string_view note) {
  const std::string_view texts[3] = {surname, firstName, note};
  for (const std::string_view& t : texts) {
    if (wide) {
      const auto n = static_cast<uint32_t>(t.size());
      // Copied byte by byte, since the buffer is a char array with no alignment promised for a
      // 32-bit number.
      std::memcpy(out, &n, 4);
      out += 4;
    } else {
      *out++ = static_cast<char>(static_cast<unsigned char>(t.size()));
    }
  }
  for (const std::string_view& t : texts) {
    // An empty view may have a null pointer, which memcpy must not be given even for 0 bytes.
    if (!t.empty()) std::memcpy(out, t.data(), t.size());
    out += t.size();
  }
}

// Index 0 is the surname, 1 the first name and 2 the note. The view points into the record and is
// invalid once the texts are set again.
std::string_view CPlayer::TextAt(int i) const {
  if (m_texts == nullptr) return {};
  size_t lengths[3];
  const char* chars;
  if ((m_storage & kWideTexts) != 0) {
    for (int k = 0; k < 3; ++k) {
      uint32_t n;
      std::memcpy(&n, m_texts + 4 * k, 4);
      lengths[k] = n;
    }
    chars = m_texts + 12;
  } else {
    // Read as unsigned, since a length above 127 would turn negative where char is signed.
    for (int k = 0; k < 3; ++k) lengths[k] = static_cast<unsigned char>(m_texts[k]);
    chars = m_texts + 3;
  }
  for (int k = 0; k < i; ++k) chars += lengths[k];
  return {chars, lengths[i]};
}

// Deletes the record just when this person owns it; a record that belongs to someone else is
// merely let go.
void CPlayer::FreeTexts() {
  if ((m_storage & kOwnTexts) != 0) delete[] m_texts;
  m_texts = nullptr;
}

// Replaces all three texts together, as they share one record. If the allocation throws, the old
// texts are still in place.
void CPlayer::SetTexts(std::string_view surname, std::string_view firstName,
                       std::string_view note) {
  bool wide = false;
  const size_t size = TextRecordSize(surname, firstName, note, &wide);
  char* record = nullptr;
  if (size > 0) {
    record = new char[size];
    WriteTextRecord(record, wide, surname, firstName, note);
  }
  // The views may point into the old record: it goes only now.
  FreeTexts();
  m_texts = record;
  // The wide bit must follow the new record, because TextAt reads the lengths by it. The own bit
  // is set even without a record, where deleting null does nothing.
  m_storage = static_cast<uint8_t>((m_storage & ~kWideTexts) | kOwnTexts | (wide ? kWideTexts : 0));
}

void CPlayer::SetNames(std::string_view surname, std::string_view firstName) {
  // The note is passed as a view into the old record, which works because SetTexts copies before
  // it frees. SetNote relies on the same order.
  SetTexts(surname, firstName, NoteView());
}

void CPlayer::SetNote(const std::string& note) { SetTexts(SurnameView(), FirstNameView(), note); }

// Leaves out nationality, region and province, which IsSameFull compares as well.
bool CPlayer::IsSameData(const CPlayer& other) const {
  return m_cardNumber == other.m_cardNumber && FirstNameView() == other.FirstNameView() &&
         SurnameView() == other.SurnameView() && m_uniqueId == other.m_uniqueId &&
         m_clubId == other.m_clubId && m_nationalPoints == other.m_nationalPoints &&
         m_tieBreakKey == other.m_tieBreakKey;
}

bool CPlayer::IsSameFull(const CPlayer& other) const {
  return m_cardNumber == other.m_cardNumber && m_uniqueId == other.m_uniqueId &&
         m_nationalPoints == other.m_nationalPoints && FirstNameView() == other.FirstNameView() &&
         SurnameView() == other.SurnameView() && m_nationality == other.m_nationality &&
         m_clubRegion == other.m_clubRegion && m_clubId == other.m_clubId &&
         m_clubProvince == other.m_clubProvince && m_tieBreakKey == other.m_tieBreakKey;
}

bool CPlayer::SetPlaceholderKind(int kind, int value) {
  // A negative kind means "no placeholder" to IsPlaceholder, so it can't be set here.
  if (kind < 0) return false;
  m_placeholderKind = kind;
  m_placeholderValue = value;
  m_serialIndex = -1;
  return true;
}

bool CPlayer::IsPlaceholder() const { return m_placeholderKind >= 0; }

int CPlayer::GetBirthDate() const { return 0; }

int CPlayer::ComponentCount() const { return 0; }

CMember* CPlayer::ComponentAt(int) const { return nullptr; }

int CPlayer::GetIds(int* a, int* b) const {
  if (a != nullptr) *a = m_uniqueId;
  if (b != nullptr) *b = 0;
  return 1;
}

int CPlayer::GetSeparationFields(SeparationKeys& keys) const {
  // A single person fills the first four values. The second group stays at -1, which
  // GetSeparationKeys leaves unchanged.
  keys = {m_nationality, m_clubRegion, m_clubId, m_clubProvince, -1, -1, -1, -1};
  return 1;
}

std::string CPlayer::GetClubIdText(bool) const { return StringFormat("%d", m_clubId); }

int CPlayer::GetBibNumber() const { return 0; }

std::string CPlayer::GetBibText() const { return "nd."; }

void CPlayer::PlainDisplayNameInto(std::string& name) const {
  const std::string_view surname = SurnameView();
  const std::string_view firstName = FirstNameView();
  name.assign(surname);
  if (!firstName.empty()) {
    name += ' ';
    name += firstName;
  }
}

std::string CPlayer::PersonDisplayName(bool full) const {
  const std::string_view surname = SurnameView();
  const std::string_view firstName = FirstNameView();
  const std::string_view note = full ? NoteView() : std::string_view();
  const bool withNote = !note.empty();
  std::string name;
  name.reserve(surname.size() + firstName.size() + 1 + (withNote ? note.size() + 3 : 0));
  PlainDisplayNameInto(name);
  if (withNote) {
    name += " (";
    name += note;
    name += ')';
  }
  return name;
}

std::string CPlayer::GetDisplayName(bool full) const { return PersonDisplayName(full); }

bool CPlayer::Contains(const CPlayer* member) const { return member == this; }

int CPlayer::GetSeparationKeys(SeparationKeys& keys) const {
  const int result = GetSeparationFields(keys);
  if (result > 0) {
    for (int g = 0; g < 2; ++g) {
      // For a foreign player without a region the nation takes the region's place: {5, 0, 12, 3}
      // becomes {0, 5, 12, 0}. CompareSeparationKeys then tells two nations apart as it does two
      // regions.
      int* k = keys.data() + 4 * g;
      // A foreign player of an international club is kept apart by nation, not by region.
      if (k[0] >= 2 && k[1] == 0) {
        k[3] = 0;
        k[1] = k[0];
        k[0] = 0;
      }
    }
  }
  return result;
}

// The whole text becomes the surname and the first name is emptied; the note is kept.
void CPlayer::SetName(const std::string& text) { SetNames(text, std::string_view()); }

bool CPlayer::SetNationalityText(const std::string& text) {
  // A text that can't be parsed replaces the stored nationality with -1, so a false return does
  // not mean that nothing changed.
  return ParseNationality(text, &m_nationality);
}

std::string CPlayer::GetNationalityText() const {
  std::string text;
  if (!FormatNationality(m_nationality, &text)) return "?UNK";
  return text;
}

bool CPlayer::IsItalian() const { return GetNationalityText() == "IT"; }

int32_t CPlayer::GetPoints() const {
  return RegionalRankingActive() ? m_regionalPoints : m_nationalPoints;
}

void CPlayer::SetPoints(int32_t v) {
  if (RegionalRankingActive()) {
    m_regionalPoints = v;
  } else {
    m_nationalPoints = v;
  }
}

// ---------------------------------------------------------------------------------------------
// CMember

CMember::CMember(int initialRefCount)
    : m_refCount(initialRefCount), m_birthDate(DefaultBirthDay()) {}

// Starts with one reference, held by whoever makes the member. The arena mark tells Destroy to
// return the place and not to delete.
CMember::CMember(ArenaTag, uint32_t tieBreakKey)
    : CPlayer(tieBreakKey), m_refCount(1), m_birthDate(DefaultBirthDay()) {
  MarkInArena();
}

CMember::~CMember() = default;

CSharedText::CSharedText(std::string text) : m_block(new Block{{1}, std::move(text)}) {}

// The thread that takes the last reference deletes the block. Acquire-release order makes the
// other holders' work on it visible before that.
void CSharedText::Drop() {
  if (m_block != nullptr && m_block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete m_block;
  }
  m_block = nullptr;
}

// Takes over the text's reference without touching the shared counter, and counts how often each
// block came. For 500 members of one club the counter is then lowered once by 500. The text passed
// in is null afterwards, so its destructor has nothing to drop.
void CSharedText::Drops::Take(CSharedText& text) {
  Block* block = std::exchange(text.m_block, nullptr);
  if (block == nullptr) return;
  if (m_held.empty() && !Grow()) {
    CSharedText dropped(AdoptTag{}, block);  // no room for a batch: dropped at once
    return;
  }
  size_t at = Place(block);
  if (m_held[at].block == nullptr) {
    // Kept at most half full: the table grows (to its largest size), else its texts are dropped.
    if (2 * (m_used + 1) > m_held.size()) {
      // Either way the table has changed, so the place found before is no longer valid. With 16
      // places the ninth different text triggers this, since 2 * 9 is more than 16.
      if (!Grow()) DropAll();
      at = Place(block);
    }
    m_held[at].block = block;
    ++m_used;
  }
  ++m_held[at].count;
}

// Finds the block's place or the free place where it belongs, going on to the next when one is
// taken. The table size must be a power of two for the mask to work, and one place must be free or
// the search for a new block would not end.
size_t CSharedText::Drops::Place(const void* block) const {
  const size_t mask = m_held.size() - 1;
  const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block)) >> 4;
  size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
  while (m_held[at].block != nullptr && m_held[at].block != block) at = (at + 1) & mask;
  return at;
}

bool CSharedText::Drops::Grow() {
  // Room first for twice the distinct texts expected, within 1024 places; then twice as much,
  // within 65536 places (a load's clubs and regions, thousands of them, in one batch).
  size_t places = m_held.empty() ? 16 : 2 * m_held.size();
  // Sizes stay powers of two: 100 expected texts go from 16 by doubling to 256, the first size
  // that is not below 200.
  if (m_held.empty()) {
    while (places < 2 * m_expected && places < 1024) places *= 2;
  } else if (places > 65536) {
    return false;
  }
  std::vector<Held> old;
  try {
    // The new table is built before the old one is replaced, so when memory runs out the old table
    // and its counts are still whole.
    old = std::exchange(m_held, std::vector<Held>(places));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (const Held& held : old) {
    // Places depend on the table size, so the entries are placed again and not copied over.
    if (held.block != nullptr) m_held[Place(held.block)] = held;
  }
  return true;
}

void CSharedText::Drops::DropAll() {
  if (m_used == 0) return;
  for (Held& held : m_held) {
    auto* block = static_cast<Block*>(held.block);
    // fetch_sub returns the value before the subtraction; if it equals the count held here, these
    // were the last references and the block goes.
    if (block != nullptr &&
        block->refs.fetch_sub(held.count, std::memory_order_acq_rel) == held.count) {
      delete block;
    }
    held = Held();
  }
  m_used = 0;
}

CSharedTextSource::~CSharedTextSource() {
  // The source's own copy still holds a reference: the count cannot reach 0 here.
  if (m_reserved > 0) m_text.m_block->refs.fetch_sub(m_reserved, std::memory_order_relaxed);
}

// Takes many references in one atomic step to be handed out later; the destructor gives back those
// left over. m_reserved is set and not added to, so this is for when the reserve is used up,
// otherwise the rest would be lost from the count.
void CSharedTextSource::Reserve() {
  m_text.m_block->refs.fetch_add(kBatch, std::memory_order_relaxed);
  m_reserved = kBatch;
}

// An empty text takes no block and is kept as null, which TextOf turns back into an empty string.
CMember::SharedText CMember::MakeSharedText(const std::string& text) {
  if (text.empty()) return nullptr;
  return CSharedText(text);
}

const std::string& CMember::TextOf(const SharedText& text) {
  // Static, so that the returned reference stays valid after the call.
  static const std::string empty;
  return text ? *text : empty;
}

CMember* CMember::AddRef() {
  ++m_refCount;
  return this;
}

// Returns the references left. After 0 the member is gone and the pointer must not be used again.
int CMember::Release() {
  const int count = --m_refCount;
  if (count <= 0) {
    Destroy();
    return 0;
  }
  return count;
}

// Takes one reference off each listed member, with null entries skipped. A member may be listed
// more than once if it holds a reference for each listing; otherwise it would be used after its
// end.
void CMember::ReleaseEach(CMember* const* members, size_t count) {
  CSharedText::Drops texts(count);
  CArenaPlaceReleases places;
  int gone = 0;
  for (size_t i = 0; i < count; ++i) {
    CMember* m = members[i];
    if (m == nullptr || --m->m_refCount > 0) continue;
    if (!m->InArena()) {
      m->Destroy();
      continue;
    }
    // As Destroy, with the counts kept for the batch.
    texts.Take(m->m_clubNameText);
    texts.Take(m->m_regionNameText);
    // Keeps the destructor from lowering the live count, which is done below for the whole batch
    // by the number in gone.
    m->SetStorageBit(kCountedApart, true);
    ++gone;
    // The address is saved first, because the member may not be used once its destructor has run.
    void* place = m;
    m->~CMember();
    places.Add(place);
  }
  if (gone > 0) AddLivePersons(-gone);
}

// A member from the heap is deleted. One in an arena has just its destructor run, as its memory is
// part of a larger block and can't be deleted alone.
void CMember::Destroy() {
  if (!InArena()) {
    delete this;
    return;
  }
  // The arena's block outlives every member made in it: the member goes, then its hold.
  void* place = this;
  this->~CMember();
  ReleaseArenaPlace(place);
}

std::string CMember::GetClubCodeText() const { return StringFormat("%06d", GetClubId()); }

std::string CMember::GetIdOrNoteText(bool idForm) const {
  if (idForm) return StringFormat("[%d,%d]", GetCardNumber(), GetClubId());
  return GetClubNameText();
}

std::string CMember::GetClubLocationText(const CClubLookup* clubs, bool shortForm) const {
  if (clubs == nullptr) return "<n.d.>";
  return clubs->GetLocationText(GetClubId(), shortForm);
}

std::string CMember::GetCategorySectorText(int referenceDay, bool shortForm) const {
  std::string text = SectorName(GetSector(referenceDay), shortForm);
  text += " / ";
  text += CategoryName(GetCategory(), shortForm);
  return text;
}

int CMember::GetPersonCount() const { return 1; }

int CMember::GetCategory() const {
  return RegionalRankingActive() ? m_regionalCategory : m_nationalCategory;
}

bool CMember::SetCategory(int code) {
  if (RegionalRankingActive()) {
    m_regionalCategory = code;
  } else {
    m_nationalCategory = code;
  }
  return true;
}

std::string CMember::GetFullDisplayName() const { return GetDisplayName(true); }

int CMember::GetSector(int referenceDay) const {
  // A sector chosen by hand wins over the one that follows from the birth date and the reference
  // day.
  if (m_sectorChoice != kSectorFromBirthDate) return m_sectorChoice;
  return SectorOfBirthDate(referenceDay, m_birthDate);
}

// A reference count that differs from the stored one marks the member as changed. The return value
// is for CLeader, which stops on 0 or less.
int CMember::CountIfChanged(int& counter) const {
  if (m_refCount != m_storedRefCount) ++counter;
  return 1;
}

int CMember::GetSexCode() const { return m_sexCode; }

const CMember* CMember::FindSameBib(const CMember* member) const {
  // A member is not reported as a double of itself.
  if (member == nullptr || member == this) return nullptr;
  return member->GetBibNumber() == GetBibNumber() ? this : nullptr;
}

bool CMember::IsLeader() const { return false; }

int CMember::GetBirthDate() const { return m_birthDate; }

bool CMember::IsSameFull(const CPlayer& other) const {
  if (!CPlayer::IsSameFull(other)) return false;
  // The base comparison accepts a plain CPlayer too, and that has no sex code or foreign flag to
  // compare, so it counts as different.
  const auto* m = dynamic_cast<const CMember*>(&other);
  return m != nullptr && m_sexCode == m->m_sexCode && m_birthDate == m->m_birthDate &&
         GetForeignFlag() == m->GetForeignFlag();
}

int CMember::GetBibNumber() const { return m_bibNumber; }

std::string CMember::GetBibText() const { return StringFormat("%d", m_bibNumber); }

bool CMember::Contains(const CPlayer* member) const { return member == this; }

// The choice runs from 0 to 6 and is stored as an offset; 0 goes back to the sector by birth date.
bool CMember::SetSectorChoice(int choice) {
  if (choice < 0 || choice > 6) return false;
  m_sectorChoice = kSectorFromBirthDate + choice;
  return true;
}

// Gives 1 when this sector is the chosen one, 2 when another was chosen, and 0 when nothing was
// chosen or the sector given is not a selectable one.
int CMember::SectorChoiceState(int sector) const {
  if (sector <= kSectorFromBirthDate || m_sectorChoice == kSectorFromBirthDate) return 0;
  return m_sectorChoice == sector ? 1 : 2;
}

const SectorEntry* CMember::FindSectorEntry(int referenceDay) const {
  return qorn::FindSectorEntry(GetSector(referenceDay));
}

int CMember::GetAge(int referenceDay) const { return YearsBetween(m_birthDate, referenceDay); }

std::string CMember::GetCategoryName(bool shortForm) const {
  return CategoryName(GetCategory(), shortForm);
}

void CMember::UpdateCategoryFromPoints() {
  m_nationalCategory = CategoryFromPoints(GetPoints(), m_sexCode);
}

std::string CMember::GetRankPositionText() const {
  if (GetRankPosition() == kNoRankPosition) return "N.D.";
  return StringFormat("%d", GetRankPosition());
}

// ---------------------------------------------------------------------------------------------
// CLeader

CLeader::CLeader() : CMember(1) {}

CLeader::~CLeader() {
  // Gives back the references that AddComponent took; components held elsewhere live on.
  for (CMember* m : m_components) ReleaseMember(m);
  m_components.clear();
}

// Components are compared in order, so the same two persons in reverse order are different. The
// leader's own fields play no part.
bool CLeader::IsSameData(const CPlayer& other) const {
  const auto* o = dynamic_cast<const CLeader*>(&other);
  if (o == nullptr || o->m_components.size() != m_components.size()) return false;
  for (size_t i = 0; i < m_components.size(); ++i) {
    if (!m_components[i]->IsSameData(*o->m_components[i])) return false;
  }
  return true;
}

bool CLeader::IsSameFull(const CPlayer& other) const {
  const auto* o = dynamic_cast<const CLeader*>(&other);
  if (o == nullptr || o->m_maxSize != m_maxSize || o->m_components.size() != m_components.size()) {
    return false;
  }
  for (size_t i = 0; i < m_components.size(); ++i) {
    if (!m_components[i]->IsSameFull(*o->m_components[i])) return false;
  }
  return true;
}

int CLeader::ComponentCount() const { return GetComponentCount(); }

CMember* CLeader::ComponentAt(int i) const { return GetComponent(i); }

CMember* CLeader::GetComponent(int i) const {
  if (i < 0 || i >= GetComponentCount()) return nullptr;
  return m_components[static_cast<size_t>(i)];
}

// Needs two components; with fewer both ids are 0 and so is the result. With more, the first two
// are reported.
int CLeader::GetIds(int* a, int* b) const {
  if (m_components.size() < 2) {
    if (a != nullptr) *a = 0;
    if (b != nullptr) *b = 0;
    return 0;
  }
  if (a != nullptr) *a = m_components[0]->GetUniqueId();
  if (b != nullptr) *b = m_components[1]->GetUniqueId();
  return 2;
}

int CLeader::GetSeparationFields(SeparationKeys& keys) const {
  if (m_components.size() < 2) return 0;
  SeparationKeys first;
  SeparationKeys second;
  // Each component gives its own four values (a component is a single person).
  m_components[0]->CPlayer::GetSeparationFields(first);
  m_components[1]->CPlayer::GetSeparationFields(second);
  for (int i = 0; i < 4; ++i) {
    keys[static_cast<size_t>(i)] = first[static_cast<size_t>(i)];
    keys[static_cast<size_t>(i + 4)] = second[static_cast<size_t>(i)];
  }
  // The result is the number of persons in the keys, which GetSeparationLevel uses to decide how
  // many groups to compare.
  return 2;
}

std::string CLeader::GetClubIdText(bool flag) const {
  if (m_components.empty()) return std::string();
  // Larger groups, or a set flag, give the first club alone, with "++" if another club is among
  // them: 12, 12 and 40 give "000012++". Otherwise two components with clubs 12 and 40 give
  // "000012, 000040".
  if (m_components.size() > 2 || flag) {
    std::string text = StringFormat("%06d", m_components[0]->GetClubId());
    for (size_t i = 1; i < m_components.size(); ++i) {
      if (m_components[i]->GetClubId() != m_components[0]->GetClubId()) {
        text += "++";
        break;
      }
    }
    return text;
  }
  std::vector<std::string> parts;
  for (const CMember* m : m_components) parts.push_back(StringFormat("%06d", m->GetClubId()));
  return Join(parts, ", ");
}

int CLeader::GetBibNumber() const {
  return m_components.empty() ? 0 : m_components[0]->GetBibNumber();
}

std::string CLeader::GetBibText() const {
  std::vector<std::string> parts;
  for (const CMember* m : m_components) parts.push_back(StringFormat("%d", m->GetBibNumber()));
  return Join(parts, "-");
}

// Uses the leader's own name, without the note whatever the argument says. GetFullDisplayName
// joins the components' names instead.
std::string CLeader::GetDisplayName(bool) const { return PersonDisplayName(false); }

bool CLeader::Contains(const CPlayer* member) const {
  return std::find(m_components.begin(), m_components.end(), member) != m_components.end();
}

std::string CLeader::GetClubCodeText() const {
  // Up to two components list their codes. Beyond that the first stands for the group, and "++" is
  // added when its club is not 0, without comparing the others.
  if (m_components.size() <= 2) {
    std::vector<std::string> parts;
    for (const CMember* m : m_components) parts.push_back(m->GetClubCodeText());
    return Join(parts, "-");
  }
  std::string text = m_components[0]->GetClubCodeText();
  if (m_components[0]->GetClubId() != 0) text += "++";
  return text;
}

std::string CLeader::GetIdOrNoteText(bool) const {
  std::vector<std::string> parts;
  for (const CMember* m : m_components) parts.push_back(m->GetIdOrNoteText(true));
  return Join(parts, "; ");
}

std::string CLeader::GetClubLocationText(const CClubLookup* clubs, bool) const {
  // A larger group is placed by the leader's own club, which RefreshClub fills; smaller ones list
  // the components' places.
  if (m_components.size() > 2) return CMember::GetClubLocationText(clubs, true);
  std::vector<std::string> parts;
  for (const CMember* m : m_components) parts.push_back(m->GetClubLocationText(clubs, true));
  return Join(parts, "; ");
}

std::string CLeader::GetCategorySectorText(int referenceDay, bool) const {
  std::vector<std::string> parts;
  for (const CMember* m : m_components)
    parts.push_back(m->GetCategorySectorText(referenceDay, true));
  return Join(parts, "; ");
}

int CLeader::GetPersonCount() const { return GetComponentCount(); }

int CLeader::GetCategory() const {
  if (m_components.empty()) return 0;
  std::vector<int> codes;
  codes.reserve(m_components.size());
  for (const CMember* m : m_components) codes.push_back(m->GetCategory());
  // The group takes over the category of the component that LowestCategoryIndex picks. No category
  // is stored for this, which is why SetCategory refuses.
  return codes[static_cast<size_t>(LowestCategoryIndex(codes))];
}

bool CLeader::SetCategory(int) { return false; }

std::string CLeader::GetFullDisplayName() const {
  std::vector<std::string> parts;
  for (const CMember* m : m_components) parts.push_back(m->GetFullDisplayName());
  return Join(parts, " / ");
}

// Takes the highest sector among the components, judged by their birth dates, so a sector chosen
// by hand for a component has no effect here.
int CLeader::GetSector(int referenceDay) const {
  int highest = 0;
  bool any = false;
  for (const CMember* m : m_components) {
    const int s = SectorOfBirthDate(referenceDay, m->GetBirthDate());
    // The first component's sector is taken whatever its value, so 0 does not win over lower ones
    // by being the start value.
    if (!any || s > highest) highest = s;
    any = true;
  }
  return highest;
}

int CLeader::CountIfChanged(int& counter) const {
  CMember::CountIfChanged(counter);
  for (const CMember* m : m_components) {
    // Counts the leader and its components separately, so one changed component in an unchanged
    // pair adds 1.
    const int r = m->CountIfChanged(counter);
    if (r <= 0) return r;
  }
  return 1;
}

int CLeader::GetSexCode() const {
  // Without components the pair reports its own field.
  if (m_components.empty()) return GetOwnSexCode();
  const int first = m_components[0]->GetSexCode();
  for (size_t i = 1; i < m_components.size(); ++i) {
    // Components of different sex give the code 3, for a mixed group.
    if (m_components[i]->GetSexCode() != first) return 3;
  }
  return first;
}

const CMember* CLeader::FindSameBib(const CMember* member) const {
  for (const CMember* m : m_components) {
    // The result is the component with the same number, not the leader, and the member asked about
    // is skipped if it is a component itself.
    const CMember* found = m->FindSameBib(member);
    if (found != nullptr) return found;
  }
  return nullptr;
}

bool CLeader::IsLeader() const { return true; }

int CLeader::IndexOfComponent(const CMember* member) const {
  for (size_t i = 0; i < m_components.size(); ++i) {
    if (m_components[i] == member) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// True when holder is member or holds it, at any depth.
bool HoldsAtAnyDepth(const CMember* holder, const CMember* member) {
  if (holder == member) return true;
  const int n = holder->ComponentCount();
  for (int i = 0; i < n; ++i) {
    const CMember* c = holder->ComponentAt(i);
    if (c != nullptr && HoldsAtAnyDepth(c, member)) return true;
  }
  return false;
}

}  // namespace

int CLeader::AddComponent(CMember* member, int n) {
  // Checked before the list changes: RecalcPoints throws for the same value, but by then the
  // component would already be in.
  if (n < 0) throw std::logic_error("Implementation error");
  if (member == nullptr || HasComponent(member)) return 0;
  // A pair inside itself would hold its own reference and never be destroyed.
  if (HoldsAtAnyDepth(member, this)) return 0;
  // The leader holds its own reference, so the caller keeps its own and must still release it.
  m_components.push_back(member->AddRef());
  // n is the number of best components whose points count, with 0 for all of them. The bib number
  // then becomes the size of the group.
  RecalcPoints(n);
  SetBibNumber(GetComponentCount());
  return 1;
}

// Without release the leader's reference passes to the caller, who must give it back later. With
// it the member may be destroyed here. Points and bib number are not worked out again.
bool CLeader::RemoveComponent(CMember* member, bool release) {
  const int i = IndexOfComponent(member);
  if (i < 0) return false;
  m_components.erase(m_components.begin() + i);
  if (release) member->Release();
  return true;
}

int CLeader::RecalcPoints(int n) {
  if (n < 0) throw std::logic_error("Implementation error");
  std::vector<int32_t> points;
  points.reserve(m_components.size());
  for (const CMember* m : m_components) points.push_back(m->GetPoints());
  // Sorted from high to low, so that the first n are the best: with 900, 700 and 400, n = 2 gives
  // 1600, while n = 0 or n = 5 gives 2000.
  std::sort(points.begin(), points.end(), std::greater<int32_t>());
  const size_t take =
      (n == 0 || static_cast<size_t>(n) > points.size()) ? points.size() : static_cast<size_t>(n);
  // Summed wide and held to the int32 range: stored points may be anything.
  int64_t sum = 0;
  for (size_t i = 0; i < take; ++i) sum += points[i];
  sum = std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX);
  SetPoints(static_cast<int32_t>(sum));
  return static_cast<int>(sum);
}

int CLeader::RefreshClub(const CMember* source) {
  if (source == nullptr) {
    // Without a source the first component serves, but just to fill a club that is still negative;
    // a known club is kept. The result is 1 when nothing was copied and 2 when the club was.
    if (GetClubId() >= 0 || m_components.empty()) return 1;
    source = m_components[0];
  }
  SetClubId(source->GetClubId());
  SetClubRegion(source->GetClubRegion());
  SetClubProvince(source->GetClubProvince());
  return 2;
}

}  // namespace qorn
