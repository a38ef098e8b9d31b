// A competition format for the tests of the format base and the factory: it answers every
// operation that the base leaves to the formats with a fixed value and keeps everything else
// of the base.
#pragma once

#include <string>
#include <vector>

#include "model/tournament.h"

namespace qorn::test {

// The fixed answers describe a format with a group phase and no knockout that is neither decided
// nor concluded and has no groups or matches. Tests can vary the code, given once at construction,
// and the public phase.
class FakeTournament : public CTournament {
 public:
  explicit FakeTournament(int formatCode = 1) : formatCode_(formatCode) {}

  // What GetCurrentPhase answers.
  int phase = 0;

  // Writes the code into the list, so a test can tell from the properties which registered format
  // made the object.
  int GetInfo(CPropertyList* list, int) const override {
    AddInfoLine(list, "fake", std::to_string(formatCode_));
    return 1;
  }
  int LocateEntrant(const CMember*, CEntrantPosition*) override { return 0; }
  // Answers -1 without writing through the pointers, so a caller must not read the positions after
  // it.
  int GetFinalPosition(const CMember*, int*, int*) override { return -1; }
  int ExportResults(std::string&, CExportMatch*) override { return 0; }
  bool HasGroupPhase() override { return true; }
  bool HasKnockoutPhase() override { return false; }
  bool HasKnockoutDraw() override { return false; }
  bool HasTopXPhase() override { return false; }
  bool IsOpeningRoundDecided() override { return false; }
  void CollectMatchRecords(std::vector<CRefertinoRecord>&, const CMatchFilter&) override {}
  bool IsConcluded() override { return false; }
  bool SnapshotNotifyFlags(CTourNotifyDataFolder*) override { return false; }
  bool CheckNotifyFolder(CTourNotifyDataFolder*) override { return false; }
  bool GetPhaseInfo(CPhaseInfo*) override { return false; }
  int StepForward() override { return 0; }
  // Sets an error text along with its negative answer, which lets a test follow the text to
  // whoever reports it.
  int StepBack() override {
    SetErrorText("impossibile tornare indietro");
    return -2;
  }
  int GetCurrentPhase() override { return phase; }
  int GetStage() override { return 0; }
  int GetGroupCount() override { return 0; }
  int HasKnockoutStarted() override { return 0; }
  // Answers 2 although CanReopenPreviousPhase answers 0: the fixed values do not depend on each
  // other.
  int ReopenPreviousPhase() override { return 2; }
  int CanReopenPreviousPhase() override { return 0; }
  int UpdateMatchStatus() override { return 0; }
  int GetGroupStandings(int, int, std::vector<CGroupStandingsRow>&) override { return -1; }
  int AcceptsGroupParameter(int) override { return 1; }
  int PropagateResult(const CResultUpdate&) override { return 1; }
  // The negative value means no progress is known; the two counters are left unwritten.
  double GetPhaseProgress(int, int*, int*) override { return -1.0; }
  // Null for whatever position is asked, in line with the match count of 0.
  CTMatch* GetMatch(int, int, int) override { return nullptr; }
  int GetMatchCount(int, int) override { return 0; }
  bool IsFirstStageComplete() override { return false; }
  int IsThirdPlaceMatchEnabled() override { return 1; }
  int GetFinalPlacings(CPlacementList&) override { return -1; }
  bool DescribeMatchPosition(const CTMatch*, CMatchPosition*) override { return false; }
  // Hands the update on and returns the answer it gets, unlike the constant answers around it, so
  // a result given to the fake does reach the live score code.
  int SetMatchResult(const CResultUpdate& update) override { return ApplyLiveScoreUpdate(update); }
  int CollectPhaseMatches(CPhaseMatchSet*) override { return 0; }
  CTMatch* FindMatch(CMatchQuery*) override { return nullptr; }
  int CollectAbsences(const CMember*, CAbsenceList*) override { return 0; }

  // The code this fake stands for, as a concrete format answers GetFormatCode.
  int FakeCode() const { return formatCode_; }

 private:
  int formatCode_;
};

}  // namespace qorn::test
