// CDataExtractor: the walker over a whole meeting. It visits the competitions, their entries
// (with the members of pairs and teams) and each competition's phase object with its groups,
// knock-out draw sheets and Top X stages down to every match, calling a virtual hook at every
// step. Every hook has a default that lets the walk go on, so a subclass overrides only what it
// needs.
//
// Result rules: a hook result of 1 or more means "continue". Unless a step says otherwise, a
// result below 1 stops the walk and becomes the result of every level above it; a missing
// competition, phase object, group, sheet or Top X play gives -1. The exceptions:
//   - FilterGara below 1 skips that competition, EnterPhase below 1 skips the phase, EnterGroups,
//     EnterElimination and EnterTopXPhase below 1 skip their part of the phase, EnterTreeTable
//     at or below 0 skips that sheet; the walk goes on in every case;
//   - FilterEntry 0 skips that entry; a negative result stops the walk;
//   - a group walk that ends with 0 ends that group only and the next group is walked; a
//     negative result of a group walk stops the whole walk and is returned.
// Results are passed up unchanged, so a subclass can return its own negative codes through
// Extract.
//
// The groups, sheets and Top X stages are reached through the virtual operations of the format
// base (CTournament), which each format answers for its own structures; the engine types are
// only handed on to the hooks.
#pragma once

#include <cstdint>

namespace qorn {

class CElimBase;
class CGara;
class CGroupedMatches;
class CGTree;
class CManifestazione;
class CMember;
class CTMatch;
class CTopXInterface;
class CTournament;
class CTreeTable;
struct CGroupStandingsRow;
struct CSheetWalkLayout;

class CDataExtractor {
 public:
  // What is being walked (GetPhaseKind).
  static constexpr int kWalkingNothing = -1;
  static constexpr int kWalkingEntries = 0;
  static constexpr int kWalkingGroups = 1;
  static constexpr int kWalkingKnockout = 2;
  static constexpr int kWalkingTopX = 3;

  // Bound to no meeting, nothing being walked.
  CDataExtractor() = default;
  CDataExtractor(const CDataExtractor&) = delete;
  CDataExtractor& operator=(const CDataExtractor&) = delete;

  // ---- Hooks, in the order of the walker's table of virtual operations ----

  // 1 when a meeting is bound, else -1.
  virtual int Prepare();
  virtual ~CDataExtractor();
  virtual int EnterTopXPhase(CTournament* phase);
  virtual int EnterTopXPlay(CTopXInterface* play);
  virtual int LeaveTopXPlay(CTopXInterface* play);
  virtual int EnterTopXStage(CGroupedMatches* stage);
  // Right after EnterTopXStage for the last stage only.
  virtual int EnterLastTopXStage(CGroupedMatches* stage);
  virtual int LeaveTopXStage(CGroupedMatches* stage);
  virtual int VisitTopXMatch(int stage, int index, CTMatch* match);
  virtual int LeaveTopXPhase(CTournament* phase);
  virtual int EnterMeeting(CManifestazione* meeting);
  // Its result is the result of a walk that completes.
  virtual int LeaveMeeting(CManifestazione* meeting);
  virtual int FilterGara(CGara* gara);
  virtual int LeaveGara(CGara* gara);
  virtual int EnterEntries();
  virtual int FilterEntry(CMember* member);
  virtual int VisitEntry(CMember* member);
  virtual int VisitSingleEntry(CMember* member);
  virtual int EnterTeamEntry(CMember* team);
  // A single entrant, or one member of a pair or team.
  virtual int VisitPlayer(CMember* player);
  virtual int EnterPhase(CTournament* phase);
  virtual int LeavePhase(CTournament* phase);
  virtual int EnterGroups(int groupCount);
  virtual void LeaveGroups();
  virtual int EnterGroup(CGroupedMatches* group);
  virtual int LeaveGroup(CGroupedMatches* group);
  virtual int VisitGroupEntrant(CMember* entrant);
  virtual int VisitGroupMatch(CTMatch* match);
  virtual int VisitGroupStanding(int position, const CGroupStandingsRow* row);
  virtual int EnterElimination(CElimBase* knockout);
  virtual int EnterTreeTable(CTreeTable* sheet);
  // The nodes of the sheet's first and second node list, by their index in the list (a list may
  // hold no node at an index: the node is then null).
  virtual int VisitTreeListA(int index, CGTree* node);
  virtual int VisitTreeListB(int index, CGTree* node);
  // Round 0 is the final (index 0) and the third-place node (index 1).
  virtual int VisitTreeNode(int round, int index, CGTree* node);
  virtual int LeaveTreeTable(CTreeTable* sheet);
  virtual void LeaveElimination();
  // Follows every VisitGroupMatch and VisitTopXMatch, and every VisitTreeNode whose node has a
  // match.
  virtual int VisitMatch(CTMatch* match);

  // ---- The walk ----

  // Walks the meeting: competitions in dependency order (prerequisites first) when the low byte
  // of flags is not 0, otherwise in collection order. The result of LeaveMeeting when the walk
  // completes, otherwise the first stopping result; in dependency order a failed ordering is
  // returned at once.
  int Extract(CManifestazione* meeting, int flags);

  // The levels of the walk; subclasses normally only call Extract.
  int WalkGara(CGara* gara);
  int WalkPhase(CTournament* phase);

  // ---- State of the walk ----

  CManifestazione* GetMeeting() const { return meeting_; }
  CGara* GetGara() const { return gara_; }
  int GetGaraPosition() const { return garaPosition_; }
  CTournament* GetPhase() const { return phase_; }
  CGroupedMatches* GetGroup() const { return group_; }
  int GetGroupIndex() const { return groupIndex_; }
  int GetGroupCount() const { return groupCount_; }
  CTopXInterface* GetTopXPlay() const { return topXPlay_; }
  CTreeTable* GetSheet() const { return sheet_; }
  int GetSheetIndex() const { return sheetIndex_; }
  int GetRoundCount() const { return roundCount_; }
  int GetPhaseKind() const { return phaseKind_; }
  int GetTopXStageIndex() const { return topXStageIndex_; }
  int GetTopXStageCount() const { return topXStageCount_; }

 protected:
  // Group i of the phase being walked.
  int WalkGroup(int group);
  // Sheet i of the phase being walked, with the layout its format gives.
  int WalkTreeTable(int sheet, const CSheetWalkLayout& layout);
  // The stages of the Top X play of the phase being walked.
  int WalkTopX(CTopXInterface* play);

  CManifestazione* meeting_ = nullptr;
  CGara* gara_ = nullptr;
  int garaPosition_ = -1;
  CTournament* phase_ = nullptr;
  CGroupedMatches* group_ = nullptr;
  int groupIndex_ = -1;
  CTopXInterface* topXPlay_ = nullptr;
  int groupCount_ = 0;
  CTreeTable* sheet_ = nullptr;
  int sheetIndex_ = -1;
  int roundCount_ = 0;
  int phaseKind_ = kWalkingNothing;
  int topXStageIndex_ = 0;
  int topXStageCount_ = 0;

 private:
  // The walk state at construction, with the meeting bound.
  void ResetWalkState(CManifestazione* meeting);
  // The entries of the competition being walked.
  int WalkEntries(CGara* gara);
};

}  // namespace qorn
