// The clubs registry of the player database: club names and locations by club id, the stored
// record "SCHD", and the line handler of the federation's ASCII clubs form.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ascii_parser.h"
#include "model/club_lookup.h"
#include "model/info_obj.h"
#include "platform/clock.h"

namespace qorn {

class CMember;
class CMyFile;

// A registry holds fewer clubs than this: the reader refuses a record of this many, and every
// insertion (add, merge, import) refuses the club that would reach it.
inline constexpr int kMaxClubCount = 10000;
// Federation club ids lie from 0 up to, not including, this value.
inline constexpr int32_t kFederationClubIdLimit = 1000000000;
// Ids the program makes for clubs the user inserts carry a top byte from 0x40 to 0x7F.
inline constexpr int32_t kMadeClubIdBase = 0x40000000;
// The nation code of "IT" as clubs store it (first letter in the lowest byte).
inline constexpr int32_t kClubNationItaly = 0x5449;

// Up to 4 letters A..Z (either case) packed into an int32, the first letter in the highest used
// byte ("MI" gives 0x4D49); 0 for the empty text, -1 for anything else.
int32_t StringToPackedCode(const std::string& text);
// The letters of a packed code: at most 4 bytes from the lowest upwards, each put in front of the
// text so far, stopping at the first byte below 32 (read as a signed character).
std::string PackedCodeToString(int32_t code);
// The club name with each phrase of the abbreviation table ("associazione sportiva" -> "A.S.")
// replaced at its first occurrence, found without regard to ASCII case.
std::string AbbreviateClubName(const std::string& name);

class CSocieta : public CAsciiParser, public CInfoObj, public CClubLookup {
 public:
  // One club.
  struct CSocRecord {
    std::string name;
    int32_t players = 0;        // database players of the club
    int32_t men = 0;            // of them with sex code 1
    int32_t women = 0;          // of them with sex code 2
    int32_t provinceCode = -1;  // packed province letters; -1 or 0 for a foreign club
    int32_t regionId = -1;      // 1..22 Italian, 0 foreign, -1 unknown
    int32_t nationCode = 0;     // nationality code; 0 counts as Italy
    int32_t status = 0;         // 0 as distributed, 1 inserted by the user, 2 changed by the user
  };
  // The clubs by id: one vector in ascending id order (the order the stored record lists them
  // in, so that a read appends them), found by a binary search. Its iterators and the records'
  // addresses hold until the table changes.
  class ClubMap {
   public:
    using value_type = std::pair<int32_t, CSocRecord>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return clubs_.begin(); }
    iterator end() { return clubs_.end(); }
    const_iterator begin() const { return clubs_.begin(); }
    const_iterator end() const { return clubs_.end(); }
    size_t size() const { return clubs_.size(); }
    bool empty() const { return clubs_.empty(); }
    void clear() { clubs_.clear(); }
    void reserve(size_t n) { clubs_.reserve(n); }

    // The club of id, end() when there is none.
    iterator find(int32_t id);
    const_iterator find(int32_t id) const;
    // The record of id; std::out_of_range when there is none.
    const CSocRecord& at(int32_t id) const;
    // Inserts the club unless its id is there: the club of the id, and whether it was inserted.
    std::pair<iterator, bool> emplace(int32_t id, CSocRecord record);
    // The record of id, inserted empty when missing.
    CSocRecord& operator[](int32_t id) { return emplace(id, CSocRecord()).first->second; }
    // Removes the club of id: 1, or 0 when there is none.
    size_t erase(int32_t id);
    // Removes the club at it: the club after it.
    iterator erase(const_iterator it) { return clubs_.erase(it); }
    // Removes every club for which remove(record) holds, in one pass: how many went.
    template <typename Remove>
    size_t EraseIf(Remove remove) {
      return std::erase_if(clubs_, [&remove](const value_type& c) { return remove(c.second); });
    }

    // A read's clubs, in the order they come: appended, and put in id order at the end (Settle)
    // only where they did not come in it.
    void Append(int32_t id, CSocRecord record) { clubs_.emplace_back(id, std::move(record)); }
    // After the appends: id order (one pass finds a stored record's clubs in it already); of a
    // repeated id the last one appended stays.
    void Settle();

   private:
    std::vector<value_type> clubs_;
  };

  // Kinds of registry.
  static constexpr int kKindUnknown = -1;
  static constexpr int kKindEmpty = 0;
  static constexpr int kKindItalian = 1;
  static constexpr int kKindInternational = 2;

  CSocieta();
  ~CSocieta() override;

  // Look-ups. GetClub copies the record into out (which may be null); false for an unknown id.
  bool GetClub(int32_t id, CSocRecord* out) const;
  // The record itself, without a copy (valid until the registry changes); null for an unknown id.
  const CSocRecord* FindClub(int32_t id) const;
  // Empty for an unknown id.
  std::string GetClubName(int clubId) const override;
  // -1 for an unknown id.
  int32_t GetProvinceCode(int32_t id) const;
  int32_t GetRegion(int32_t id) const;
  const ClubMap& GetClubMap() const { return clubs_; }
  int ClubCount() const { return static_cast<int>(clubs_.size()); }
  // Appends every id in ascending order.
  void ListClubIds(std::vector<int32_t>* list) const;
  // When the list is empty and the registry is not, fills it with every club in id order; then
  // sorts the whole list by name (byte order) and, for equal names, by id.
  void GetSortedNameList(std::vector<std::pair<std::string, int32_t>>* list) const;
  // The first club in id order whose name equals name without regard to ASCII case, skipping
  // the excluded id; nothing when there is none.
  std::optional<int32_t> FindByName(const std::string& name,
                                    std::optional<int32_t> excludeId = std::nullopt) const;

  // Changes. Nothing changes on a failure.
  // The failures of AddClub, UpdateClub and AddOrUpdateClub.
  static constexpr int kClubNameTaken = -1;
  static constexpr int kClubNoSuchId = -2;  // updating: unknown id; adding: no id or full
  // 1 (the new id in newId when given); kClubNameTaken the name is in use; kClubNoSuchId no id
  // can be made or the registry is full. The new club has status 1 and zero counts.
  int AddClub(const std::string& name, int32_t regionId, int32_t nationCode, int32_t provinceCode,
              int32_t* newId = nullptr);
  // 1; -1 another club has the name; -2 unknown id. Status 0 becomes 2; counts stay.
  int UpdateClub(const std::string& name, int32_t regionId, int32_t nationCode, int32_t id,
                 int32_t provinceCode);
  // A nation other than "IT" (0x5449) clears region and province first; a negative id adds the
  // club, any other id updates it; the result of AddClub or UpdateClub.
  int AddOrUpdateClub(const std::string& name, int32_t regionId, int32_t nationCode, int32_t id,
                      int32_t provinceCode);
  // 1, or -1 for an unknown id.
  int RemoveClub(int32_t id);
  // Appends the id of every club whose status matches the mask (status 0 -> bit 1, 1 -> bit 2,
  // 2 -> bit 4, any other -> bit 8); the list's size afterwards.
  int ListIdsByStatus(int mask, std::vector<int32_t>* list) const;
  // 0 keeps everything (result 0); otherwise removes every club of another region and returns
  // how many were removed.
  int KeepRegion(int32_t regionId);
  // Recounts players, men and women of every club from the members' club ids and sex codes.
  void CountPlayers(const std::vector<CMember*>& members);
  // Gives clubs of unknown region the region of their members: 1, or 0 with the error text set
  // when a club's members and the club disagree.
  int CheckRegions(const std::vector<CMember*>& members);
  // Settles the kind from the clubs: false when Italian and foreign clubs are mixed (the kind
  // then stays as the first club set it); true otherwise (kind 0 for an empty registry).
  bool DetectType();
  // No club (flag true) or at most one club (flag false).
  bool IsNearlyEmpty(bool flag) const;
  // The id of the club with that name when there is one; otherwise a free id with top byte
  // 0x40..0x7F and the region in the third byte, or -1 after 1000 taken candidates (or without
  // the random generator). name may be null.
  int32_t MakeClubId(const char* name, int32_t regionId, int32_t nationCode) const;

  // "?!" for an unknown id; a nation above 1: its letters ("?!?" when they cannot be formed);
  // otherwise the region's name (code form: its three-letter code), " (", the province, ")".
  std::string GetLocationText(int clubId, bool codeForm) const override;
  // The club's name, ", " and its location text in long form.
  std::string GetNameAndLocation(int32_t id) const;
  // 0 outside the bounding box of the territory; 1 inside the territory outlines, -1 outside.
  int CheckCoordinates(double latitude, double longitude) const;

  // Inserts copies of the other registry's clubs whose ids are missing here; ids present with
  // another name, province or region, and clubs that no longer fit, are appended to conflicts.
  // -1 when the conflict list is not empty afterwards, else the number inserted.
  int MergeFrom(const CSocieta& other, std::vector<int32_t>* conflicts);

  // The record "SCHD". Writing: 1, or 0 when a write failed. Reading: 1, or 0 for a wrong tag,
  // a bad club count, a failed read or a damaged chunk list; the registry changes only on
  // success. The format version is not consulted.
  int WriteSection(CMyFile& stream) const;
  int ReadSection(CMyFile& stream, int32_t formatVersion);
  // Takes over the record of a registry that ReadSection filled: afterwards this registry is
  // what reading the section that registry would write gives; other is left empty.
  void TakeSection(CSocieta&& other);

  // Object, name, type, club count, fingerprint, time stamp, source and, for withNotes > 0,
  // the notes. The number of lines appended.
  int GetInfo(CPropertyList* list, int withNotes) const override;

  // The ASCII clubs import (CAsciiParser::ParseFile on a registry adds the file's clubs).
  int OnOpen(const char* path) override;
  int ProcessLine(char* line) override;
  int OnComplete(int code, const char* path) override;

  // Fields.
  int GetKind() const { return kind_; }
  void SetKind(int kind) { kind_ = kind; }
  const std::string& GetErrorText() const { return errorText_; }
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  const std::string& GetNotes() const { return notes_; }
  void SetNotes(const std::string& notes) { notes_ = notes; }
  int32_t GetProvenance() const { return provenance_; }
  void SetProvenance(int32_t code) { provenance_ = code; }
  uint32_t GetFingerprint() const { return fingerprint_; }
  const std::string& GetSource() const { return source_; }
  const LocalTime& GetTimeStamp() const { return timeStamp_; }
  void SetTimeStamp(const LocalTime& stamp) { timeStamp_ = stamp; }

 private:
  // Formats the error text (printf-like; the text grows as needed) and returns -1.
  int Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int ProcessForeignClub(int line, int32_t id, const std::string& name, const std::string& nation);
  int ProcessItalianClub(int line, int32_t id, const std::string& name,
                         const std::vector<std::string>& fields, int32_t regionId,
                         const std::string& place);
  // The stored record of an imported club: the existing one, or a new one; null when the
  // registry is full.
  CSocRecord* ImportRecord(int32_t id);
  void RunFingerprint(const std::string& name, int32_t id);

  std::string notes_;
  uint32_t fingerprint_ = 0xFFFFFFFFu;
  std::string name_;
  int32_t provenance_ = 0;
  std::string source_;
  LocalTime timeStamp_{};
  int kind_ = kKindUnknown;
  std::string errorText_;
  ClubMap clubs_;
  struct Territory;  // the territory check, built with its outlines
  std::unique_ptr<Territory> territory_;
};

}  // namespace qorn
