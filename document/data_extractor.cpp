/*
 * Walks a meeting depth first and reports what it meets to virtual hooks, so that a subclass
 * overrides just the hooks it needs. Extract clears the walk state, then takes each competition
 * through its entries and its phase: groups first, then knockout sheets, then top X stages. The
 * members for the current competition, phase, group and sheet are set before the matching hooks
 * run. Hook results steer the walk: 1 goes on, while a lower value either skips a part or stops
 * the walk and becomes Extract's result, depending on the hook.
 */
#include "document/data_extractor.h"

#include <stdexcept>
#include <vector>

#include "document/meeting.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"

namespace qorn {

// ---- Hooks: every default lets the walk go on ----

int CDataExtractor::Prepare() { return meeting_ != nullptr ? 1 : -1; }
CDataExtractor::~CDataExtractor() = default;
int CDataExtractor::EnterTopXPhase(CTournament*) { return 1; }
int CDataExtractor::EnterTopXPlay(CTopXInterface*) { return 1; }
int CDataExtractor::LeaveTopXPlay(CTopXInterface*) { return 1; }
int CDataExtractor::EnterTopXStage(CGroupedMatches*) { return 1; }
int CDataExtractor::EnterLastTopXStage(CGroupedMatches*) { return 1; }
int CDataExtractor::LeaveTopXStage(CGroupedMatches*) { return 1; }
int CDataExtractor::VisitTopXMatch(int, int, CTMatch*) { return 1; }
int CDataExtractor::LeaveTopXPhase(CTournament*) { return 1; }
int CDataExtractor::EnterMeeting(CManifestazione*) { return 1; }
int CDataExtractor::LeaveMeeting(CManifestazione*) { return 1; }
// A result below 1, negative ones included, leaves out the competition without ending the walk,
// and LeaveGara is not called for it.
int CDataExtractor::FilterGara(CGara*) { return 1; }
int CDataExtractor::LeaveGara(CGara*) { return 1; }
int CDataExtractor::EnterEntries() { return 1; }
// Here 0 and negative differ: 0 passes over this entry alone, a negative result ends the walk.
int CDataExtractor::FilterEntry(CMember*) { return 1; }
int CDataExtractor::VisitEntry(CMember*) { return 1; }
int CDataExtractor::VisitSingleEntry(CMember*) { return 1; }
int CDataExtractor::EnterTeamEntry(CMember*) { return 1; }
// Called for a singles entrant and for each component of a pair or team, so a subclass interested
// in persons needs no other entry hook.
int CDataExtractor::VisitPlayer(CMember*) { return 1; }
int CDataExtractor::EnterPhase(CTournament*) { return 1; }
int CDataExtractor::LeavePhase(CTournament*) { return 1; }
// With 0 or less no group is walked, yet LeaveGroups still runs. EnterElimination differs: when it
// declines, LeaveElimination is not called.
int CDataExtractor::EnterGroups(int) { return 1; }
void CDataExtractor::LeaveGroups() {}
int CDataExtractor::EnterGroup(CGroupedMatches*) { return 1; }
int CDataExtractor::LeaveGroup(CGroupedMatches*) { return 1; }
int CDataExtractor::VisitGroupEntrant(CMember*) { return 1; }
int CDataExtractor::VisitGroupMatch(CTMatch*) { return 1; }
int CDataExtractor::VisitGroupStanding(int, const CGroupStandingsRow*) { return 1; }
int CDataExtractor::EnterElimination(CElimBase*) { return 1; }
int CDataExtractor::EnterTreeTable(CTreeTable*) { return 1; }
int CDataExtractor::VisitTreeListA(int, CGTree*) { return 1; }
int CDataExtractor::VisitTreeListB(int, CGTree*) { return 1; }
int CDataExtractor::VisitTreeNode(int, int, CGTree*) { return 1; }
int CDataExtractor::LeaveTreeTable(CTreeTable*) { return 1; }
void CDataExtractor::LeaveElimination() {}
// Follows the more specific hook for group, knockout and top X matches alike, so overriding this
// one reaches the matches of all three parts.
int CDataExtractor::VisitMatch(CTMatch*) { return 1; }

// ---- The walk ----

void CDataExtractor::ResetWalkState(CManifestazione* meeting) {
  meeting_ = meeting;
  gara_ = nullptr;
  garaPosition_ = -1;
  phase_ = nullptr;
  group_ = nullptr;
  groupIndex_ = -1;
  topXPlay_ = nullptr;
  groupCount_ = 0;
  sheet_ = nullptr;
  sheetIndex_ = -1;
  roundCount_ = 0;
  phaseKind_ = kWalkingNothing;
  topXStageIndex_ = 0;
  topXStageCount_ = 0;
}

// Only the low byte of flags counts: 1 asks for dependency order, while 0x100 masks to 0 and keeps
// the order of GetAll. A walk stopped by a hook returns that hook's result without calling
// LeaveMeeting, so closing work placed there is not done. CropDatabase relies on a result below 1
// to know that entries may have been missed.
int CDataExtractor::Extract(CManifestazione* meeting, int flags) {
  // A walker may be reused: what an earlier (perhaps stopped) walk left is forgotten.
  ResetWalkState(meeting);
  // Must come after the reset, because the default Prepare judges by meeting_, which the reset has
  // just bound.
  int result = Prepare();
  if (result < 1) return result;
  // A subclass may accept an unbound walker in Prepare; there is still nothing to walk.
  if (meeting == nullptr) return -1;
  result = EnterMeeting(meeting);
  if (result < 1) return result;

  std::vector<CGara*> order;
  if ((flags & 0xFF) != 0) {
    result = meeting->Gare().GetDependencyOrder(order);
    if (result < 1) return result;
  } else {
    order = meeting->Gare().GetAll();
  }
  for (size_t i = 0; i < order.size(); ++i) {
    // Counts competitions later refused by FilterGara too, so it is the place in the walking order
    // and not a count of those accepted.
    garaPosition_ = static_cast<int>(i);
    result = WalkGara(order[i]);
    if (result < 1) return result;
  }
  return LeaveMeeting(meeting);
}

int CDataExtractor::WalkGara(CGara* gara) {
  gara_ = gara;
  if (gara == nullptr) return -1;
  if (FilterGara(gara) < 1) return 1;

  phaseKind_ = kWalkingEntries;
  int result = EnterEntries();
  if (result < 1) return result;
  result = WalkEntries(gara);
  if (result < 1) return result;

  if (CTournament* phase = gara->GetTournament(); phase != nullptr) {
    result = WalkPhase(phase);
    if (result < 1) return result;
  }
  // WalkPhase does this at its own end, but that end is not reached when there is no phase or
  // EnterPhase declines it.
  phaseKind_ = kWalkingNothing;
  return LeaveGara(gara);
}

// The hooks run from general to specific. A pair with two components gives FilterEntry,
// VisitEntry, EnterTeamEntry and VisitPlayer twice; a single gives FilterEntry, VisitEntry,
// VisitSingleEntry and VisitPlayer once.
int CDataExtractor::WalkEntries(CGara* gara) {
  const CIscritti& entries = gara->Entries();
  // The count is read again on every step: a hook may not add or remove entries, but a shorter
  // list must never be read past its end.
  for (int i = 0; i < entries.Count(); ++i) {
    CMember* member = entries.GetMember(i);
    if (member == nullptr) continue;
    int result = FilterEntry(member);
    if (result == 0) continue;
    if (result < 0) return result;
    result = VisitEntry(member);
    if (result < 1) return result;
    if (member->IsLeader()) {
      result = EnterTeamEntry(member);
      if (result < 1) return result;
      for (int k = 0; k < member->ComponentCount(); ++k) {
        CMember* component = member->ComponentAt(k);
        if (component == nullptr) continue;
        result = VisitPlayer(component);
        if (result < 1) return result;
      }
    } else {
      result = VisitSingleEntry(member);
      if (result < 1) return result;
      result = VisitPlayer(member);
      if (result < 1) return result;
    }
  }
  return 1;
}

// The three parts are tested independently, so a phase with groups and a knockout has both walked,
// in that order. A phase declined by EnterPhase counts as done: the result is 1, LeavePhase is
// left out and LeaveGara still follows.
int CDataExtractor::WalkPhase(CTournament* phase) {
  phase_ = phase;
  if (phase == nullptr) return -1;
  if (EnterPhase(phase) < 1) return 1;
  int result = 1;

  if (phase->HasGroupPhase()) {
    phaseKind_ = kWalkingGroups;
    groupCount_ = phase->GetGroupCount();
    if (EnterGroups(groupCount_) > 0) {
      for (int i = 0; i < groupCount_; ++i) {
        groupIndex_ = i;
        group_ = phase->GetGroup(i);
        if (group_ == nullptr) {
          result = -1;
        } else {
          // The recomputation may fail for a group not yet complete; it is walked as it stands.
          phase->RecomputeGroupStandings(i);
          result = WalkGroup(i);
        }
        // 0 ends this group only; an error ends the walk.
        if (result < 0) return result;
      }
    }
    // Reached also when EnterGroups declined or a group ended early with 0, but not after a group
    // error.
    LeaveGroups();
  }

  if (phase->HasKnockoutPhase()) {
    phaseKind_ = kWalkingKnockout;
    CElimBase* knockout = phase->GetKnockoutBase();
    // The one failure in this function raised as an exception instead of returned as -1, so it
    // passes through Extract to the caller.
    if (knockout == nullptr) throw std::runtime_error("internal error!");
    if (EnterElimination(knockout) > 0) {
      const int sheets = phase->GetSheetCount();
      for (int i = 0; i < sheets; ++i) {
        sheetIndex_ = i;
        sheet_ = phase->GetSheet(i);
        // Made anew for each sheet, so no list or round number carries over from the sheet before.
        CSheetWalkLayout layout;
        if (sheet_ == nullptr || !phase->GetSheetWalkLayout(i, &layout)) return -1;
        roundCount_ = layout.roundCount;
        result = WalkTreeTable(i, layout);
        // Unlike a group, a sheet that returns 0 ends the whole walk, not just itself. A hook that
        // only wants to pass over a sheet does so in EnterTreeTable.
        if (result < 1) return result;
      }
      LeaveElimination();
    }
  }

  // Both tests must hold: a phase that has a top X part under another format code is not walked
  // here.
  if (phase->HasTopXPhase() && phase->GetFormatCode() == kFormulaTopX) {
    phaseKind_ = kWalkingTopX;
    if (EnterTopXPhase(phase) >= 1) {
      topXPlay_ = phase->GetTopXPlay();
      if (topXPlay_ == nullptr) return -1;
      result = EnterTopXPlay(topXPlay_);
      if (result < 1) return result;
      result = WalkTopX(topXPlay_);
      if (result < 1) return result;
      result = LeaveTopXPlay(topXPlay_);
      if (result < 1) return result;
      result = LeaveTopXPhase(phase);
      if (result < 1) return result;
    }
  }

  phaseKind_ = kWalkingNothing;
  return LeavePhase(phase);
}

// Goes through entrants, then matches, then standings. A hook returning 0 cuts the group short at
// that point, LeaveGroup is not called, and WalkPhase moves on to the next group.
int CDataExtractor::WalkGroup(int group) {
  CTournament* phase = phase_;
  int result = EnterGroup(group_);
  if (result <= 0) return result;

  std::vector<CMember*> entrants;
  if (phase->GetGroupMembers(group, entrants) < 0) return -1;
  for (CMember* entrant : entrants) {
    // A free position of the group holds no entrant.
    if (entrant == nullptr) continue;
    result = VisitGroupEntrant(entrant);
    if (result < 1) return result;
  }

  // The hooks get pointers to elements of this vector, which stop being valid if the vector
  // reallocates; a subclass must not rely on them after the list changes.
  std::vector<CTMatch>* matches = phase->GetGroupMatches(group);
  if (matches == nullptr) return -1;
  for (size_t k = 0; k < matches->size(); ++k) {
    result = VisitGroupMatch(&(*matches)[k]);
    if (result < 1) return result;
    // Taken again: a hook may not change the list, but must never leave a dangling match.
    if (k >= matches->size()) break;
    result = VisitMatch(&(*matches)[k]);
    if (result < 1) return result;
  }

  // WalkPhase asked for these standings to be recomputed just before this group, so the rows are
  // read after that attempt.
  const int rows = phase->GetGroupStandingCount(group);
  for (int j = 0; j < rows; ++j) {
    const CGroupStandingsRow* row = phase->GetGroupStandingRow(group, j);
    if (row == nullptr) return -1;
    result = VisitGroupStanding(j, row);
    if (result < 1) return result;
  }
  return LeaveGroup(group_);
}

int CDataExtractor::WalkTreeTable(int sheet, const CSheetWalkLayout& layout) {
  CTournament* phase = phase_;
  // A declined sheet reports 1, so the next sheet is still walked; LeaveTreeTable is not called
  // for it.
  if (EnterTreeTable(sheet_) <= 0) return 1;

  int result = 1;
  for (size_t i = 0; i < layout.firstList.size(); ++i) {
    result = VisitTreeListA(static_cast<int>(i), layout.firstList[i]);
    if (result <= 0) return result;
  }
  for (size_t i = 0; i < layout.secondList.size(); ++i) {
    result = VisitTreeListB(static_cast<int>(i), layout.secondList[i]);
    if (result <= 0) return result;
  }

  const int lowest = layout.lowestRound > 0 ? layout.lowestRound : 0;
  // Rounds run downwards. With roundCount 4 and lowestRound 0 or negative the order is 3, 2, 1, 0;
  // with lowestRound 2 it is 3, 2.
  for (int round = layout.roundCount - 1; round >= lowest; --round) {
    // Visited only when the walk gets down to round 0, so a lowestRound of 1 or more leaves it
    // out. It is reported as round 0, index 1, ahead of the nodes listed for that round.
    if (round == 0 && layout.thirdPlace != nullptr) {
      result = VisitTreeNode(0, 1, layout.thirdPlace);
      if (result <= 0) return result;
      // A third-place node may not hold its match yet, like any other node.
      if (CTMatch* match = phase->GetNodeMatch(layout.thirdPlace); match != nullptr) {
        result = VisitMatch(match);
        if (result <= 0) return result;
      }
    }
    const std::vector<CGTree*>* record = phase->GetRoundRecord(round, sheet);
    if (record == nullptr) return -1;
    // A copy: the walk must not depend on the round's list staying in place during the hooks.
    const std::vector<CGTree*> nodes = *record;
    for (size_t i = 0; i < nodes.size(); ++i) {
      CGTree* node = nodes[i];
      // Empty places still use up an index, so i is the position in the round's list. A node
      // without a match gets VisitTreeNode but no VisitMatch.
      if (node == nullptr) continue;
      result = VisitTreeNode(round, static_cast<int>(i), node);
      if (result <= 0) return result;
      if (CTMatch* match = phase->GetNodeMatch(node); match != nullptr) {
        result = VisitMatch(match);
        if (result <= 0) return result;
      }
    }
  }
  return LeaveTreeTable(sheet_);
}

// The parameter is unused: the stages are reached through phase_, which WalkPhase has set
// beforehand.
int CDataExtractor::WalkTopX(CTopXInterface*) {
  CTournament* phase = phase_;
  topXStageCount_ = phase->GetTopXStageCount();
  for (int i = 0; i < topXStageCount_; ++i) {
    topXStageIndex_ = i;
    CGroupedMatches* stage = phase->GetTopXStage(i);
    if (stage == nullptr) return -1;
    int result = EnterTopXStage(stage);
    if (result < 1) return result;
    // The last stage gets this hook in addition to EnterTopXStage; of three stages it is the one
    // with index 2, and a lone stage gets both.
    if (i == topXStageCount_ - 1) {
      result = EnterLastTopXStage(stage);
      if (result < 1) return result;
    }
    const int slots = phase->GetTopXSlotCount(i);
    for (int j = 0; j < slots; ++j) {
      CTMatch* match = phase->GetTopXSlotMatch(i, j);
      // An empty slot is passed over without renumbering, so j stays the slot's own number within
      // the stage.
      if (match == nullptr) continue;
      result = VisitTopXMatch(i, j, match);
      if (result < 1) return result;
      result = VisitMatch(match);
      if (result < 1) return result;
    }
    result = LeaveTopXStage(stage);
    if (result < 1) return result;
  }
  return 1;
}

}  // namespace qorn
