// Score sheets: the record behind one printed sheet (a frozen copy of a match with the texts the
// sheet shows and the match's place in its phase), its stored form "RFHD", the archive of records
// that a competition keeps, and the position of a match in its phase with its short round code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/match.h"

namespace qorn {

class CMatchRecordArchive;
class CMyFile;

// Position kinds of a score-sheet record.
inline constexpr int32_t kSheetPositionGroup = 0;
inline constexpr int32_t kSheetPositionKnockout = 1;
inline constexpr int32_t kSheetPositionTopAB = 171;  // 4, 8 and 12 are the other Top X stages

// Blank marks.
inline constexpr uint8_t kSheetNormal = 0;
inline constexpr uint8_t kSheetBlank = 1;      // an empty form
inline constexpr uint8_t kSheetUndecided = 2;  // printed without a result

// Numbers of blank sheets lie in this range (two 15-bit draws: high * 256 + low + 1000000).
inline constexpr int32_t kBlankSheetFirstNumber = 1000000;
inline constexpr int32_t kBlankSheetLastNumber = 1000000 + 32767 * 256 + 32767;

class CRefertinoRecord {
 public:
  // An empty record to read a stored one into: match number 0, no position (-1, -1, -1), blank
  // mark 0, list flag 1. Draws nothing from the random generator.
  CRefertinoRecord();
  // A record of match at the given position. With a match, its fields are copied (participant
  // pointers left null), the side, bib and winner texts are filled from its participants, and a
  // match below status 3 gets blank mark 2. Without a match the record is a blank sheet whose
  // number is drawn from the blank range, never one already in archive (may be null).
  CRefertinoRecord(const CTMatch* match, int32_t positionKind, int32_t groupOrLevel,
                   int32_t position, const CMatchRecordArchive* archive = nullptr);

  // A number of the blank range that archive (may be null) does not hold yet.
  static int32_t DrawBlankNumber(const CMatchRecordArchive* archive);

  // The frozen match; its participant pointers are null.
  const CTMatch& GetMatch() const { return m_match; }
  CTMatch& Match() { return m_match; }
  int32_t GetMatchNumber() const { return m_match.GetNumber(); }

  // 0 normal, 1 blank form, 2 undecided when built.
  uint8_t GetBlankMark() const { return m_blankMark; }
  void SetBlankMark(uint8_t mark) { m_blankMark = mark; }
  // Selected for printing.
  bool GetListFlag() const { return m_listFlag != 0; }
  void SetListFlag(bool on) { m_listFlag = on ? 1 : 0; }

  int32_t GetPositionKind() const { return m_positionKind; }
  int32_t GetGroupOrLevel() const { return m_groupOrLevel; }
  int32_t GetPosition() const { return m_position; }
  void SetPosition(int32_t kind, int32_t groupOrLevel, int32_t position) {
    m_positionKind = kind;
    m_groupOrLevel = groupOrLevel;
    m_position = position;
  }

  // Texts of side 0 and 1 (a bad side reads empty and sets nothing).
  const std::string& GetSideText(int side) const;
  void SetSideText(int side, const std::string& text);
  const std::string& GetSideBib(int side) const;
  void SetSideBib(int side, const std::string& text);
  const std::string& GetSideSecondBib(int side) const;
  void SetSideSecondBib(int side, const std::string& text);

  const std::string& GetRefereeText() const { return m_refereeText; }
  void SetRefereeText(const std::string& text) { m_refereeText = text; }
  const std::string& GetPhaseText() const { return m_phaseText; }
  void SetPhaseText(const std::string& text) { m_phaseText = text; }
  const std::string& GetFurtherText() const { return m_furtherText; }
  void SetFurtherText(const std::string& text) { m_furtherText = text; }
  const std::string& GetTimeText() const { return m_timeText; }
  void SetTimeText(const std::string& text) { m_timeText = text; }
  const std::string& GetWinnerText() const { return m_winnerText; }
  void SetWinnerText(const std::string& text) { m_winnerText = text; }

  // A participant is a pair.
  bool GetPairFlag() const { return m_pairFlag != 0; }
  void SetPairFlag(bool on) { m_pairFlag = on ? 1 : 0; }
  uint8_t GetExtraMark() const { return m_extraMark; }
  void SetExtraMark(uint8_t mark) { m_extraMark = mark; }

  // The two team texts (index 0 and 1) and whether SetTeamTexts gave them.
  void SetTeamTexts(const std::string& text1, const std::string& text2);
  bool HasTeamTexts() const { return m_teamTextsPresent != 0; }
  const std::string& GetTeamText(int index) const;

  // "Gir.#%d, P.%d", "Elim. L%d, P%d", "Top %d L%d, P%d", "Top AB R%d, P%d, SP%d" (level + 1,
  // position + 1, the match's group position as stored), else "Vuoto" for a blank mark other than
  // 0 and "Pers." otherwise. Numbers are shown 1-based.
  std::string GetPositionText() const;

  // By match number, ascending.
  bool operator<(const CRefertinoRecord& other) const {
    return GetMatchNumber() < other.GetMatchNumber();
  }

  // "RFHD" in the newest form with the match's "MCHD" at its end; 1 when every write succeeded.
  int Write(CMyFile& stream) const;
  // Reads "RFHD" of a document of format fileVersion; the match's members are resolved through
  // pool. 1 on success; 0 on failure (wrong tag, short or damaged data, a blank mark other than
  // 0 to 2, a failed "MCHD"), with this record unchanged.
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion);

 private:
  CTMatch m_match;
  uint8_t m_blankMark = kSheetNormal;
  uint8_t m_listFlag = 1;
  int32_t m_positionKind = -1;
  int32_t m_groupOrLevel = -1;
  int32_t m_position = -1;
  std::string m_sideText[2];
  std::string m_refereeText;
  std::string m_phaseText;
  std::string m_furtherText;
  std::string m_timeText;
  std::string m_winnerText;
  std::string m_sideBib[2];
  std::string m_sideSecondBib[2];
  uint8_t m_pairFlag = 0;
  uint8_t m_teamTextsPresent = 0;
  uint8_t m_extraMark = 0;
  std::string m_teamText[2];
};

// The score-sheet records of a competition, in list order, at most one per match number and at
// most kMaxRecords of them (the most a stored list may hold).
class CMatchRecordArchive {
 public:
  static constexpr int kMaxRecords = 10000;

  int Count() const { return static_cast<int>(m_records.size()); }
  bool IsEmpty() const { return m_records.empty(); }
  // i from 0 to Count() - 1; std::out_of_range otherwise. Keep the match number unique when
  // changing a record in place.
  const CRefertinoRecord& At(int i) const;
  CRefertinoRecord& At(int i);
  const std::vector<CRefertinoRecord>& Records() const { return m_records; }

  // Index of the record of that match number, or -1.
  int IndexOf(int32_t matchNumber) const;
  bool Contains(int32_t matchNumber) const { return IndexOf(matchNumber) >= 0; }

  // Appends a copy: 1; 0 when a record of the same match number is listed; -1 when the archive
  // already holds kMaxRecords records.
  int Add(const CRefertinoRecord& record);
  // False for an index outside the list.
  bool RemoveAt(int i);
  void Clear() { m_records.clear(); }
  // Orders the records by match number (records of equal numbers keep their order).
  void SortByNumber();

  // Stored form inside the competition's record: int32 count, then count "RFHD" records.
  // 1 when every write succeeded.
  int Write(CMyFile& stream) const;
  // A count of 0 or less means no records; above kMaxRecords, or a record that cannot be read,
  // fails (0) and leaves the archive as it was. 1 on success, the archive then holds exactly
  // the records read.
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion);

 private:
  std::vector<CRefertinoRecord> m_records;
};

// The place of a match in its phase, filled by the format's match describer; the four numbers
// are -1 while unknown.
struct CMatchPosition {
  std::string title;
  int32_t phaseKind = -1;       // 1 groups, 2 knock-out, 3 Top X
  int32_t sheetOrStage = -1;    // knock-out: 0 main draw sheet, above 0 consolation; Top X: stage
  int32_t groupOrRound = -1;    // groups: group index; knock-out: round level (0 the final)
  int32_t indexOrTopKind = -1;  // knock-out: 1 for the third-place match; Top X: 4, 8, 12, 171

  // "GIR%d", "F", "3/4F", "SF", "QF", "OF", "%dF" (2 to the level), each with "-C" on a
  // consolation sheet, "TOP%X-S%d", or "UNDEF" (also for a knock-out level outside 0 to 30).
  std::string GetRoundCode() const;
};

inline std::string GetRoundCode(const CMatchPosition& position) { return position.GetRoundCode(); }

}  // namespace qorn
