// CElimBase: the part of every competition format with a knock-out phase (phase code 2). It owns
// up to two draw sheets (0 the main draw, 1 the consolation draw), the third-place option and the
// knock-out phase's notification word, and answers the operations of the format interface that
// only need the sheets: result editing and propagation, byes, simulation, the status refresh,
// placings, progress, score sheets, per-player information and the third-place final. The
// straight knock-out and the combined formats derive from it.
//
// Edit classes of a node's match (GetNodeEditMode):
//   0 not editable (not playable yet, or a started follow-up leaves nothing to change)
//   1 freely editable, both participants present
//   2 decided with a follow-up already started: only the status may change, keeping the winner
//   3 one participant present (a bye)
//   4 no participant
//  -1 bad node
//
// The record "EBDH" follows the base's "GSTU"; the sheets are written by the derived formats
// (WriteSheets).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engines/format_support.h"
#include "engines/tree_table.h"
#include "model/notify_flags.h"
#include "model/tournament.h"

namespace qorn {

// The most draw sheets a knock-out holds: the main and the consolation sheet.
inline constexpr int kMaxDrawSheets = 2;

class CStreamElimin;

class CElimBase : public CTournament {
 public:
  // No sheets, current sheet 0, third-place option 1, notification word at its initial value.
  CElimBase();
  ~CElimBase() override;

  // ---- The format interface, in its order ----
  // "Profondita' albero eliminatoria " with the round count of sheet 0 and "Previsto tabellone
  // di consolazione" with "Si" or "No": 1; 0 (no rows) without sheet 0.
  int GetInfo(CPropertyList* list, int flags) const override;
  // Plays every playable match of every sheet, round after round from the first round, then the
  // third-place match, so that the winners of one round make the next playable before it is
  // visited: the number of matches simulated; -1 a sheet missing, -2 a round missing, -3 a node
  // or its match missing.
  int Simulate(CSimulationMessageList* messages) override;
  // Every sheet has its rounds; false without sheets.
  bool HasKnockoutDraw() override;
  // Every match of the first round of every sheet has status 3 or more.
  bool IsOpeningRoundDecided() override;
  // Each sheet's score sheets (the filter decides), every one marked as a knock-out record
  // (extra mark 1).
  void CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                           const CMatchFilter& filter) override;
  // The logistics text of the current sheet; -1 without it.
  int ExportKnockoutLogistics(const std::string& path) override;
  // Every sheet back to its initial matches (first round playable with its players); without
  // keepTablesAndTimes also the tables and times cleared. 1.
  int ClearKnockoutResults(bool keepTablesAndTimes) override;
  // "GSTU" then "EBDH". A failed read leaves the format as it was: 0, or the base's failure.
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) override;
  // 1, or 0 when a write failed.
  int Write(CMyFile& stream) const override;
  // Stores the option as 0 or 1; the stored value.
  int SetThirdPlaceMatch(int on) override;
  int GetThirdPlaceMatch() override { return m_thirdPlace; }
  // Round count of sheet 0; -1 without it.
  int GetTreeDepth() override;
  // The long name of the round at that depth.
  const char* GetRoundName(int round) override;
  // The node vector of a played round of a sheet; none without the sheet or outside its played
  // rounds.
  std::vector<CGTree*>* GetRoundRecord(int round, int sheet) override;
  // Refreshes the floating values of every match of every sheet, resolves the byes and sets the
  // notification marks: the number of matches open for play; -1 without a knock-out phase or a
  // team tie whose score does not add up (after every match was refreshed), or the first
  // negative code of a node.
  int UpdateMatchStatus() override;
  int GetCurrentSheet() override { return m_currentSheet; }
  // False for an index outside the sheets.
  bool SetCurrentSheet(int sheet) override;
  // Sheet by index, -1 the current one; none outside.
  CTreeTable* GetSheet(int sheet) override;
  CTreeTable* PeekSheet(int sheet) override { return GetSheet(sheet); }
  int GetSheetCount() override { return static_cast<int>(m_sheets.size()); }
  // The knock-out node of the publication tree, attached to parent and filled by
  // ExportTreesToStream; throws CStreamException "unable to create eliminatoria" when it cannot be
  // made. 1.
  int CreateStreamPhase(CStreamObj* parent) override;
  // One tree per sheet (main, then consolation), one level per played round from the first round
  // to the stop round, each the round's matches left to right; for the main sheet the
  // third-place flag and match. Throws "Invalid tree table" for a node without a match and "3rd
  // place encoding error" for a third-place node without one.
  void ExportTreesToStream(CStreamElimin& node);
  // Deletes every sheet and creates count (0 to 2) empty ones with that flags word; current sheet
  // 0. False, nothing changed, for another count.
  bool CreateSheets(int count, int flags) override;
  // Gives every sheet the flags word; true.
  bool SetPlacementMode(int mode) override;
  int GetNodeEditMode(const CGTree* node) override;
  // Writes an edited copy of a node's match back and propagates it: 1 done; 0 refused (not
  // editable, or a class-2 change that would change the winner or whose status is not 3 or 4);
  // -1 bad node. A team tie whose score then does not add up is reported on standard output
  // and raises std::runtime_error.
  int StoreNodeMatch(CGTree* node, const CTMatch& match) override;
  // The edit class of the node holding the match (GetNodeEditMode), -1 when no sheet holds it: a
  // decided result may change its winner only in class 1, while nothing it reached was played.
  int GetMatchEditMode(const CTMatch* match);
  int GetGroupStandings(int, int, std::vector<CGroupStandingsRow>&) override { return -1; }
  int PropagateResult(const CResultUpdate& update) override;
  // Share of decided matches (status 3 or more) of the played rounds and third-place matches of
  // every sheet, in percent; 0.0 with both counts 0 when there is no match; -1.0 for a phase
  // other than 2.
  double GetPhaseProgress(int phase, int* decided, int* total) override;
  int IsThirdPlaceMatchEnabled() override { return m_thirdPlace != 0 ? 1 : 0; }
  // Places of every sheet, each sheet's places after the places of the sheets before it: 1;
  // 0 for a sheet with a stop round above 0 or without rounds.
  int GetFinalPlacings(CPlacementList& placings) override;
  // "Eliminatoria : " and the round's long name (or "finale 3'/4' posto"), with ", tab. consol."
  // on the consolation sheet; phase 2, sheet, round and index. False when no sheet holds it.
  bool DescribeMatchPosition(const CTMatch* match, CMatchPosition* position) override;
  // -1 a phase other than 2, -2 without a knock-out phase, the update's code below 1; else the
  // propagation's result.
  int SetMatchResult(const CResultUpdate& update) override;
  // Sheet 0 exists and has no third-place match.
  bool CanAddThirdPlaceMatch() override;
  bool CanRemoveThirdPlaceMatch() override;
  // 0 without sheet 0; else the sheet's answer (1 done, 2 nothing to do, 0 refused, -1 no tree),
  // the option following a change.
  int ChangeThirdPlaceMatch(int on) override;
  int ExportDrawCsv(const std::string& path) override;
  // The matches of the played rounds of the set's sheet (-1 every sheet), all of them or only
  // those whose edit class is 1, flat and one block per round that holds any: the sheet count.
  // The phase of the set is the caller's.
  int CollectPhaseMatches(CPhaseMatchSet* set) override;
  // Forgets the progress callback and re-evaluates every undecided match: 0.
  int RecomputePhase() override;

  // ---- What the meeting-wide walk reads ----
  CElimBase* GetKnockoutBase() override { return this; }
  // The sheet's rounds from its first round down to its stop round, its slots (seed order) and
  // leaves (tree order) as the two node lists, and its third-place node.
  bool GetSheetWalkLayout(int sheet, CSheetWalkLayout* layout) override;
  CTMatch* GetNodeMatch(CGTree* node) override;

  // ---- Operations of the knock-out formats ----
  // Stop round of a sheet (rounds nearer the final are not played); -1 without the sheet.
  virtual int GetStopRound(int sheet);

  // Every sheet finished; false without sheets.
  bool IsFinished();
  // int32 sheet count, then each sheet's "TTEH": 1, or 0 when a write failed. A missing sheet
  // raises std::runtime_error("null pointer").
  int WriteSheets(CMyFile& stream) const;
  // Where a member stands in the knock-out (phase 2, mark = the round counted from the first
  // round, -1 when in no sheet): 1 found (or no sheets), else 0.
  int DescribePlayer(const CMember* member, CEntrantPosition* position);
  // A folder for the phase's word with one folder per sheet holding the sheet's matches; false
  // when a sheet is missing.
  bool CollectNotifyData(CTourNotifyDataFolder* folder);
  // Finds the node of a match and re-applies it (a missing participant loses by walkover):
  // 1 done, -3 not found or no sheets, -4 refused.
  int PropagateMatch(CTMatch* match);
  // Rebuilds the floating values of a node's match for its round and settles a bye: -1 bad
  // node; else 1, counting a playable match into *openForPlay.
  int UpdateNodeState(CGTree* node, int round, int* openForPlay);

  // The separation keys switched off for the next placement of entrants into a sheet (bit 0
  // region, 1 province, 2 club, 3 group of the previous phase): the draw constraints the person
  // turned off around an interactive draw; 0 at construction.
  void SetConstraintMask(int mask) { m_constraintMask = mask; }
  int GetConstraintMask() const { return m_constraintMask; }

  // The live-score option byte the sheets give new matches: option bit 0, refreshed on read.
  const uint8_t* LiveOption();
  CNotifyFlags& NotifyFlags() { return m_notify; }
  const CNotifyFlags& NotifyFlags() const { return m_notify; }

 protected:
  // What the format base holds, kept while a record is read so that a record that fails can be
  // put back.
  using CBaseSnapshot = CFormatBaseSnapshot;

  // Reads "EBDH" after "GSTU" without putting anything back on failure; the values read go to
  // *thirdPlace and *notify. 1, or 0.
  static int ReadKnockoutRecord(CMyFile& stream, int32_t fileVersion, int32_t* thirdPlace,
                                CNotifyFlags* notify);
  // Replaces sheet i (which must exist) by another.
  void ReplaceSheet(int i, std::unique_ptr<CTreeTable> sheet);
  // A new empty sheet i numbering from the format's counter, with the flags, team format and
  // stop round of the sheet it will replace (when there is one).
  std::unique_ptr<CTreeTable> NewSheetLike(int i);

 private:
  CTreeTable* SheetAt(int i) const;
  // The sheets in order; the node holding the match with its sheet and round, or none.
  CGTree* FindMatchNode(const CTMatch* match, int* sheet, int* round, int* index) const;
  // Places of one sheet from offset; false for a sheet with a stop round above 0 or no rounds.
  static bool AddSheetPlacings(CTreeTable& sheet, int offset, CPlacementList& placings);

  std::vector<std::unique_ptr<CTreeTable>> m_sheets;
  int32_t m_currentSheet = 0;
  int32_t m_thirdPlace = 1;
  CNotifyFlags m_notify;
  uint8_t m_liveOption = 0;
  int32_t m_constraintMask = 0;
};

// The choices of a place limit ("up to place n") that the automatic entry of winners offers: for
// a knock-out of size places the powers of two 1, 2, 4, 8 ... while half of the value is below
// size, with 3 before 4 when there is a third-place match; otherwise 1 .. size.
std::vector<int> GetQualifyingPlaceOptions(bool knockout, int size, bool thirdPlace);

}  // namespace qorn
