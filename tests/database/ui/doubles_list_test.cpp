// The walker of the pairs formed in a meeting and the choice among them.
#include "database/ui/doubles_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/ui/pane_test_util.h"
#include "document/qorn_doc_test_util.h"
#include "model/member_ref.h"

namespace qorn {
namespace {

// Builds a document with sample clubs and players plus three competitions, then checks how pairs
// are gathered from the whole meeting, ordered, marked and chosen. Pairs are entered in
// competitions first, the walker then extracts them against the target competition, and its result
// list is what the choice function indexes into. A second test reads cell texts straight from a
// pair, without the walker.
class DoublesListTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    test::QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    doc_->CreateEmptyDatabase();
    test::FillSampleDatabase(*doc_->GetClubs(), *doc_->GetDatabase(), 4, 20);
    d1_ = test::AddGara(doc_->Meeting(), "DMN", "D1");
    d2_ = test::AddGara(doc_->Meeting(), "DMN", "D2");
    target_ = test::AddGara(doc_->Meeting(), "DMN", "D3");
  }
  void TearDown() override {
    // The document was built on shell_, so it goes before the base fixture is torn down.
    doc_.reset();
    test::QornDocTest::TearDown();
  }
  CMember* P(int i) { return doc_->GetDatabase()->MemberAt(i); }
  // A pair of two players named name, entered in each competition given.
  CLeader* Pair(const std::string& name, std::vector<CMember*> players,
                const std::vector<CGara*>& in) {
    CLeader* pair = test::NewTeam(players, 2);
    pair->SetName(name, "");
    for (CGara* gara : in) EXPECT_EQ(gara->AddEntry(pair, 0.0), 1);
    // Drops the creator's reference only after the entries are made; the returned raw pointer then
    // relies on other holders, such as those entries.
    CMemberRef::Adopt(pair).Reset();
    return pair;
  }
  std::vector<std::string> Walk(CListaDoppi& walker) {
    // The target is set before extraction, and the inTarget flags read below are relative to it.
    walker.SetTargetGara(target_);
    EXPECT_EQ(walker.Extract(&doc_->Meeting(), 1), 1);
    std::vector<std::string> rows;
    for (const CListaDoppi::Entry& e : walker.GetResult()) {
      // The " *" suffix folds the flag into the string, so one vector comparison checks both order
      // and marking.
      rows.push_back(e.pair->GetFullDisplayName() + (e.inTarget ? " *" : ""));
    }
    return rows;
  }

  test::FakeShell shell_;
  std::unique_ptr<CQornDoc> doc_;
  CGara* d1_ = nullptr;
  CGara* d2_ = nullptr;
  CGara* target_ = nullptr;
};

TEST_F(DoublesListTest, EachPairOnceThoseOfTheTargetGreyAndLast) {
  // A pair is named after its players: these surnames fix the order.
  auto player = [&](const char* surname) {
    CMember* m = test::MakeDbPlayer(surname, "N", 0, 100);
    doc_->GetDatabase()->AddMember(CMemberRef::Adopt(m));
    return m;
  };
  CLeader* twice = Pair("", {player("beta"), player("x")}, {d1_, d2_});
  CLeader* entered = Pair("", {player("Alfa"), player("y")}, {d1_, target_});
  CLeader* zeta = Pair("", {player("Zeta"), player("z")}, {d2_});
  CLeader* alfa = Pair("", {player("alfa"), player("w")}, {d2_});
  CListaDoppi walker;
  // Plain byte order, upper case first; the pair of the target last.
  EXPECT_EQ(Walk(walker), (std::vector<std::string>{
                              zeta->GetFullDisplayName(), alfa->GetFullDisplayName(),
                              twice->GetFullDisplayName(), entered->GetFullDisplayName() + " *"}));

  std::vector<CMember*> chosen;
  // Rows 2 and 0 come back as row 0 then row 2: the output follows list order, not selection
  // order.
  EXPECT_TRUE(ConfirmDoublesChoice(walker.GetResult(), {2, 0}, &chosen));
  EXPECT_EQ(chosen, (std::vector<CMember*>{zeta, twice}));
  prompter_.ExpectMessage("Impossibile procedere perche' il doppio \"" +
                              entered->GetFullDisplayName() + "\" e' gia' iscritto a questa gara",
                          MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  // Row 3 is already entered, so the whole choice is refused: valid row 0 is not kept, and the
  // earlier contents of chosen are cleared.
  EXPECT_FALSE(ConfirmDoublesChoice(walker.GetResult(), {0, 3}, &chosen));
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(ConfirmDoublesChoice(walker.GetResult(), {}, &chosen));
  EXPECT_TRUE(chosen.empty());
}

TEST_F(DoublesListTest, CellsShowTheComponentsOrEmpty) {
  // One player in a team of two leaves the second place empty, which the last cell shows as
  // "<vuoto>".
  CLeader* single = test::NewTeam({P(0)}, 2);
  single->SetName("Solo", "");
  EXPECT_EQ(DoublesCellText(*single, kDoublesIdColumn), std::to_string(single->GetUniqueId()));
  EXPECT_EQ(DoublesCellText(*single, kDoublesNameColumn), single->GetFullDisplayName());
  EXPECT_EQ(DoublesCellText(*single, kDoublesFirstPlayerColumn), P(0)->GetFullDisplayName());
  EXPECT_EQ(DoublesCellText(*single, kDoublesSecondPlayerColumn), "<vuoto>");
  // This pair joins no competition, so its reference is released only after the last read.
  CMemberRef::Adopt(single).Reset();
}

}  // namespace
}  // namespace qorn
