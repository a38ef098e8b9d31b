// CTreeTable: one knock-out draw sheet ("tabellone"): a complete binary tree of CGTree nodes
// for a power-of-two number of places, with the standard seeding layout, the entrant slots in
// seed order, an optional third-place match, the match numbering, the resets, the quorum of sets
// per round, the stored record "TTEH", the lookups and results over a built sheet, and the text
// exchange (the draw CSV and the logistics export and import).
//
// Layout: round 0 is the final and round j holds the 2^j nodes of that round left to right; the
// last round (round count - 1) is the first one played. The played rounds run from the stop
// round to the first round; the rounds nearer the final are not played. Seed s meets seed
// 2^g + 1 - s at the level that has 2^g players. Slot i (0-based, seed i + 1) lies in the upper
// half of the draw exactly when i mod 4 is 0 or 3.
//
// Codes used throughout:
//   half   1 upper half, 0 lower half, -1 no half constraint
//   status of matches as in model/match.h
//
// The placement of the entrants into the leaves (MakeDraw and its steps) is defined with the
// draw placement, in tree_table_draw.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/set_q_interface.h"
#include "foundation/ascii_parser.h"
#include "model/match.h"
#include "model/notify_flags.h"
#include "model/tournament.h"

namespace qorn {

class CExportMatch;
class CMember;
class CMyFile;
class CRefertinoRecord;
// The placement search's entry (defined with the placement search).
struct CElimSearchEntry;

// Sizes of a draw sheet.
inline constexpr int kMinDrawSize = 2;
inline constexpr int kMaxDrawSize = 1024;
// Line buffer of the logistics import.
inline constexpr int kTreeTableLineBufferSize = 65536;
// The draw parameter after a reset.
inline constexpr double kDefaultDrawParameter = 0.7;

// Codes of the logistics import (CTreeTable::ProcessLine).
inline constexpr int kLogisticsFewFields = -1;
inline constexpr int kLogisticsNoMatch = -2;
inline constexpr int kLogisticsNoDayRange = -9;
inline constexpr int kLogisticsBadTable = -10;
inline constexpr int kLogisticsBadStart = -12;
inline constexpr int kLogisticsBadDay = -13;

// What a draw keeps of each entrant besides the member itself: the half it must be placed in,
// whether it was seeded, the mark word (bit 0: taken out of the first round after placement) and
// the group of the previous phase (group number + 1 for consolation entrants; -1 none).
struct CDrawEntrantInfo {
  int32_t half = kTreeSideNone;
  uint8_t seeded = 0;
  int32_t markWord = 0;
  int32_t previousGroup = -1;
};
inline constexpr int32_t kDrawMarkRemoveFromFirstRound = 0x1;

// Texts of a node for the draw reports (CTreeTable::GetNodeTexts).
struct CNodeTexts {
  std::string text1;
  std::string text2;
  std::string text3;
  std::string text4;
  std::string number;
};

// One (value, code) pair of CTreeTable::GetAbsenceCode.
using CAbsencePairs = std::vector<std::pair<int32_t, int32_t>>;
// Receives each match of VisitResults with the result record prepared for it; a negative
// result is an error and is not summed.
using CResultVisitor = std::function<int(const CTMatch& match, CExportMatch& record)>;

// Result-record fields a draw sheet sets (CExportMatch::phaseValues).
inline constexpr int kExportRoundCountValue = 0;  // number of rounds of the sheet
inline constexpr int kExportRoundValue = 3;       // round, 1 = the final
inline constexpr int kExportPositionValue = 4;    // position in the round, from 1 (exported)

class CTreeTable : public CAsciiParser, public CSetQInterface {
 public:
  // An empty sheet numbering its matches from *matchCounter (owned by the format); sheet index
  // 0 main, 1 consolation.
  CTreeTable(int32_t* matchCounter, int32_t sheetIndex);
  ~CTreeTable() override;

  // ---- Building ----
  // Builds the empty tree for drawSize places (2..1024) with 2^k leaves, k = ceiling of log2:
  // seeds, halves (none with noSides), the bye flags, the third-place node (when asked and
  // drawSize > 3) and the match numbers in playing order (the third-place match just before the
  // final). A seed count of -1 means half the draw size. 1 on success; 0 for a size outside the
  // range or a building failure (the sheet is then left without a tree).
  int Create(int drawSize, bool thirdPlace, int seedCount, bool noSides, const uint8_t* liveOption);
  // Removes the third-place node and the tree, empties rounds, slots, leaves and opening pairs,
  // and clears the progress callback, the sizes, the no-sides byte and the counters.
  void DestroyTree();
  // Resets every match fully (the tree stays): next slot, reserved A, C, D and the counters 0,
  // draw parameter 0.7, the entrants' draw data forgotten.
  void Clear();
  bool IsCreated() const { return !m_rounds.empty(); }

  // Puts a member into the next slot. The member takes the slot's half when seeded (slot index
  // below the seed count), else, with sides, the half opposite to its partner slot's for the
  // first non-seeded entrants and halfForOthers after them. 0 for a null member or when every
  // slot is taken, else 1. A slot whose half contradicts the seeding layout throws
  // std::runtime_error("implementation error #1.1" / "#1.2").
  int AddEntrant(CMember* member, int halfForOthers);
  // The same slot handling without touching the entrant's draw data ("implementation error
  // #2.1" / "#2.2"); a slot without half is accepted.
  int AddEntrantToSlot(CMember* member);
  // Leaves the next slot empty (a bye among the entrants placed by seed): 1, or 0 when every
  // slot is taken. The same half checks as AddEntrantToSlot.
  int SkipSlot();
  // Appends the entrant of every filled slot in seed order; the list's size.
  int CollectEntrants(std::vector<CMember*>& members) const;
  // Prepares the matches for play once the entrants are in the leaves: inner rounds status 0,
  // first round with its two leaves' entrants at status 1, the third-place match status 0.
  void InitMatches();
  // Inner rounds reset fully, the first round keeps its participants (status 1), the
  // third-place node is reset fully.
  void ResetAllMatches();
  // Clears table, day, start and duration of the rounds from fromRound (clamped to the first
  // round) down to the final and of the third-place match.
  void ClearLogistics(int fromRound);
  // Adds or removes the third-place match of a built sheet: 1 done, 2 nothing to do, 0 refused
  // (its match has started), -1 no tree.
  int SetThirdPlaceMatch(bool enable, const uint8_t* liveOption);
  bool HasNoThirdPlace() const { return m_thirdPlace == nullptr; }
  // A third-place node exists and its match has status 0 or 1.
  bool CanRemoveThirdPlace() const;
  // Every slot without a half takes 1 in the upper half of the draw, else 0.
  void AssignDefaultSides();
  // Flags bit 0: the combined format places its qualifiers by the tree-slot method.
  int UsesTreeSlotPlacement() const { return m_flags & 1; }
  // True when slot index i (0-based) lies in the upper half of the draw.
  static bool IsUpperHalfSlot(int index) { return index % 4 == 0 || index % 4 == 3; }

  // ---- Stored record "TTEH" ----
  // 1 when every write succeeded, else 0.
  int WriteRecord(CMyFile& stream) const;
  // Reads the record into a sheet rebuilt empty with Create (same size, third-place option and
  // seed count). 1 on success; 0 (or a nested record's result below 1) on failure: a wrong tag,
  // a short read, stored sizes that differ from the rebuilt tree's, a next slot, seed count,
  // counter or entrant count that does not fit the places, an unknown entrant, a failed node.
  // A failed read leaves the sheet without a tree and its entrant list as it was.
  int ReadRecord(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion);

  // ---- Set quorum (CSetQInterface) ----
  bool GetLevelName(int level, std::string& name) override;
  // Level in stop round .. round count - 1 and no node of the round missing or decided (4, 5).
  bool IsLevelChangeable(int level) override;
  int SetLevelSetsToWin(int level, int setsToWin, bool alsoThirdPlace) override;
  // -1 for a level outside the played rounds; value := the common sets to win (-1 first); -2 a
  // node missing, -3 two matches differ; else the number of matches.
  int GetLevelSetsToWin(int level, int& value) override;
  int GetFirstLevel() override { return m_stopRound; }
  int GetLevelCount() override { return m_roundCount; }

  // ---- Line reader: the logistics import ----
  int OnComplete(int code, const char* /*path*/) override { return code; }
  // One line "match; table; referee flag; referee; day; start second; duration": 1 taken or
  // skipped (blank line, '#' comment); kLogisticsFewFields, kLogisticsNoDayRange,
  // kLogisticsBadTable, kLogisticsBadStart, kLogisticsBadDay or kLogisticsNoMatch for a
  // rejected line (nothing changes then).
  int ProcessLine(char* line) override;

  // ---- Text exchange ----
  // The CSV export of the leaves: -1 when the file cannot be written, else 1.
  int WriteDrawCsv(const std::string& path) const;
  // The logistics text: -1 when the file cannot be written, else WriteLogisticsText's result.
  int ExportLogisticsText(const std::string& path) const;
  // The logistics line of every played match, first round first, then the third-place match,
  // preceded by the header line; 1, or -1 when a write fails.
  int WriteLogisticsText(std::FILE* file) const;

  // ---- Lookup ----
  // Null below the stop round, outside the rounds or for an index outside the round.
  CGTree* GetNode(int round, int index) const;
  CTMatch* GetMatch(int round, int index) const;
  // Number of nodes of a played round, 0 otherwise.
  int GetRoundSize(int round) const;
  // Searches the played rounds from the stop round towards the first round.
  bool FindNode(const CGTree* node, int* round, int* index) const;
  bool FindNodeOfMatch(const CTMatch* match, int* round, int* index) const;
  // The neighbour in the same round; null at either end or when the node is not found.
  CGTree* GetPreviousInRound(const CGTree* node) const;
  CGTree* GetNextInRound(const CGTree* node) const;
  // The first node of the first round; null without rounds.
  CGTree* GetFirstOpeningNode() const;
  // Played rounds from the first round up to the stop round, then the third-place match.
  CTMatch* FindMatchByNumber(int32_t number) const;
  // Number -1 lists every match into the query (first round first, the third-place match only
  // with stop round 0); otherwise the first match with that number.
  CTMatch* FindMatch(CMatchQuery& query) const;
  // The match of every node, first round to final, then the third-place match; the count added.
  int CollectMatches(std::vector<CTMatch*>& matches) const;
  // Nodes of every round, then the third-place node, whose match has that status; the count.
  int CollectNodesByStatus(std::vector<CGTree*>& nodes, int status) const;
  // More rounds than the stop round.
  bool HasRounds() const { return static_cast<int>(m_rounds.size()) > m_stopRound; }

  // ---- State ----
  bool IsFinished() const;
  // No match of the played rounds has status 2 or more, the third-place match 0 or 1.
  bool IsUntouched() const;
  // The placing band of a member (1, 2, 3, 4, 8, ...); -1 when in no decided match.
  int GetBestPlacing(const CMember* member) const;

  // ---- Results and records ----
  // Every match of the played rounds and the third-place match through the visitor with the
  // record prepared (round count, sheet number, round code, round and position); the sum of
  // the results that are not negative.
  int VisitResults(const CResultVisitor& visitor, CExportMatch& record) const;
  // The same, each match through CTMatch::FillResultRecord into file.
  int VisitResults(std::FILE* file, CExportMatch& record) const;
  // Appends one score-sheet record per match that the filter accepts (no filter: all), sorted
  // by match number among themselves.
  void CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                           const std::function<bool(const CTMatch&)>& filter) const;
  // "Elimin., " with the short round name and, for rounds other than the final, ", inc.%d" with
  // position + 1; the third-place match (round 0, position 1) " 3° e 4° posto" instead.
  static void LabelMatchRecord(CRefertinoRecord& record, int round, int position);
  // Texts of a node for the draw reports; 0 when the node has no match, else 1.
  static int GetNodeTexts(CGTree* node, CNodeTexts& texts, bool withSideLabels, int low, int high,
                          bool withLogistics);

  // ---- Players ----
  // The match nearest the top in which the member takes part: 1 found with its state, depth
  // (root 1) and match; 0 not found.
  int FindPlayerMatch(const CMember* member, int* state, int* depth, CTMatch** match) const;
  // 0 neither absent nor retired here, 1 retired only, 2 absent at least once; for 1 and 2 the
  // pair (value, code) is appended.
  int GetAbsenceCode(const CMember* member, int32_t value, CAbsencePairs& pairs) const;
  // Rearranges the participants (and their partners) of a played round: position l = node
  // l / 2, side l mod 2 receives what stood at permutation[l]. 1 done; 0 not a played round,
  // -1 wrong length, -2 a repeated value, -3 a value out of range or a missing node, -4 a node
  // without match, -5 a match not at effective status 1. Nothing changes on failure.
  int ReorderRound(int round, const std::vector<int>& permutation);
  // Re-pairs the four players of the semifinals (round 1): mode 1 gives position l (node l / 2,
  // side l mod 2) the player that stood at order[l], as ReorderRound does; any other mode is
  // refused (0). ReorderRound's result otherwise; nothing changes below 1.
  int ReorderSemifinals(int mode, const std::vector<int>& order);

  // ---- Notifications ----
  // CNotifyFlags::SetAssigned on the sheet's word, passed to every match; its result.
  bool SetNotificationState(bool on);
  // -1 when the sheet's word is not assigned; else the number of matches marked notifiable.
  int MarkNotifiableMatches();

  // ---- Diagnostics ----
  void DumpSlots(int logLevel, const char* label) const;

  // ---- Draw placement (tree_table_draw.cpp) ----
  // Places the entrants, removes the marked ones from the first round, checks the layout and
  // initialises the matches: 1, or 0 when a step fails. constraintMask switches separation keys
  // off for everybody (bit 0 region, 1 province, 2 club, 3 previous-phase group): the caller
  // passes the machine value TreeAnnealerMask around an interactive draw, else 0.
  int MakeDraw(int maxHalfImbalance, int weightSet, bool quick, int constraintMask = 0);
  // 1 placed; 0 refused for half contradictions; -1 search failure or cancel.
  int PlaceEntrants(int maxHalfImbalance, int weightSet, bool quick, int constraintMask = 0);
  // Fills a search entry from a member (null: an empty place).
  void BuildSearchEntry(CElimSearchEntry& entry, CMember* member, int weightSet,
                        int constraintMask = 0) const;
  // Up to four separation weights; more throw std::invalid_argument("bad arguments").
  static void SetKeyWeights(const std::vector<int32_t>& weights);
  // Slots whose entrant's half differs from the slot's half.
  int CountWrongSides() const;
  // 0 without rounds, -6 a first-round node missing, else 1.
  int ClearMarkedEntrants();
  // 1, -3 a filled place after an empty one past the seeds, -1 a slot missing.
  int CheckLayout() const;

  // ---- Entrants' draw data ----
  // Kept by the sheet for its entrants (the half and seeded mark written by AddEntrant, the mark
  // word and previous group set by the owner before the draw); Create and Clear forget them.
  // The draw data of a member (created with its defaults when missing).
  CDrawEntrantInfo& EntrantInfo(const CMember* member) { return m_entrantInfo[member]; }
  // Null when the sheet holds no draw data for the member.
  const CDrawEntrantInfo* FindEntrantInfo(const CMember* member) const;
  // The member's half, -1 when unknown.
  int32_t GetEntrantHalf(const CMember* member) const;

  // ---- Fields ----
  CGTree* GetRoot() const { return m_root; }
  CGTreeEx3rd* GetThirdPlaceNode() const { return m_thirdPlace; }
  const std::vector<CGTree*>& GetSlots() const { return m_slots; }
  const std::vector<CGTree*>& GetLeaves() const { return m_leaves; }
  const std::vector<std::pair<CGTree*, int32_t>>& GetOpeningPairs() const { return m_openingPairs; }
  const std::vector<std::vector<CGTree*>>& GetRounds() const { return m_rounds; }
  // The node vector of a round (0 the final), null outside the rounds.
  std::vector<CGTree*>* GetRoundNodes(int round);
  int32_t GetSheetIndex() const { return m_sheetIndex; }
  int32_t GetRoundCount() const { return m_roundCount; }
  int32_t GetRequestedSize() const { return m_requestedSize; }
  int32_t GetNextSlot() const { return m_nextSlot; }
  int32_t GetSeedCount() const { return m_seedCount; }
  // The number of seeded places (0 .. place count): true; false, unchanged, outside.
  bool SetSeedCount(int32_t count);
  int32_t GetPlaceCount() const { return m_placeCount; }
  bool HasSides() const { return m_noSides == 0; }
  const std::vector<CMember*>& GetEntrantList() const { return m_entrants; }
  std::vector<CMember*>& EntrantList() { return m_entrants; }
  double GetDrawParameter() const { return m_drawParameter; }
  void SetDrawParameter(double value) { m_drawParameter = value; }
  DrawProgressCallback GetProgressCallback() const { return m_progressCallback; }
  void* GetProgressContext() const { return m_progressContext; }
  void SetProgressCallback(DrawProgressCallback callback, void* context) {
    m_progressCallback = callback;
    m_progressContext = context;
  }
  int32_t* GetMatchCounter() const { return m_matchCounter; }
  CNotifyFlags& NotifyFlags() { return m_notify; }
  const CNotifyFlags& NotifyFlags() const { return m_notify; }
  int32_t GetStopRound() const { return m_stopRound; }
  void SetStopRound(int32_t round) { m_stopRound = round; }
  int32_t GetTeamFormat() const { return m_teamFormat; }
  void SetTeamFormat(int32_t code) { m_teamFormat = code; }
  int32_t GetFlags() const { return m_flags; }
  void SetFlags(int32_t flags) { m_flags = flags; }
  // Entrants of the lower / upper half, lower / upper slots that received an entrant.
  int32_t GetLowerEntrants() const { return m_lowerEntrants; }
  int32_t GetUpperEntrants() const { return m_upperEntrants; }
  int32_t GetLowerSlotsMatched() const { return m_lowerSlotsMatched; }
  int32_t GetUpperSlotsMatched() const { return m_upperSlotsMatched; }

 private:
  int BuildSubtree(CGTree* node, int firstSeed, int secondSeed, int levels, int g,
                   int32_t* counter);
  int CreateThirdPlace(int32_t* counter, const uint8_t* liveOption);
  void RemoveThirdPlace();
  // Forgets what the draw wrote into the sheet: next slot and the half counters 0, draw
  // parameter 0.7, the entrants' draw data.
  void ResetDrawState();
  // The next free slot, its half checked against the seeding layout and counted as matched; null
  // when every slot is taken. A slot in the wrong half throws std::runtime_error with upperError
  // (an upper slot in the lower half) or lowerError.
  CGTree* TakeNextSlot(const char* upperError, const char* lowerError);
  CGTree* NewNode(int32_t* counter);
  int32_t NextMatchNumber();
  // Index of the first played round (round count - 1), -1 without rounds.
  int FirstRound() const { return m_roundCount - 1; }
  bool IsPlayedRound(int round) const {
    return round >= m_stopRound && round < static_cast<int>(m_rounds.size());
  }
  int ReadRecordBody(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion);

  CGTree* m_root = nullptr;
  CGTreeEx3rd* m_thirdPlace = nullptr;
  std::vector<CGTree*> m_slots;
  std::vector<CGTree*> m_leaves;
  std::vector<std::pair<CGTree*, int32_t>> m_openingPairs;
  std::vector<std::vector<CGTree*>> m_rounds;
  int32_t m_sheetIndex;
  int32_t m_reservedA = 0;
  int32_t m_roundCount = 0;
  int32_t m_requestedSize = 0;
  int32_t m_nextSlot = 0;
  int32_t m_seedCount = 0;
  int32_t m_placeCount = 0;
  const uint8_t* m_liveOption = nullptr;
  uint8_t m_noSides = 0;
  std::vector<CMember*> m_entrants;
  int32_t m_reservedB = 0;
  int32_t m_reservedC = 0;
  int32_t m_reservedD = 0;
  double m_drawParameter = kDefaultDrawParameter;
  DrawProgressCallback m_progressCallback = nullptr;
  void* m_progressContext = nullptr;
  int32_t* m_matchCounter;
  int32_t m_ownCounter = 1;  // numbers the matches when no counter was given
  CNotifyFlags m_notify;
  int32_t m_stopRound = 0;
  int32_t m_teamFormat = 0;
  int32_t m_lowerEntrants = 0;
  int32_t m_upperEntrants = 0;
  int32_t m_lowerSlotsMatched = 0;
  int32_t m_upperSlotsMatched = 0;
  int32_t m_flags = 0;
  std::unordered_map<const CMember*, CDrawEntrantInfo> m_entrantInfo;
};

}  // namespace qorn
