// The player database: the federation's players from which the entrants of a meeting are taken,
// its header record "DBHD", its description, the rating update from a newer database, the
// absorption of another database's players, and the import of the federation's ASCII player form.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "database/provenance.h"
#include "foundation/ascii_parser.h"
#include "model/info_obj.h"
#include "model/member_ref.h"
#include "platform/clock.h"

namespace qorn {

class CMember;
class CMyFile;
class CSocieta;

// Result codes of CDataBase::ReadHeader.
inline constexpr int kHeaderBadTag = -1;   // the tag is not "DBHD" (or cannot be read)
inline constexpr int kHeaderDamaged = -2;  // a field or the chunk list cannot be read

class CDataBase : public CAsciiParser, public CInfoObj {
 public:
  static constexpr int kLineBufferSize = 65536;
  static constexpr int kImportFieldCount = 14;

  CDataBase();
  // Releases every member once.
  ~CDataBase() override;

  // --- Members -------------------------------------------------------------------------------
  // Appends the member with the handle's reference (an empty handle adds nothing).
  void AddMember(CMemberRef member);
  // Appends the members in their order with their references; members becomes empty (an empty
  // database takes the list itself). On a failure of memory nothing changes.
  void AppendMembers(CMemberRefList&& members);
  // Room for n more members, so that adding many grows the list once.
  void ReserveMembers(size_t n) { members_.Reserve(members_.Size() + n); }
  // Removes the first occurrence, keeping the order of the others, and hands its reference back;
  // an empty handle when the member is not in the list.
  CMemberRef RemoveMember(const CMember* member);
  int MemberCount() const { return static_cast<int>(members_.Size()); }
  CMember* MemberAt(int index) const;
  const std::vector<CMember*>& Members() const { return members_.Members(); }
  // Index of the first member with that card number, -1 when none.
  int FindByCardNumber(int32_t cardNumber) const;
  // False when the member's card number is not 0 and some member here (itself included) has it.
  bool IsCardNumberFree(const CMember* member) const;
  // 0 empty; 1 every member has a club region other than 0; 2 every member has region 0;
  // -1 both kinds occur.
  int GetCoverage() const;
  // Clears the note of every single player; the number of players that had one.
  int ClearNotes();
  // Appends every member whose origin matches the mask (origin 0 -> bit 1, 1 -> bit 2,
  // 2 -> bit 4, any other -> bit 8), in list order; the list's size afterwards.
  int ListByOrigin(int mask, std::vector<CMember*>& list) const;

  // --- Clubs ---------------------------------------------------------------------------------
  // Copies the data of the member's club into it (name, region or nation, province).
  void LinkClub(CSocieta& clubs, CMember* member) const;
  // LinkClub for every member in list order; 1.
  int LinkClubs(CSocieta& clubs) const;

  // --- Stored header "DBHD" -------------------------------------------------------------------
  // 1 when every field was written, 0 when a write failed.
  int WriteHeader(CMyFile& stream) const;
  // 1; kHeaderBadTag or kHeaderDamaged with the database and ActiveRegionIndex unchanged. A
  // region index outside 0..RegionCount() counts as damaged. The format version is not consulted.
  // Errors raised by the stream (CStoredDataError) pass through, also with nothing changed.
  int ReadHeader(CMyFile& stream, int32_t version);

  // --- Description, dumps and updates ---------------------------------------------------------
  // "Oggetto", "Nome", "Provenienza", "Copertura", "n.giocatori", "Impronta", "Marca temporale",
  // "Sorgente" and, with withNotes above 0, "Note". 1.
  int GetInfo(CPropertyList* list, int withNotes) const override;
  // Writes one line per member: its key text (keyForm) or its full display name and nationality.
  // 1, or 0 when the file cannot be written (an old file then stays as it was).
  int DumpText(const std::string& path, bool keyForm) const;
  // Takes the ranking points of the players of newer with the same player id; the number of
  // members updated. With log, every update and a summary line go to the process log (level 3).
  int Merge(const CDataBase& newer, bool log);
  // Makes every player of other known here (see the implementation); the number added, -1 when
  // this database has two members with the same key text, -2 when no member can be made.
  int AbsorbMembers(CDataBase& other);
  // Links the members at equal positions while they hold the same data; true when the sizes are
  // equal and every pair matched.
  bool LinkPairwise(CDataBase& other);

  // --- ASCII player import (CAsciiParser hooks) -----------------------------------------------
  int OnOpen(const char* path) override;
  int ProcessLine(char* line) override;
  // The code unchanged; prints nothing.
  int OnComplete(int code, const char* path) override;
  // The message of the last refused import line.
  const std::string& GetErrorText() const { return errorText_; }

  // --- Fields ----------------------------------------------------------------------------------
  bool GetTakeRegionFromFile() const { return takeRegionFromFile_; }
  void SetTakeRegionFromFile(bool take) { takeRegionFromFile_ = take; }
  const std::string& GetNotes() const { return notes_; }
  void SetNotes(const std::string& notes) { notes_ = notes; }
  uint32_t GetFingerprint() const { return fingerprint_; }
  void SetFingerprint(uint32_t value) { fingerprint_ = value; }
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int32_t GetProvenance() const { return provenance_; }
  void SetProvenance(int32_t code) { provenance_ = code; }
  int32_t GetRegionIndex() const { return regionIndex_; }
  void SetRegionIndex(int32_t index) { regionIndex_ = index; }
  const std::string& GetSource() const { return source_; }
  void SetSource(const std::string& source) { source_ = source; }
  const LocalTime& GetTimeStamp() const { return timeStamp_; }
  void SetTimeStamp(const LocalTime& stamp) { timeStamp_ = stamp; }

 private:
  // Fails the current import line: the message goes to the error text, the result is -1.
  int RefuseLine(std::string message);

  bool takeRegionFromFile_ = true;
  std::string notes_;
  uint32_t fingerprint_ = 0xFFFFFFFFu;
  std::string name_ = "Database personalizzato";
  int32_t provenance_ = kProvenanceLocal;
  int32_t regionIndex_ = 0;
  std::string source_ = "<utente locale>";
  LocalTime timeStamp_{};
  std::unordered_set<int32_t> importedIds_;  // player ids accepted by the ASCII import
  std::string errorText_;
  CMemberRefList members_;
};

// Import helpers. A number from 1 to 6 gives the category at that place of the ranking order,
// anything else 0.
int CategoryFromText(const char* text);
// The sector choice of a letter ("0", "B", "C", "D", "E", "P", "T" -> 0..6, blanks around and
// case ignored); -1 for anything else.
int SectorFromLetter(const char* text);
// False when the text holds two blank characters in a row.
bool IsCleanName(const std::string& text);

// The birth-date limits of the ASCII import are the 1st of January 1900 and the local date at
// which the first player database of the process was made. Forgets that date, so that the next
// database takes it again.
void ResetPlayerImportDateLimits();
// The latest birth date (day number) a player of the database may have: that local date.
int LatestPlayerBirthDay();

}  // namespace qorn
