// The club ranking: every club's total of the points its players earn with their final placings
// in the meeting's concluded singles and doubles competitions, read from the current score
// table. One walk of the meeting (CDataExtractor) fills the club map, each player's points per
// competition, the ranked club rows and, per counted competition, the credited players. Points are
// tenths of a point throughout.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/data_extractor.h"
#include "model/info_obj.h"
#include "rankings/score_tables.h"

namespace qorn {

class CSocieta;

// The placing of a player not yet booked in a competition.
inline constexpr int kClubRankingNoPlacing = 999999;
// Competition columns of a club or player table of the printed ranking.
inline constexpr int kClubRankingMaxColumns = 20;
// Extract's result when the walk found the results inconsistent (GetInternalError tells how);
// no ranking is made then.
inline constexpr int kClubRankingInternalError = -7;

class CClassificaSocieta : public CDataExtractor, public CInfoObj {
 public:
  // One player in one competition.
  struct CPlacingRecord {
    CMember* entry = nullptr;             // what was entered: the player, or his pair or team
    int placing = kClubRankingNoPlacing;  // best 0-based placing
    int points = 0;                       // tenths
  };
  struct CClubRow {
    int clubId = 0;
    int band = 0;
    int points = 0;  // tenths
    int rank = -1;   // 1-based once ranked
  };
  // A player's total and his points per competition, in booking order.
  struct CPlayerTotal {
    int points = 0;
    std::vector<std::pair<CGara*, int>> garaPoints;
  };
  // A credited person with his record.
  using CCreditedRecord = std::pair<CMember*, CPlacingRecord>;
  // One counted competition and its records, points descending, then placing ascending.
  struct CDetail {
    CGara* gara = nullptr;
    std::vector<CCreditedRecord> records;
  };

  using CPlayerRecords = std::map<CMember*, CPlacingRecord>;  // person -> record
  using CGaraRecords = std::map<CGara*, CPlayerRecords>;      // competition -> persons
  using CClubMap = std::map<int, CGaraRecords>;               // club id -> competitions
  using CPlayerMap = std::map<CMember*, CPlayerTotal>;
  using CMemberSet = std::set<CMember*>;

  // The options of the printed report (profile section "PDF_Settings").
  struct CPreferences {
    bool includeClubs = true;         // CPS_SocCheck
    bool includePlayers = true;       // CPS_MembCheck
    int playerSort = 1;               // CPS_MemberSortBy: 0 name .. 4 region
    int clubSort = 1;                 // CPS_SocSortBy: 0 code, 1 name, 2 points
    int playersPerCompetition = 4;    // CPS_PPGara2List
    bool includeCompetitions = true;  // CPS_ShowPPGara
    int Load();
    int Save() const;
  };

  // clubs: the clubs registry, borrowed. Reads the list sort column from the profile.
  explicit CClassificaSocieta(CSocieta* clubs);
  // Writes the list sort column back to the profile.
  ~CClassificaSocieta() override;

  // Empties the results and the meeting-wide absentees, zeroes the counters.
  void Reset();
  bool SelectScoreTable(int index) { return m_scoreTables.SetCurrent(index); }

  // 0 (every band) .. 19; a band equals the type group of its competitions.
  int GetBand() const { return m_band; }
  void SetBand(int band) { m_band = band; }
  // Set: a player absent or disqualified anywhere in the meeting earns nothing anywhere.
  bool GetGlobalAbsences() const { return m_globalAbsences; }
  void SetGlobalAbsences(bool on) { m_globalAbsences = on; }
  // The club list's sort column (profile value "CSColumnOrder").
  int GetListSortColumn() const { return m_listSortColumn; }
  void SetListSortColumn(int column) { m_listSortColumn = column; }
  int GetMaxColumns() const { return m_maxColumns; }

  // ---- Results ----
  const CClubMap& GetClubMap() const { return m_clubMap; }
  const CPlayerMap& GetPlayerMap() const { return m_playerMap; }
  const std::vector<CClubRow>& GetClubRows() const { return m_clubRows; }
  const std::vector<CDetail>& GetDetails() const { return m_details; }
  int GetWalkedCount() const { return m_walked; }
  int GetCountedCount() const { return m_counted; }
  int GetNotConcludedCount() const { return m_notConcluded; }
  int GetRefusedCount() const { return m_refused; }
  int GetNotValidCount() const { return m_notValid; }
  const CMemberSet& GetMeetingAbsentees() const { return m_meetingAbsentees; }
  // Empty unless the last walk ended with kClubRankingInternalError.
  const std::string& GetInternalError() const { return m_internalError; }

  CScoreTables& GetScoreTables() { return m_scoreTables; }
  const CScoreTables& GetScoreTables() const { return m_scoreTables; }
  CPreferences& GetPreferences() { return m_preferences; }
  const CPreferences& GetPreferences() const { return m_preferences; }
  CSocieta* GetClubs() const { return m_clubs; }
  const std::string& GetLastError() const { return m_lastError; }
  void SetLastError(const std::string& text) { m_lastError = text; }

  // Sum of the points of every record of a club.
  static int GetClubTotal(const CGaraRecords& club);
  // Whole points of a total, tenths dropped ("%d").
  static std::string FormatPoints(int tenths);
  // Whole points; a value ending in half a point with the one-half sign; else rounded.
  static std::string FormatCellPoints(int tenths);
  // Paralympic type group (19 or 22) played as groups then knock-out.
  static bool IsParalympicGroupsAndKnockout(const CGara* gara);

  // ---- Outputs (the printed report, the CSV and the details text) ----
  // 1 written; kClubRankingPdfPartial (club_ranking_outputs.h) written with parts missing, one
  // reason a line in GetLastError; 0 nothing written, the reason in GetLastError.
  int RenderPdf(const std::string& path);
  // 1 written; -1 when the file cannot be written.
  int ExportCsv(const std::string& path);
  // 1 written; 0 when the file cannot be written.
  int ExportDetails(const std::string& path);

  // The five property lines of the counters.
  int GetInfo(CPropertyList* list, int flags) const override;

  // ---- The walk ----
  int EnterMeeting(CManifestazione* meeting) override;
  int LeaveMeeting(CManifestazione* meeting) override;
  int FilterGara(CGara* gara) override;
  int LeaveGara(CGara* gara) override;
  int VisitGroupStanding(int position, const CGroupStandingsRow* row) override;
  int EnterTreeTable(CTreeTable* sheet) override;
  int VisitTreeNode(int round, int index, CGTree* node) override;
  int LeaveTreeTable(CTreeTable* sheet) override;
  int EnterLastTopXStage(CGroupedMatches* stage) override;

  // Books the points of 0-based placing k for the member (each component of a pair or team) in
  // the competition being walked: stored placing k + offset; with accumulate the points add up,
  // else a player keeps his best placing. 1.
  int AddPlacingPoints(int placing, CMember* member, int offset, bool accumulate);
  // Entered in the competition being walked with a clean entry (flag word 0).
  bool IsCountedEntry(CMember* member) const;
  // In the meeting-wide absentees with global absences, else in the competition's.
  bool IsExcluded(CMember* member) const;
  // Adds the absent or disqualified members of the meeting (of one competition when gara is not
  // null) to the set, pairs and teams replaced by their components.
  void CollectAbsentees(CMemberSet* set, CGara* gara) const;

 private:
  void EndCompetition(CGara* gara);
  bool Fail(const std::string& text);

  CSocieta* m_clubs;
  CScoreTables m_scoreTables;
  int m_band = 0;
  bool m_globalAbsences = true;
  int m_listSortColumn = 1;
  int m_maxColumns = kClubRankingMaxColumns;
  int m_walked = 0;
  int m_counted = 0;
  int m_notConcluded = 0;
  int m_refused = 0;
  int m_notValid = 0;
  std::string m_lastError;
  std::string m_internalError;
  CPreferences m_preferences;

  // The competition being walked.
  CPlayerRecords m_garaRecords;
  CMemberSet m_garaAbsentees;
  CMemberSet m_paralympicPending;
  bool m_garaCounted = false;
  // Absentees of the whole meeting, and the union of the competitions' sets.
  CMemberSet m_meetingAbsentees;
  CMemberSet m_unionAbsentees;

  CClubMap m_clubMap;
  CPlayerMap m_playerMap;
  std::vector<CClubRow> m_clubRows;
  std::vector<CDetail> m_details;
};

}  // namespace qorn
