// CSingoloGirone: the competition format "girone unico" (format code 1): every entrant plays in
// one round-robin group of 2 to 12, drawn once and never stepped back; the final placings are the
// group's standings. Most operations of the format interface are answered by the group. The
// format's record "SRTH" follows the base's "GSTU".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engines/round.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"

namespace qorn {

// The format code of the single group.
inline constexpr int kSingleGroupFormatCode = 1;

class CSingoloGirone : public CTournament {
 public:
  // Phase states.
  static constexpr int kNotDrawn = 0;
  static constexpr int kDrawn = 1;     // no match decided
  static constexpr int kUnderWay = 2;  // some matches decided
  static constexpr int kAllPlayed = 3;

  // Passes of the shuffle of the draw.
  static constexpr int kShufflePasses = 100;

  CSingoloGirone();
  ~CSingoloGirone() override;

  // ---- The format interface, in its order ----
  int GetInfo(CPropertyList* list, int flags) const override;
  // Plays every match of the group: 1 when the group is then complete; otherwise 0 with a
  // message ("internal implementation error" before the draw, "invalid tournamente termination"
  // when matches stay open).
  int Simulate(CSimulationMessageList* messages) override;
  // Phase 1, the member's state over the group and its deciding match, with the rows "Nome",
  // "Fase", "Girone", "Stato incontro": 1; 0 with mark -1 when the member is not in the group.
  int LocateEntrant(const CMember* member, CEntrantPosition* position) override;
  int HasGroups() override { return 0; }
  // Phase 1 and the 1-based place of the member's standings row (the rows as they stand), -1
  // when no row holds it; 1.
  int GetFinalPosition(const CMember* member, int* position, int* phase) override;
  // Appends the export line of every decided match: the number written, -1 on error.
  int ExportResults(std::string& text, CExportMatch* record) override;
  bool HasGroupPhase() override { return true; }
  bool HasKnockoutPhase() override { return false; }
  bool HasKnockoutDraw() override { return false; }
  bool HasTopXPhase() override { return false; }
  bool IsOpeningRoundDecided() override { return IsConcluded(); }
  // The group's score sheets; each record added gets group and position 0 and the phase text
  // "Girone unico, inc. %d" (its 1-based number among the records added).
  void CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                           const CMatchFilter& filter) override;
  bool IsPhaseEditable(int phase) override { return phase != 2; }
  // Drawn and every match played.
  bool IsConcluded() override;
  bool SnapshotNotifyFlags(CTourNotifyDataFolder* folder) override;
  bool CheckNotifyFolder(CTourNotifyDataFolder*) override { return false; }
  bool GetPhaseInfo(CPhaseInfo* info) override;
  // "GSTU" then "SRTH"; a failed read (0, or the base's failure) leaves the format as it was.
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) override;
  // 0, with nothing of "SRTH" written, before the draw.
  int Write(CMyFile& stream) const override;
  std::vector<CTMatch>* GetGroupMatches(int group) override;
  int GetGroupMembers(int group, std::vector<CMember*>& members) override;
  CGroupedMatches* GetGroup(int group) override;
  // The draw: 1 or 2 (the group's fixed or generated order); 0 when already drawn; -1 with
  // "invalid players number" for fewer than 2 or more than 12 entrants (nothing drawn).
  int StepForward() override;
  int GetStageState() override { return m_phaseState; }
  // A single group cannot be undone: -2 with "impossibile tornare indietro".
  int StepBack() override;
  int GetCurrentPhase() override { return 1; }
  int GetStage() override { return 0; }
  int GetGroupCount() override { return m_group ? 1 : 0; }
  int GetGroupSummary(int group, CGroupSummary* summary) override;
  int GetGroupStatus(int group) override;
  // 2 every match played, 1 some, 0 none; the phase state follows (3, 2, 1). -1 before the draw.
  int GetGroupsStatus() override;
  int HasKnockoutStarted() override { return 0; }
  int ReopenPreviousPhase() override { return -1; }
  int CanReopenPreviousPhase() override { return 0; }
  // Marks every match playable in phase 1 and the notifications assigned: the match count; -1
  // before the draw.
  int UpdateMatchStatus() override;
  int GetGroupStandings(int phase, int group, std::vector<CGroupStandingsRow>& rows) override;
  int GetFormatCode() override { return kSingleGroupFormatCode; }
  int AcceptsGroupParameter(int) override { return 1; }
  int PropagateResult(const CResultUpdate& update) override;
  double GetPhaseProgress(int phase, int* decided, int* total) override;
  int AnticipateSameClubMatches() override;
  bool SetTeamFormat(int32_t teamFormatCode) override;
  int GetGroupPlaceCount() override { return m_group ? m_group->GetSize() : 0; }
  CTMatch* GetMatch(int phase, int row, int column) override;
  int GetMatchCount(int phase, int row) override;
  bool IsFirstStageComplete() override { return IsConcluded(); }
  int IsThirdPlaceMatchEnabled() override { return 1; }
  int GetFinalPlacings(CPlacementList& placings) override;
  bool DescribeMatchPosition(const CTMatch* match, CMatchPosition* position) override;
  int SetMatchResult(const CResultUpdate& update) override;
  int CollectPhaseMatches(CPhaseMatchSet* set) override;
  CTMatch* FindMatch(CMatchQuery* query) override;
  int RecomputePhase() override;
  int CollectAbsences(const CMember* member, CAbsenceList* list) override;
  // One round set (kind 0, marked for team ties) holding the group's round. 1.
  int CreateStreamPhase(CStreamObj* parent) override;

  // ---- What the meeting-wide walk reads ----
  int RecomputeGroupStandings(int group) override;
  int GetGroupStandingCount(int group) override;
  const CGroupStandingsRow* GetGroupStandingRow(int group, int row) override;

  // ---- Own values ----
  CRound* GetRound() const { return m_group.get(); }
  uint32_t GetDrawValue() const { return m_drawValue; }
  // The merge of another computer's copy takes its draw value.
  void SetDrawValue(uint32_t value) { m_drawValue = value; }
  int32_t GetTeamFormat() const { return m_teamFormat; }

 private:
  // The group when drawn and i is 0, else none.
  CRound* GroupAt(int i) const { return i == 0 ? m_group.get() : nullptr; }

  uint32_t m_drawValue = 0;
  int32_t m_teamFormat = 0;
  int32_t m_phaseState = kNotDrawn;
  std::unique_ptr<CRound> m_group;
};

// The group's standings rows in standing order, as the format base collects them: the group
// counts its results and computes its standings (a negative answer is returned), then every row
// is copied; 1.
int CollectGroupRows(CRound& group, std::vector<CGroupStandingsRow>& rows);
// What the formats with groups answer the meeting-wide walk of one group (none: no such group):
// the group counts its results and recomputes its standings (-1 without a group, else the
// negative answer of the count or the standings' answer); its number of standing rows (0 without
// a group); its row (none without a group or out of range).
int RecomputeRoundStandings(CRound* group);
int RoundStandingCount(const CRound* group);
const CGroupStandingsRow* RoundStandingRow(const CRound* group, int row);
// The group's summary for the walk: 0 without a group or summary, else 1.
int RoundGroupSummary(const CRound* group, CGroupSummary* summary);

// The single group's entry of the format factory: creates CSingoloGirone, takes 2 to 12
// entrants, no flexible groups, name "girone unico".
CTournamentFactory::CFormatEntry MakeSingleGroupFormatEntry();

}  // namespace qorn
