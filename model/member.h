// Participants of a meeting: the identity and ranking data of a person (CPlayer), a participant
// shared by reference count (CMember), and a pair or team holding its components (CLeader).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/kind_codes.h"

namespace qorn {

class CClubLookup;
class CMember;
class CLeader;
class CMemberInfo;
struct SectorEntry;

// The live-person counter: how many CPlayer objects (of any of the three classes) exist.
int LivePersonCount();
// Adds n persons to the counter: a player arena counts the members it makes in bulk.
void AddLivePersons(int n);

// Nationality codes: 2 to 4 ASCII letters packed into an int32, first letter in the lowest byte,
// the remaining high bytes 0. -1 stands for "IT".
inline constexpr int kNationalityItaly = -1;
// An upper-case copy of text packed as a code: true for 2 to 4 characters (letters are not tested);
// otherwise (an embedded NUL included) the code is -1 and the result false.
bool ParseNationality(const std::string& text, int* code);
// "IT" for -1; otherwise the letters of the code. False, text unchanged, for fewer than 2
// characters, a character outside "A".."Z", or a non-zero byte after the first zero byte.
bool FormatNationality(int code, std::string* text);

// Ids made locally: bit 29 marks a single player's, bit 30 a pair's or team's.
inline constexpr int32_t kGeneratedMemberIdBit = 1 << 29;
inline constexpr int32_t kGeneratedTeamIdBit = 1 << 30;
int32_t NewMemberId();
int32_t NewTeamId();

// "None" of the ranking positions.
inline constexpr int32_t kNoRankPosition = 2147483647;
// The sector choice that lets the sector follow from the birth date.
inline constexpr int32_t kSectorFromBirthDate = 1000;

// The separation keys of the draws: two groups of nationality, club region, club id, club province.
using SeparationKeys = std::array<int, 8>;

// An immutable text shared by reference count (null for empty): the name of a club or of a
// region, held by every player of that club. The count is atomic, as the players themselves may
// be copied on a worker thread.
class CSharedText {
 public:
  CSharedText() = default;
  CSharedText(std::nullptr_t) {}  // NOLINT: null converts, as a shared pointer's does
  explicit CSharedText(std::string text);
  CSharedText(const CSharedText& other) : m_block(other.m_block) { Hold(); }
  CSharedText(CSharedText&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
  CSharedText& operator=(const CSharedText& other) {
    CSharedText copy(other);
    std::swap(m_block, copy.m_block);
    return *this;
  }
  CSharedText& operator=(CSharedText&& other) noexcept {
    std::swap(m_block, other.m_block);
    return *this;
  }
  ~CSharedText() {
    if (m_block != nullptr) Drop();
  }

  explicit operator bool() const { return m_block != nullptr; }
  const std::string& operator*() const { return m_block->text; }
  const std::string* operator->() const { return &m_block->text; }

  // Takes over the references of many copies (each left null) and drops them in batches: one
  // change of each text's count for all the copies of it taken (a bulk release of players drops
  // their club's and region's names), at the latest when the batch goes. expected: about how many
  // copies will be taken.
  class Drops {
   public:
    explicit Drops(size_t expected) : m_expected(expected) {}
    Drops(const Drops&) = delete;
    Drops& operator=(const Drops&) = delete;
    ~Drops() { DropAll(); }
    void Take(CSharedText& text);

   private:
    struct Held {
      void* block = nullptr;
      int32_t count = 0;
    };
    // Where block stands in the table, or the free place where it would go.
    size_t Place(const void* block) const;
    // Makes the table (or a larger one, with the texts held moved over): false when it is at its
    // largest or there is no room.
    bool Grow();
    void DropAll();
    size_t m_expected;
    std::vector<Held> m_held;  // open addressing by block, made at the first copy taken
    size_t m_used = 0;
  };

 private:
  friend class CSharedTextSource;
  struct Block {
    std::atomic<int32_t> refs;
    std::string text;
  };
  // A copy whose reference the caller has already taken.
  struct AdoptTag {};
  CSharedText(AdoptTag, Block* block) : m_block(block) {}
  void Hold() {
    if (m_block != nullptr) m_block->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void Drop();

  Block* m_block = nullptr;
};

// Hands out copies of one shared text, taking their references in batches: one change of the
// count for many copies (a load gives one club's name to each of its players). The references not
// handed out go back when the source goes.
class CSharedTextSource {
 public:
  explicit CSharedTextSource(CSharedText text) : m_text(std::move(text)) {}
  CSharedTextSource(CSharedTextSource&& other) noexcept
      : m_text(std::move(other.m_text)), m_reserved(std::exchange(other.m_reserved, 0)) {}
  CSharedTextSource(const CSharedTextSource&) = delete;
  CSharedTextSource& operator=(const CSharedTextSource&) = delete;
  CSharedTextSource& operator=(CSharedTextSource&&) = delete;
  ~CSharedTextSource();

  // A copy of the text (null for a null text).
  CSharedText Copy() {
    if (!m_text) return nullptr;
    if (m_reserved == 0) Reserve();
    --m_reserved;
    return CSharedText(CSharedText::AdoptTag{}, m_text.m_block);
  }

 private:
  static constexpr int32_t kBatch = 256;
  void Reserve();
  CSharedText m_text;
  int32_t m_reserved = 0;  // references taken and not yet handed out
};

class CPlayer {
 public:
  CPlayer();
  virtual ~CPlayer();
  CPlayer(const CPlayer&) = delete;
  CPlayer& operator=(const CPlayer&) = delete;

  // The virtual operations of every member.
  virtual bool IsSameData(const CPlayer& other) const;
  virtual bool IsSameFull(const CPlayer& other) const;
  // A negative kind is refused; otherwise the member becomes a placeholder and loses its
  // serialization index (-1).
  virtual bool SetPlaceholderKind(int kind, int value);
  virtual bool IsPlaceholder() const;
  virtual int GetBirthDate() const;
  virtual int ComponentCount() const;
  // Component i of a pair or team; null for a single person and out of range.
  virtual CMember* ComponentAt(int i) const;
  virtual int GetIds(int* a, int* b) const;
  virtual int GetSeparationFields(SeparationKeys& keys) const;
  virtual std::string GetClubIdText(bool flag) const;
  virtual int GetBibNumber() const;
  virtual std::string GetBibText() const;
  virtual std::string GetDisplayName(bool full) const;
  // The display name without the note (what GetDisplayName(false) gives a player, a pair and a
  // team alike), written over name (whose room is reused).
  void PlainDisplayNameInto(std::string& name) const;
  virtual bool Contains(const CPlayer* member) const;

  // The separation fields with foreign players of an international club moved to the club region.
  int GetSeparationKeys(SeparationKeys& keys) const;

  void SetName(const std::string& text);  // surname := text, first name := empty
  std::string GetFirstName() const { return std::string(FirstNameView()); }
  std::string GetSurname() const { return std::string(SurnameView()); }
  // The names without a copy (valid until the member changes them or goes).
  std::string_view FirstNameView() const { return TextAt(1); }
  std::string_view SurnameView() const { return TextAt(0); }

  bool SetNationalityText(const std::string& text);
  std::string GetNationalityText() const;  // "?UNK" when the code cannot be shown
  bool IsItalian() const;

  // The key that identifies a person across collections.
  std::string GetKeyString() const;

  int32_t GetNationalPoints() const { return m_nationalPoints; }
  void SetNationalPoints(int32_t v) { m_nationalPoints = v; }
  int32_t GetRegionalPoints() const { return m_regionalPoints; }
  void SetRegionalPoints(int32_t v) { m_regionalPoints = v; }
  // Points of the active ranking kind.
  int32_t GetPoints() const;
  void SetPoints(int32_t v);

  int32_t GetPlaceholderKind() const { return m_placeholderKind; }
  int32_t GetPlaceholderValue() const { return m_placeholderValue; }
  std::string GetNote() const { return std::string(NoteView()); }
  std::string_view NoteView() const { return TextAt(2); }
  void SetNote(const std::string& note);
  int32_t GetNationality() const { return m_nationality; }
  void SetNationality(int32_t code) { m_nationality = code; }
  int32_t GetClubRegion() const { return m_clubRegion; }
  void SetClubRegion(int32_t v) { m_clubRegion = v; }
  int32_t GetClubId() const { return m_clubId; }
  void SetClubId(int32_t v) { m_clubId = v; }
  int32_t GetClubProvince() const { return m_clubProvince; }
  void SetClubProvince(int32_t v) { m_clubProvince = v; }
  int32_t GetReserved1() const { return m_reserved1; }
  void SetReserved1(int32_t v) { m_reserved1 = v; }
  int8_t GetReservedFlag2() const { return m_reservedFlag2; }
  void SetReservedFlag2(int8_t v) { m_reservedFlag2 = v; }
  uint32_t GetTieBreakKey() const { return m_tieBreakKey; }
  void SetTieBreakKey(uint32_t v) { m_tieBreakKey = v; }
  int8_t GetReservedFlag3() const { return m_reservedFlag3; }
  void SetReservedFlag3(int8_t v) { m_reservedFlag3 = v; }
  int32_t GetDrawOrder() const { return m_drawOrder; }
  void SetDrawOrder(int32_t v) { m_drawOrder = v; }
  int32_t GetCardNumber() const { return m_cardNumber; }
  void SetCardNumber(int32_t v) { m_cardNumber = v; }
  int32_t GetUniqueId() const { return m_uniqueId; }
  void SetUniqueId(int32_t v) { m_uniqueId = v; }
  int32_t GetSerialIndex() const { return m_serialIndex; }
  void SetSerialIndex(int32_t v) { m_serialIndex = v; }
  int32_t GetRankPosition() const { return m_rankPosition; }
  void SetRankPosition(int32_t v) { m_rankPosition = v; }
  int32_t GetEstimatedRankPosition() const { return m_estimatedRankPosition; }
  void SetEstimatedRankPosition(int32_t v) { m_estimatedRankPosition = v; }
  // Ask for the member's own memory, and (once that has come) for its texts, ahead of a walk over
  // members that lie far apart in memory.
  void Prefetch() const {
    __builtin_prefetch(this);
    __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
  }
  void PrefetchTexts() const { __builtin_prefetch(m_texts); }

  // Working link to the corresponding member of another collection; not stored, not owned.
  CMember* GetCounterpart() const { return m_counterpart; }
  void SetCounterpart(CMember* member) { m_counterpart = member; }

 protected:
  // A person whose tie-break key is given rather than drawn (a member made in a player arena,
  // which counts it with AddLivePersons).
  explicit CPlayer(uint32_t tieBreakKey);
  void SetNames(std::string_view surname, std::string_view firstName);
  // The single person's display name: surname, first name and, when full, the note.
  std::string PersonDisplayName(bool full) const;

  // Where the texts are kept: kOwnTexts, a record of the member's own (else one in its arena);
  // kArenaMember, the member lives in a player arena; kWideTexts, the record's lengths take four
  // bytes each (else one).
  static constexpr uint8_t kOwnTexts = 1;
  static constexpr uint8_t kArenaMember = 2;
  static constexpr uint8_t kWideTexts = 4;
  // Two of CMember's flags share the byte (a member is counted in hundreds of thousands).
  static constexpr uint8_t kMarkBit = 8;
  static constexpr uint8_t kForeignBit = 16;
  // The person leaves the live-person count through whoever destroys it (a bulk release), not
  // through its destructor.
  static constexpr uint8_t kCountedApart = 32;
  void SetStorageBit(uint8_t bit, bool on) {
    m_storage = static_cast<uint8_t>(on ? (m_storage | bit) : (m_storage & ~bit));
  }
  bool StorageBit(uint8_t bit) const { return (m_storage & bit) != 0; }
  // The size of the record of the three texts (surname, first name, note), 0 when all are empty;
  // *wide tells its form. WriteTextRecord writes it at out.
  static size_t TextRecordSize(std::string_view surname, std::string_view firstName,
                               std::string_view note, bool* wide);
  static void WriteTextRecord(char* out, bool wide, std::string_view surname,
                              std::string_view firstName, std::string_view note);
  // Texts kept in an arena by the arena itself (see member_arena.h).
  void SetArenaTexts(const char* record, bool wide) {
    m_texts = record;
    m_storage =
        static_cast<uint8_t>((m_storage & ~(kOwnTexts | kWideTexts)) | (wide ? kWideTexts : 0));
  }
  bool InArena() const { return (m_storage & kArenaMember) != 0; }
  void MarkInArena() { m_storage = static_cast<uint8_t>(m_storage | kArenaMember); }

 private:
  void SetTexts(std::string_view surname, std::string_view firstName, std::string_view note);
  void FreeTexts();
  // Text i of the record (0 surname, 1 first name, 2 note).
  std::string_view TextAt(int i) const;

  // The texts as one record: the lengths of surname, first name and note (one byte each, or four
  // little-end-first bytes each with kWideTexts), then their characters; null while all are
  // empty. A member holds tens of thousands of copies in a database: one pointer, no padding.
  const char* m_texts = nullptr;
  CMember* m_counterpart = nullptr;
  int32_t m_nationalPoints = 0;
  int32_t m_regionalPoints = 0;
  int32_t m_placeholderKind = -1;
  int32_t m_placeholderValue = 0;
  int32_t m_nationality = kNationalityItaly;
  int32_t m_clubRegion = -1;
  int32_t m_clubId = -1;
  int32_t m_clubProvince = -1;
  int32_t m_reserved1 = -1;
  uint32_t m_tieBreakKey = 0;
  int32_t m_drawOrder = -1;
  int32_t m_cardNumber = -1;
  int32_t m_uniqueId = 0;
  int32_t m_serialIndex = 0;
  int32_t m_rankPosition = kNoRankPosition;
  int32_t m_estimatedRankPosition = kNoRankPosition;
  int8_t m_reservedFlag2 = 0;
  int8_t m_reservedFlag3 = 0;
  uint8_t m_storage = kOwnTexts;

 protected:
  int8_t m_origin = 0;  // CMember's origin, kept here where the bytes fit without padding
};

// A participant, shared by reference count: every holder keeps one reference and the last Release
// destroys it. Members are made with new and never deleted directly.
class CMember : public CPlayer {
 public:
  explicit CMember(int initialRefCount);

  // The virtual operations that CMember adds.
  virtual void AppendDisplayRows(const CClubLookup* clubs, std::vector<CMemberInfo>& rows) const;
  virtual std::string GetClubCodeText() const;
  virtual std::string GetIdOrNoteText(bool idForm) const;
  virtual std::string GetClubLocationText(const CClubLookup* clubs, bool shortForm) const;
  virtual std::string GetCategorySectorText(int referenceDay, bool shortForm) const;
  virtual int GetPersonCount() const;
  virtual int GetCategory() const;
  virtual bool SetCategory(int code);
  virtual std::string GetFullDisplayName() const;
  virtual int GetSector(int referenceDay) const;
  virtual int CountIfChanged(int& counter) const;
  virtual int GetSexCode() const;
  virtual const CMember* FindSameBib(const CMember* member) const;
  virtual bool IsLeader() const;

  int GetBirthDate() const override;
  bool IsSameFull(const CPlayer& other) const override;
  int GetBibNumber() const override;
  std::string GetBibText() const override;
  bool Contains(const CPlayer* member) const override;

  // Reference counting.
  CMember* AddRef();
  // The count after the release; the member is destroyed when it reaches 0.
  int Release();
  // Release on each of count members in turn (nulls skipped). The players of player arenas that
  // go are destroyed in bulk: the live-person count, their club's and region's names and their
  // arena blocks are counted down once for each run of them, not once for each player.
  static void ReleaseEach(CMember* const* members, size_t count);
  int GetRefCount() const { return m_refCount; }
  // True when one holder alone keeps the member: nothing else (an entry list, a format, a pair or
  // team, a pending command) shares it with the holder that asks.
  bool HasSingleHolder() const { return m_refCount == 1; }

  using CPlayer::SetName;
  void SetName(std::string_view surname, std::string_view firstName) {
    SetNames(surname, firstName);
  }

  // Sector choice: 0 lets the sector follow from the birth date, 1..6 an explicit choice.
  bool SetSectorChoice(int choice);
  int GetSectorChoice() const { return m_sectorChoice - kSectorFromBirthDate; }
  // The field itself: 1000 + choice, as stored.
  int32_t GetSectorChoiceCode() const { return m_sectorChoice; }
  void SetSectorChoiceCode(int32_t code) { m_sectorChoice = code; }
  // 0: sector 1000 or less, or no explicit choice; 1: the choice equals sector; 2: it differs.
  int SectorChoiceState(int sector) const;
  // The sector record of GetSector(referenceDay), null when the active table has none.
  const SectorEntry* FindSectorEntry(int referenceDay) const;
  int GetAge(int referenceDay) const;
  std::string GetCategoryName(bool shortForm) const;
  void UpdateCategoryFromPoints();
  std::string GetRankPositionText() const;
  bool HasGeneratedId() const { return (GetUniqueId() & kGeneratedMemberIdBit) != 0; }

  int GetMarkFlag() const { return StorageBit(kMarkBit) ? 1 : 0; }
  void SetMarkFlag(int v) { SetStorageBit(kMarkBit, v != 0); }
  int32_t GetStoredRefCount() const { return m_storedRefCount; }
  void SetStoredRefCount(int32_t v) { m_storedRefCount = v; }
  int32_t GetNationalCategory() const { return m_nationalCategory; }
  void SetNationalCategory(int32_t v) { m_nationalCategory = v; }
  int32_t GetRegionalCategory() const { return m_regionalCategory; }
  void SetRegionalCategory(int32_t v) { m_regionalCategory = v; }
  void SetBirthDate(int32_t day) { m_birthDate = day; }
  int GetForeignFlag() const { return StorageBit(kForeignBit) ? 1 : 0; }
  void SetForeignFlag(int v) { SetStorageBit(kForeignBit, v != 0); }
  bool IsForeignPlayer() const { return StorageBit(kForeignBit); }
  // The two further texts: the name of the club's region and the club's name. Members of one
  // club share one copy of each (SharedText); the texts never change in place.
  using SharedText = CSharedText;
  static SharedText MakeSharedText(const std::string& text);
  const std::string& GetRegionNameText() const { return TextOf(m_regionNameText); }
  void SetRegionNameText(const std::string& text) { m_regionNameText = MakeSharedText(text); }
  void SetRegionNameText(SharedText text) { m_regionNameText = std::move(text); }
  const SharedText& SharedRegionNameText() const { return m_regionNameText; }
  const std::string& GetClubNameText() const { return TextOf(m_clubNameText); }
  void SetClubNameText(const std::string& text) { m_clubNameText = MakeSharedText(text); }
  void SetClubNameText(SharedText text) { m_clubNameText = std::move(text); }
  const SharedText& SharedClubNameText() const { return m_clubNameText; }
  // The sex code field itself (GetSexCode of a pair or team looks at its components).
  int32_t GetOwnSexCode() const { return m_sexCode; }
  void SetSexCode(int32_t v) { m_sexCode = v; }
  int8_t GetOrigin() const { return m_origin; }
  void SetOrigin(int8_t v) { m_origin = v; }
  int32_t GetLastEntryNumber() const { return m_lastEntryNumber; }
  void SetLastEntryNumber(int32_t v) { m_lastEntryNumber = v; }
  // The bib field itself; a pair or team keeps its number of components there.
  int32_t GetOwnBibNumber() const { return m_bibNumber; }
  void SetBibNumber(int32_t v) { m_bibNumber = v; }

  // Member keys, copies and change lines.
  // Mask of the point values that differ from the source's (1 national, 2 regional); when any
  // differs both are copied.
  int UpdatePoints(const CMember& source);
  std::string GetChangeLogLine() const;
  bool SetNoteFromField(int field);

  // Display row of this person.
  void FillDisplayRow(const CClubLookup* clubs, CMemberInfo& row) const;

 protected:
  ~CMember() override;

 private:
  friend class CMemberArena;
  // A single player with one reference made in a player arena, with the tie-break key given.
  struct ArenaTag {};
  CMember(ArenaTag, uint32_t tieBreakKey);
  // The last reference went: the member is destroyed and its memory goes back where it came from.
  void Destroy();
  static const std::string& TextOf(const SharedText& text);

  int32_t m_sectorChoice = kSectorFromBirthDate;
  int32_t m_refCount;
  int32_t m_storedRefCount = -1;
  int32_t m_nationalCategory = 0;
  int32_t m_regionalCategory = 0;
  int32_t m_birthDate;
  int32_t m_sexCode = 1;
  int32_t m_lastEntryNumber = 0;
  int32_t m_bibNumber = 0;
  SharedText m_regionNameText;
  SharedText m_clubNameText;
};

// A pair or team. It holds one reference on each component and releases them when destroyed.
class CLeader : public CMember {
 public:
  static constexpr int kDefaultMaxSize = 12;

  CLeader();

  bool IsSameData(const CPlayer& other) const override;
  bool IsSameFull(const CPlayer& other) const override;
  int ComponentCount() const override;
  CMember* ComponentAt(int i) const override;
  int GetIds(int* a, int* b) const override;
  int GetSeparationFields(SeparationKeys& keys) const override;
  std::string GetClubIdText(bool flag) const override;
  int GetBibNumber() const override;
  std::string GetBibText() const override;
  std::string GetDisplayName(bool full) const override;
  bool Contains(const CPlayer* member) const override;
  void AppendDisplayRows(const CClubLookup* clubs, std::vector<CMemberInfo>& rows) const override;
  std::string GetClubCodeText() const override;
  std::string GetIdOrNoteText(bool idForm) const override;
  std::string GetClubLocationText(const CClubLookup* clubs, bool shortForm) const override;
  std::string GetCategorySectorText(int referenceDay, bool shortForm) const override;
  int GetPersonCount() const override;
  int GetCategory() const override;
  bool SetCategory(int code) override;
  std::string GetFullDisplayName() const override;
  int GetSector(int referenceDay) const override;
  int CountIfChanged(int& counter) const override;
  int GetSexCode() const override;
  const CMember* FindSameBib(const CMember* member) const override;
  bool IsLeader() const override;

  int GetComponentCount() const { return static_cast<int>(m_components.size()); }
  CMember* GetComponent(int i) const;
  int IndexOfComponent(const CMember* member) const;
  bool HasComponent(const CMember* member) const { return IndexOfComponent(member) >= 0; }
  bool CanAddComponent(const CMember* member) const { return !HasComponent(member); }
  // Adds a component with one reference, recomputes the points from the best n components and
  // stores the component count in the bib field: 1. Refused (0): null, a member already a
  // component, this pair itself or a pair that contains it. A negative n throws before any change.
  int AddComponent(CMember* member, int n);
  // Removes the first occurrence and, when asked, releases one reference; false when absent.
  bool RemoveComponent(CMember* member, bool release);
  // The sum of the best n points of the active kind (all for n 0 or above the count), stored as
  // the pair's points of the active kind. Throws std::logic_error for a negative n.
  int RecalcPoints(int n);
  // Takes the club of source; with null, a pair without a club takes that of its first component.
  int RefreshClub(const CMember* source);

  int32_t GetMaxSize() const { return m_maxSize; }
  void SetMaxSize(int32_t v) { m_maxSize = v; }

  std::string GetTeamKeyString() const;

 protected:
  ~CLeader() override;

 private:
  std::vector<CMember*> m_components;
  int32_t m_maxSize = kDefaultMaxSize;
};

// Releases one reference of any member (null is ignored).
void ReleaseMember(CMember* member);

// 1 for side 0, 0 for side 1, -1 for anything else.
int OppositeSide(int side);

}  // namespace qorn
