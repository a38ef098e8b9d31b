// CElimDiretta: the competition format "eliminatoria diretta" (format code 2). The entrants go
// straight into one draw sheet of up to 1024 places, seeded by their order in the entrant list,
// the others spread by the placement search; the competition is one knock-out with an optional
// match for third place. The draw is made once and never stepped back. Places of seeds above the
// entrant count stay empty: their opponents go on by walkover when the status is refreshed.
//
// The record "EDTH" follows the base's "GSTU".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engines/elim_base.h"
#include "model/tournament_factory.h"

namespace qorn {

// The format code of the straight knock-out.
inline constexpr int kStraightKnockoutFormatCode = 2;
// The document version from which "EDTH" stores the sheet count.
inline constexpr int32_t kElimDirettaSheetCountVersion = 0x40023;

class CElimDiretta : public CElimBase {
 public:
  CElimDiretta();
  ~CElimDiretta() override;

  // ---- The format interface, in its order ----
  // Where the member stands in the knock-out (CElimBase::DescribePlayer).
  int LocateEntrant(const CMember* member, CEntrantPosition* position) override;
  // -1 unless concluded; else phase 2 and the member's placing band on sheet 0: 1.
  int GetFinalPosition(const CMember* member, int* position, int* phase) override;
  // The export line of every decided match of sheet 0: the number written; -1 on error.
  int ExportResults(std::string& text, CExportMatch* record) override;
  bool HasGroupPhase() override { return false; }
  bool HasKnockoutPhase() override { return true; }
  bool HasTopXPhase() override { return false; }
  bool IsPhaseEditable(int phase) override { return phase != 1; }
  bool IsConcluded() override { return IsFinished(); }
  // Phase 2: the knock-out's folder with its sheets; false in any other phase.
  bool SnapshotNotifyFlags(CTourNotifyDataFolder* folder) override;
  bool CheckNotifyFolder(CTourNotifyDataFolder*) override { return false; }
  // Phase 2; state 3 when sheet 0 is finished, else 2; the sheet's seed count, requested size and
  // entrants placed. False without sheet 0.
  bool GetPhaseInfo(CPhaseInfo* info) override;
  // "GSTU" then "EDTH" (with the sheet when built). A failed read leaves the format as it was:
  // 0, or the base's or the sheet's failure.
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) override;
  // 1; 0 when a write failed, or when the entrant count gives a draw size that a read would
  // refuse (nothing of the record is written then).
  int Write(CMyFile& stream) const override;
  // Makes the draw: 1 done; 0 already built; -1 failed (the format stays not built, its sheet
  // without a tree).
  int StepForward() override;
  // There is no step back: 0.
  int StepBack() override { return 0; }
  int GetCurrentPhase() override { return 2; }
  int GetStage() override { return 0; }
  int GetGroupCount() override { return -1; }
  int CanCreateNextPhaseDraw() override { return 0; }
  int HasKnockoutStarted() override { return 1; }
  // Nothing to reopen: 2.
  int ReopenPreviousPhase() override { return 2; }
  // Sheet 0 untouched.
  int CanReopenPreviousPhase() override;
  int GetFormatCode() override { return kStraightKnockoutFormatCode; }
  int GetProgressBarStyle() override { return 1; }
  int GetKnockoutPhaseNumber() override { return 1; }
  int AcceptsGroupParameter(int) override { return 0; }
  // Sheet 0's team-match format (kept for a sheet made later); true.
  bool SetTeamFormat(int32_t teamFormatCode) override;
  int IsFirstDrawMade() override { return 1; }
  // Phase 2: the match at (round, index) of sheet 0.
  CTMatch* GetMatch(int phase, int row, int column) override;
  // Phase 2: the number of matches of a played round of sheet 0.
  int GetMatchCount(int phase, int row) override;
  // Sheet 0 has its rounds and no match of its first round is still waiting to be played.
  bool IsFirstStageComplete() override;
  // The set's phase is the current one: -1 unless 2; else the knock-out's matches, 1.
  int CollectPhaseMatches(CPhaseMatchSet* set) override;
  CTMatch* FindMatch(CMatchQuery* query) override;
  // The absence code of sheet 0 with the value 2: true (1) when above 0.
  int CollectAbsences(const CMember* member, CAbsenceList* list) override;

  // ---- Own values ----
  bool IsBuilt() const { return m_built != 0; }
  uint32_t GetDrawId() const { return m_drawId; }
  // The merge of another computer's copy takes its built flag and draw id.
  void TakeDrawState(bool built, uint32_t drawId) {
    m_built = built ? 1 : 0;
    m_drawId = drawId;
  }
  // The draw size of an entrant count: rounded up to an even number.
  static int DrawSizeFor(int entrants) { return 2 * ((entrants + 1) / 2); }

 private:
  // Builds sheet 0 for the entrants and places them: 1, or 0 when a step failed.
  int BuildDraw();

  uint32_t m_drawId = 0;
  int32_t m_built = 0;
  int32_t m_teamFormat = 0;
};

// The straight knock-out's entry of the format factory: creates CElimDiretta with one draw sheet,
// takes 2 to 1024 entrants, no flexible groups, name "eliminatoria diretta".
CTournamentFactory::CFormatEntry MakeStraightKnockoutFormatEntry();

}  // namespace qorn
