// Helpers of the walker tests: a competition format made of fake groups, draw sheets and Top X
// stages that answers the format base's walk operations, and an extractor that records every
// hook it receives and answers what a test tells it to.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/data_extractor.h"
#include "model/fake_tournament.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"

namespace qorn::test {

// Stands in for an engine object (group, sheet, node, standing row, play) that the walk only
// hands on: the hooks get its address and the recorder reads its name back.
struct Token {
  // Read back by NameOf and written into the trace, so it must be unique among the objects whose
  // lines a test tells apart.
  std::string name;
  // Borrowed, null for a node without a match; GetNodeMatch answers it.
  CTMatch* match = nullptr;  // of a draw-sheet node
};

// Turns a Token's address into the engine pointer type the walk operations return. No T lives
// there, so nobody may call or read a member through the result; it can only be compared, passed
// along, or turned back by NameOf or GetNodeMatch.
template <typename T>
T* As(Token* token) {
  return reinterpret_cast<T*>(token);
}
// The way back from As, valid only for pointers that As made. The name is read through the
// pointer, so a hook that calls this must have received a non-null object.
template <typename T>
const std::string& NameOf(const T* object) {
  return reinterpret_cast<const Token*>(object)->name;
}

// What one index of the group operations answers from. The matches are stored by value, so their
// addresses hold only while the vector does not grow, whereas rows are allocated one by one and
// keep theirs.
struct FakeGroup {
  Token token;
  std::vector<CMember*> members;  // not held; null for a free position
  std::vector<CTMatch> matches;
  std::vector<std::unique_ptr<Token>> rows;
  bool missing = false;  // GetGroup answers none
};

// Contents of one sheet. The two lists and the rounds hold separate tokens: nothing links a node
// of a list to a node of a round, so a test can shape each of them independently.
struct FakeSheet {
  Token token;
  int roundCount = 0;
  int lowestRound = 0;
  std::vector<std::unique_ptr<Token>> firstList;
  std::vector<std::unique_ptr<Token>> secondList;
  std::unique_ptr<Token> thirdPlace;
  // Round r (0 the final) of the sheet; an empty slot of the round is null.
  std::vector<std::vector<std::unique_ptr<Token>>> rounds;
  // Borrowed pointers to the nodes of rounds, in the same order and under the same round number.
  // GetRoundRecord hands out these inner vectors themselves, so a test may alter a record without
  // touching the nodes that are owned next door.
  std::vector<std::vector<CGTree*>> roundRecords;
  // Makes GetSheetWalkLayout answer false although GetSheet still returns the sheet.
  bool missingLayout = false;
};

// One Top X stage. Its slots only borrow their matches; WalkFormat::ownedMatches keeps them alive.
struct FakeStage {
  Token token;
  std::vector<CTMatch*> slots;  // null for an empty slot
};

// A format whose phases are the fake structures above. The trace, when given, receives a line
// for every recomputation of a group's standings.
class WalkFormat : public FakeTournament {
 public:
  explicit WalkFormat(int formatCode) : FakeTournament(formatCode) {}

  // The three phase flags are independent of the contents below: adding a group or a sheet does
  // not set them, and a phase can be announced with nothing in it.
  bool groupPhase = false;
  bool knockoutPhase = false;
  bool topXPhase = false;
  // When false, GetKnockoutBase answers null even if knockoutPhase is set and sheets exist.
  bool isKnockoutBase = true;
  // When true, GetTopXPlay answers null while the stages remain available.
  bool missingPlay = false;
  // Borrowed, may be null. Pointing it at the trace of a RecordingExtractor puts the
  // recomputations in their true order among the hooks.
  std::vector<std::string>* trace = nullptr;

  // Held by pointer, so the references AddGroup, AddSheet and AddStage return, and the token
  // addresses already handed out, stay valid when more are added.
  std::vector<std::unique_ptr<FakeGroup>> groups;
  std::vector<std::unique_ptr<FakeSheet>> sheets;
  Token knockoutToken{"elim"};
  Token playToken{"play"};
  std::vector<std::unique_ptr<FakeStage>> stages;
  // Matches of nodes and Top X slots.
  std::vector<std::unique_ptr<CTMatch>> ownedMatches;

  // The format owns the match. Each one is allocated separately, so the returned pointer outlives
  // later growth of ownedMatches and lasts as long as the format.
  CTMatch* NewMatch(int number) {
    ownedMatches.push_back(std::make_unique<CTMatch>(number));
    return ownedMatches.back().get();
  }

  bool HasGroupPhase() override { return groupPhase; }
  bool HasKnockoutPhase() override { return knockoutPhase; }
  bool HasTopXPhase() override { return topXPhase; }
  int GetFormatCode() override { return FakeCode(); }

  int GetGroupCount() override { return static_cast<int>(groups.size()); }
  // A group marked missing answers null here only; its members, matches and rows are still
  // answered by the other group operations.
  CGroupedMatches* GetGroup(int i) override {
    FakeGroup* g = GroupAt(i);
    return g == nullptr || g->missing ? nullptr : As<CGroupedMatches>(&g->token);
  }
  int RecomputeGroupStandings(int i) override {
    if (trace != nullptr) trace->push_back("Recompute " + std::to_string(i));
    return -1;  // as a group not yet complete answers: the walk goes on regardless
  }
  // Appends to out without clearing it, null free positions included. The result counts this
  // group's members alone, not out's size, and is -1 for an index out of range.
  int GetGroupMembers(int i, std::vector<CMember*>& out) override {
    FakeGroup* g = GroupAt(i);
    if (g == nullptr) return -1;
    out.insert(out.end(), g->members.begin(), g->members.end());
    return static_cast<int>(g->members.size());
  }
  // The group's own vector, not a copy, so whatever a caller changes in it stays changed.
  std::vector<CTMatch>* GetGroupMatches(int i) override {
    FakeGroup* g = GroupAt(i);
    return g == nullptr ? nullptr : &g->matches;
  }
  int GetGroupStandingCount(int i) override {
    FakeGroup* g = GroupAt(i);
    return g == nullptr ? 0 : static_cast<int>(g->rows.size());
  }
  // Both indexes are checked before the row is taken, so a walk that runs one past the end
  // receives null.
  const CGroupStandingsRow* GetGroupStandingRow(int i, int j) override {
    FakeGroup* g = GroupAt(i);
    if (g == nullptr || j < 0 || j >= static_cast<int>(g->rows.size())) return nullptr;
    return As<CGroupStandingsRow>(g->rows[static_cast<size_t>(j)].get());
  }

  CElimBase* GetKnockoutBase() override {
    return isKnockoutBase ? As<CElimBase>(&knockoutToken) : nullptr;
  }
  int GetSheetCount() override { return static_cast<int>(sheets.size()); }
  CTreeTable* GetSheet(int i) override {
    FakeSheet* s = SheetAt(i);
    return s == nullptr ? nullptr : As<CTreeTable>(&s->token);
  }
  // On false the layout is left untouched. On success the nodes are appended to its two lists,
  // which must therefore arrive empty; the counts and the third-place node are overwritten.
  bool GetSheetWalkLayout(int i, CSheetWalkLayout* layout) override {
    FakeSheet* s = SheetAt(i);
    if (s == nullptr || s->missingLayout) return false;
    layout->roundCount = s->roundCount;
    layout->lowestRound = s->lowestRound;
    for (auto& t : s->firstList) layout->firstList.push_back(As<CGTree>(t.get()));
    for (auto& t : s->secondList) layout->secondList.push_back(As<CGTree>(t.get()));
    layout->thirdPlace = s->thirdPlace ? As<CGTree>(s->thirdPlace.get()) : nullptr;
    return true;
  }
  // The round comes first and the sheet second, the reverse of most index pairs here. Either one
  // out of range gives null.
  std::vector<CGTree*>* GetRoundRecord(int round, int sheet) override {
    FakeSheet* s = SheetAt(sheet);
    if (s == nullptr || round < 0 || round >= static_cast<int>(s->roundRecords.size())) {
      return nullptr;
    }
    return &s->roundRecords[static_cast<size_t>(round)];
  }
  // Every node this format hands out is a Token, which is what makes the cast back valid. Nodes of
  // the two lists carry no match unless a test sets one.
  CTMatch* GetNodeMatch(CGTree* node) override {
    return node == nullptr ? nullptr : reinterpret_cast<Token*>(node)->match;
  }

  CTopXInterface* GetTopXPlay() override {
    return missingPlay ? nullptr : As<CTopXInterface>(&playToken);
  }
  int GetTopXStageCount() override { return static_cast<int>(stages.size()); }
  CGroupedMatches* GetTopXStage(int i) override {
    if (i < 0 || i >= static_cast<int>(stages.size())) return nullptr;
    return As<CGroupedMatches>(&stages[static_cast<size_t>(i)]->token);
  }
  // Counts empty slots too, so an index below this count can still have a null match.
  int GetTopXSlotCount(int i) override {
    if (i < 0 || i >= static_cast<int>(stages.size())) return 0;
    return static_cast<int>(stages[static_cast<size_t>(i)]->slots.size());
  }
  // Null means either an empty slot or an index out of range; only GetTopXSlotCount tells them
  // apart.
  CTMatch* GetTopXSlotMatch(int i, int j) override {
    if (i < 0 || i >= static_cast<int>(stages.size())) return nullptr;
    const auto& slots = stages[static_cast<size_t>(i)]->slots;
    if (j < 0 || j >= static_cast<int>(slots.size())) return nullptr;
    return slots[static_cast<size_t>(j)];
  }

  // ---- Building ----

  FakeGroup& AddGroup(const std::vector<CMember*>& members, const std::vector<int>& matchNumbers,
                      int rowCount) {
    // The name comes from the count before the group is added, so the first is "g0", with rows
    // "g0r0", "g0r1" and so on.
    auto g = std::make_unique<FakeGroup>();
    const std::string name = "g" + std::to_string(groups.size());
    g->token.name = name;
    g->members = members;
    // All matches are made before the group is handed out, so no address taken by a walk is lost
    // to the vector growing.
    for (int n : matchNumbers) g->matches.emplace_back(n);
    for (int r = 0; r < rowCount; ++r) {
      g->rows.push_back(std::make_unique<Token>(Token{name + "r" + std::to_string(r)}));
    }
    groups.push_back(std::move(g));
    return *groups.back();
  }

  // A sheet of roundCount rounds; every node is named "<sheet>n<round><index>" and holds match
  // number matchBase + its position in playing order unless listed in nodesWithoutMatch.
  FakeSheet& AddSheet(int roundCount, int lowestRound, int firstListSize, int secondListSize,
                      bool thirdPlace, int thirdPlaceMatch, int matchBase,
                      const std::vector<std::string>& nodesWithoutMatch = {}) {
    // Named by its position: the first sheet is "s0", with list nodes "s0a0" and "s0b0" and
    // third-place node "s0third".
    auto s = std::make_unique<FakeSheet>();
    const std::string name = "s" + std::to_string(sheets.size());
    s->token.name = name;
    s->roundCount = roundCount;
    s->lowestRound = lowestRound;
    for (int i = 0; i < firstListSize; ++i) {
      s->firstList.push_back(std::make_unique<Token>(Token{name + "a" + std::to_string(i)}));
    }
    for (int i = 0; i < secondListSize; ++i) {
      s->secondList.push_back(std::make_unique<Token>(Token{name + "b" + std::to_string(i)}));
    }
    if (thirdPlace) {
      s->thirdPlace = std::make_unique<Token>(Token{name + "third"});
      // With 0 the third-place node exists but has no match, a case the walk has to handle apart
      // from a sheet without the node.
      if (thirdPlaceMatch > 0) s->thirdPlace->match = NewMatch(thirdPlaceMatch);
    }
    // Sized up front because the loop below starts at the highest round and indexes directly by
    // round number.
    s->rounds.resize(static_cast<size_t>(roundCount));
    s->roundRecords.resize(static_cast<size_t>(roundCount));
    int number = matchBase;
    // From the first round down to the final, the order in which matches are played. With
    // roundCount 3 and matchBase 10, round 2 gets matches 10 to 13, round 1 gets 14 and 15, and
    // the final gets 16.
    for (int r = roundCount - 1; r >= 0; --r) {
      // Round r has 2 to the power r nodes: one in the final, two in the semifinals, four before
      // them.
      for (int i = 0; i < (1 << r); ++i) {
        auto node = std::make_unique<Token>();
        node->name = name + "n" + std::to_string(r) + std::to_string(i);
        bool withMatch = true;
        for (const std::string& n : nodesWithoutMatch) withMatch = withMatch && n != node->name;
        // Only a node that gets a match uses up a number. With matchBase 10 and "s0n21" listed as
        // without match, "s0n20" has 10 and "s0n22" has 11.
        if (withMatch) node->match = NewMatch(number++);
        // The address has to be recorded before the next line moves the node away, since node is
        // null afterwards.
        s->roundRecords[static_cast<size_t>(r)].push_back(As<CGTree>(node.get()));
        s->rounds[static_cast<size_t>(r)].push_back(std::move(node));
      }
    }
    sheets.push_back(std::move(s));
    return *sheets.back();
  }

  // A stage whose slots hold the numbered matches, 0 for an empty slot.
  FakeStage& AddStage(const std::vector<int>& slotMatches) {
    auto st = std::make_unique<FakeStage>();
    st->token.name = "st" + std::to_string(stages.size());
    // An empty slot keeps its place as null, so the slots after it keep their index.
    for (int n : slotMatches) st->slots.push_back(n > 0 ? NewMatch(n) : nullptr);
    stages.push_back(std::move(st));
    return *stages.back();
  }

 private:
  // The range check shared by the group operations; each of them turns the null into its own
  // answer for an unknown group.
  FakeGroup* GroupAt(int i) {
    if (i < 0 || i >= static_cast<int>(groups.size())) return nullptr;
    return groups[static_cast<size_t>(i)].get();
  }
  FakeSheet* SheetAt(int i) {
    if (i < 0 || i >= static_cast<int>(sheets.size())) return nullptr;
    return sheets[static_cast<size_t>(i)].get();
  }
};

// Records one line per hook (with the walk state that matters at that hook) and answers the
// result set for that line, 1 otherwise.
class RecordingExtractor : public CDataExtractor {
 public:
  std::vector<std::string> trace;
  // Keyed by the whole recorded line, including the bracketed state and the " @" phase kind where
  // a hook adds them. A key without that ending matches nothing, and the hook then gives its
  // default answer.
  std::map<std::string, int> results;

  // The base class does its own preparation first, and its result is the answer unless the test
  // set one.
  int Prepare() override { return Answer("Prepare", CDataExtractor::Prepare()); }
  int EnterTopXPhase(CTournament*) override { return Answer("EnterTopXPhase" + Kind()); }
  int EnterTopXPlay(CTopXInterface* p) override { return Answer("EnterTopXPlay " + NameOf(p)); }
  int LeaveTopXPlay(CTopXInterface* p) override { return Answer("LeaveTopXPlay " + NameOf(p)); }
  // Index and count are read from the walk state of the base class, so the line shows whether the
  // walk had updated them before calling the hook.
  int EnterTopXStage(CGroupedMatches* s) override {
    return Answer("EnterTopXStage " + NameOf(s) + " [" + std::to_string(GetTopXStageIndex()) + "/" +
                  std::to_string(GetTopXStageCount()) + "]");
  }
  int EnterLastTopXStage(CGroupedMatches* s) override {
    return Answer("EnterLastTopXStage " + NameOf(s));
  }
  int LeaveTopXStage(CGroupedMatches* s) override { return Answer("LeaveTopXStage " + NameOf(s)); }
  // Reads the number through m, so the match must not be null.
  int VisitTopXMatch(int stage, int index, CTMatch* m) override {
    return Answer("VisitTopXMatch " + std::to_string(stage) + " " + std::to_string(index) + " m" +
                  std::to_string(m->GetNumber()));
  }
  int LeaveTopXPhase(CTournament*) override { return Answer("LeaveTopXPhase"); }
  int EnterMeeting(CManifestazione*) override { return Answer("EnterMeeting"); }
  int LeaveMeeting(CManifestazione*) override { return Answer("LeaveMeeting"); }
  int FilterGara(CGara* g) override {
    return Answer("FilterGara " + g->GetSigla() + " [" + std::to_string(GetGaraPosition()) + "]");
  }
  int LeaveGara(CGara* g) override { return Answer("LeaveGara " + g->GetSigla() + Kind()); }
  int EnterEntries() override { return Answer("EnterEntries" + Kind()); }
  int FilterEntry(CMember* m) override { return Answer("FilterEntry " + m->GetSurname()); }
  int VisitEntry(CMember* m) override { return Answer("VisitEntry " + m->GetSurname()); }
  int VisitSingleEntry(CMember* m) override {
    return Answer("VisitSingleEntry " + m->GetSurname());
  }
  int EnterTeamEntry(CMember* m) override { return Answer("EnterTeamEntry " + m->GetSurname()); }
  int VisitPlayer(CMember* m) override { return Answer("VisitPlayer " + m->GetSurname()); }
  int EnterPhase(CTournament*) override { return Answer("EnterPhase"); }
  int LeavePhase(CTournament*) override { return Answer("LeavePhase" + Kind()); }
  int EnterGroups(int count) override {
    return Answer("EnterGroups " + std::to_string(count) + Kind());
  }
  // This hook returns nothing, so it writes to the trace directly and an entry in results has no
  // effect on it; the same goes for LeaveElimination.
  void LeaveGroups() override { trace.push_back("LeaveGroups"); }
  int EnterGroup(CGroupedMatches* g) override {
    return Answer("EnterGroup " + NameOf(g) + " [" + std::to_string(GetGroupIndex()) + "/" +
                  std::to_string(GetGroupCount()) + "]");
  }
  int LeaveGroup(CGroupedMatches* g) override { return Answer("LeaveGroup " + NameOf(g)); }
  int VisitGroupEntrant(CMember* m) override {
    return Answer("VisitGroupEntrant " + m->GetSurname());
  }
  int VisitGroupMatch(CTMatch* m) override {
    return Answer("VisitGroupMatch m" + std::to_string(m->GetNumber()));
  }
  int VisitGroupStanding(int position, const CGroupStandingsRow* row) override {
    return Answer("VisitGroupStanding " + std::to_string(position) + " " + NameOf(row));
  }
  int EnterElimination(CElimBase* e) override {
    return Answer("EnterElimination " + NameOf(e) + Kind());
  }
  int EnterTreeTable(CTreeTable* s) override {
    return Answer("EnterTreeTable " + NameOf(s) + " [" + std::to_string(GetSheetIndex()) + ", " +
                  std::to_string(GetRoundCount()) + " rounds]");
  }
  int VisitTreeListA(int index, CGTree* n) override {
    return Answer("VisitTreeListA " + std::to_string(index) + " " + NameOf(n));
  }
  int VisitTreeListB(int index, CGTree* n) override {
    return Answer("VisitTreeListB " + std::to_string(index) + " " + NameOf(n));
  }
  int VisitTreeNode(int round, int index, CGTree* n) override {
    return Answer("VisitTreeNode " + std::to_string(round) + " " + std::to_string(index) + " " +
                  NameOf(n));
  }
  int LeaveTreeTable(CTreeTable* s) override { return Answer("LeaveTreeTable " + NameOf(s)); }
  void LeaveElimination() override { trace.push_back("LeaveElimination"); }
  int VisitMatch(CTMatch* m) override {
    return Answer("VisitMatch m" + std::to_string(m->GetNumber()));
  }

 private:
  std::string Kind() const { return " @" + std::to_string(GetPhaseKind()); }
  // Looks the line up with find, so an unset line adds no entry to results and a result of 0 set
  // by a test stays distinct from no result at all.
  int Answer(const std::string& line, int otherwise = 1) {
    trace.push_back(line);
    auto it = results.find(line);
    return it != results.end() ? it->second : otherwise;
  }
};

}  // namespace qorn::test
