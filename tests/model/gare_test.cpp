// The competitions of a meeting: codes, ids, removal, the current competition, dependencies and
// their order, automatic dependencies, the stored record "GTHD" (also a selection and damaged
// records), the self-test, the age bands and the season year.
#include "model/gare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/gara.h"
#include "model/gara_test_util.h"
#include "model/member_ref.h"
#include "model/memory_stream.h"
#include "model/refertino.h"
#include "model/tournament.h"
#include "platform/clock.h"

namespace qorn::test {
namespace {

// Helpers for building a meeting, reading its links and passing it through the stored form. They
// are static, so lambdas and nested blocks can use them without the fixture object.
class GareTest : public GaraTest {
 protected:
  // Adds a competition of the catalogue type typeSigla; null when refused.
  static CGara* AddGara(CGare& gare, const std::string& sigla, const char* typeSigla = "SMN",
                        int32_t id = -1) {
    // The sigla must be set before Add, which refuses a repeated one. The raw pointer is taken
    // before the move because g can't be relied on afterwards, and a refused competition comes
    // back as null so that no test touches it. An id of -1 asks Add to give one.
    auto g = std::make_unique<CGara>(TypeId(typeSigla));
    g->SetSigla(sigla);
    g->SetName("Gara " + sigla);
    g->SetId(id);
    CGara* raw = g.get();
    return gare.Add(std::move(g)) ? raw : nullptr;
  }
  static std::vector<std::string> Siglas(const std::vector<CGara*>& list) {
    std::vector<std::string> out;
    for (const CGara* g : list) out.push_back(g->GetSigla());
    return out;
  }
  // The result is sorted, so tests don't depend on the order in which links were made. A link
  // without a competition shows as "?" instead of being followed.
  static std::vector<std::string> PrerequisiteSiglas(const CGara* g) {
    std::vector<std::string> out;
    for (const CGaraLink& link : g->GetPrerequisites()) {
      out.push_back(link.gara != nullptr ? link.gara->GetSigla() : "?");
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Every link has its reverse link and names a listed competition.
  static void ExpectLinksConsistent(const CGare& gare) {
    // Walks both directions, since a link is stored twice: as a prerequisite on one side and as a
    // dependent on the other. A failed ASSERT leaves just this helper, not the calling test.
    for (const CGara* g : gare.GetAll()) {
      for (const CGaraLink& link : g->GetPrerequisites()) {
        ASSERT_NE(link.gara, nullptr);
        EXPECT_GE(gare.IndexOf(link.gara), 0);
        EXPECT_TRUE(std::any_of(link.gara->GetDependents().begin(),
                                link.gara->GetDependents().end(),
                                [g](const CGaraLink& d) { return d.gara == g; }));
      }
      for (const CGaraLink& link : g->GetDependents()) {
        ASSERT_NE(link.gara, nullptr);
        EXPECT_TRUE(link.gara->IsPrerequisite(g));
      }
    }
  }
  static std::vector<unsigned char> WriteGare(const CGare& gare, const CMemberIndex& pool,
                                              const std::set<const CGara*>* selection = nullptr) {
    MemoryStream s;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. A null selection writes the whole list.
    EXPECT_EQ(gare.Write(s, pool, selection), 1);
    return s.Bytes();
  }
  static int ReadGare(CGare& gare, const std::vector<unsigned char>& bytes,
                      const CMemberIndex& pool, int32_t version = kCurrentGaraVersion) {
    MemoryStream s(bytes);
    // Gives back the reader's own result: 1 for success, 0 or a negative number for a failure.
    return gare.Read(s, pool, version);
  }
};

// ---------------------------------------------------------------------------------------------
// Collection

TEST_F(GareTest, SiglaIsUniqueAndCaseSensitive) {
  CGare gare;
  CGara* a = AddGara(gare, "A");
  ASSERT_NE(a, nullptr);
  // Add makes the list the owner of the competition.
  EXPECT_EQ(a->GetOwner(), &gare);
  EXPECT_NE(AddGara(gare, "a"), nullptr);
  EXPECT_EQ(AddGara(gare, "A"), nullptr);
  EXPECT_EQ(gare.Count(), 2);
  // Null, and a competition already listed, are refused too.
  EXPECT_FALSE(gare.Add(static_cast<CGara*>(nullptr)));
  // The refusal must leave the list as it is: the count stays 2 and the first competition keeps
  // position 0.
  EXPECT_FALSE(gare.Add(a));
  EXPECT_EQ(gare.Count(), 2);
  EXPECT_EQ(gare.GetAt(0), a);
  EXPECT_EQ(gare.GetAt(2), nullptr);
  EXPECT_EQ(gare.GetAt(-1), nullptr);
  EXPECT_EQ(gare.IndexOf(a), 0);
}

TEST_F(GareTest, IdsAreTheHighestPlusOne) {
  CGare gare;
  EXPECT_EQ(gare.NextGaraId(), 1);
  EXPECT_EQ(AddGara(gare, "A")->GetId(), 1);
  // A given id is kept. After 1, 7 and 3 the next one is 8: the highest counts, not the last one
  // given.
  EXPECT_EQ(AddGara(gare, "B", "SMN", 7)->GetId(), 7);
  EXPECT_EQ(AddGara(gare, "C", "SMN", 3)->GetId(), 3);
  EXPECT_EQ(AddGara(gare, "D")->GetId(), 8);
  // At the top of the range the lowest free id is given.
  AddGara(gare, "E", "SMN", INT32_MAX);
  // The highest id plus one would overflow. Ids 1, 3, 7, 8 and INT32_MAX are taken, so 2 is given
  // first and 4 comes next.
  EXPECT_EQ(AddGara(gare, "F")->GetId(), 2);
  EXPECT_EQ(gare.NextGaraId(), 4);
}

TEST_F(GareTest, AtMost255Competitions) {
  CGare gare;
  for (int i = 0; i < kMaxGare; ++i) ASSERT_NE(AddGara(gare, "G" + std::to_string(i)), nullptr);
  auto extra = std::make_unique<CGara>(TypeId("SMN"));
  extra->SetSigla("X");
  // Added by raw pointer, so the test still holds the refused competition and can read its message
  // and its owner.
  EXPECT_FALSE(gare.Add(extra.get()));
  EXPECT_NE(std::string(extra->GetMessage()).find("255"), std::string::npos);
  EXPECT_EQ(extra->GetOwner(), nullptr);
  EXPECT_EQ(gare.Count(), kMaxGare);
}

TEST_F(GareTest, CurrentCompetition) {
  CGare gare;
  // The 7 shows that the index is overwritten with -1 when there is no competition.
  int index = 7;
  EXPECT_EQ(gare.GetCurrent(&index), nullptr);
  EXPECT_EQ(index, -1);
  CGara* a = AddGara(gare, "A");
  // The first competition added becomes the current one without a call of SetCurrent.
  EXPECT_EQ(gare.GetCurrent(&index), a);
  EXPECT_EQ(index, 0);
  CGara* b = AddGara(gare, "B");
  EXPECT_TRUE(gare.SetCurrent(1));
  // A position out of range is refused and the current competition, B, stays.
  EXPECT_FALSE(gare.SetCurrent(2));
  EXPECT_FALSE(gare.SetCurrent(-1));
  EXPECT_EQ(gare.GetCurrent(&index), b);
  // Removing the current last competition moves to 0, then to none.
  EXPECT_EQ(gare.Remove(b), 1);
  EXPECT_EQ(gare.GetCurrentIndex(), 0);
  EXPECT_EQ(gare.Remove(a), 1);
  EXPECT_EQ(gare.GetCurrentIndex(), -1);
  EXPECT_EQ(gare.GetCurrent(&index), nullptr);
  // Cleared: index 0, but no competition.
  AddGara(gare, "C");
  gare.Clear();
  EXPECT_EQ(gare.GetCurrentIndex(), 0);
  EXPECT_EQ(gare.GetCurrent(&index), nullptr);
  EXPECT_EQ(index, -1);
}

TEST_F(GareTest, AMeetingReadBackHasACurrentCompetition) {
  GaraPool pool;
  CGare gare;
  AddGara(gare, "A");
  AddGara(gare, "B");
  // Position 1 is chosen so that the 0 after reading shows that the first competition is made
  // current, whatever was current when writing.
  ASSERT_TRUE(gare.SetCurrent(1));
  CGare back;
  ASSERT_EQ(ReadGare(back, WriteGare(gare, pool), pool), 1);
  EXPECT_EQ(back.GetCurrentIndex(), 0);
  EXPECT_EQ(back.GetCurrent(), back.GetAt(0));
  // An empty list read back has none.
  CGare none;
  CGare emptyBack;
  ASSERT_EQ(ReadGare(emptyBack, WriteGare(none, pool), pool), 1);
  EXPECT_EQ(emptyBack.GetCurrent(), nullptr);
}

TEST_F(GareTest, RemoveRefusesDrawnCompetitionsAndDropsLinks) {
  GaraPool pool;
  CGare gare;
  CGara* a = AddGara(gare, "A");
  CGara* b = AddGara(gare, "B");
  CGara* c = AddGara(gare, "C");
  ASSERT_EQ(b->AddDependency(a), 1);
  ASSERT_EQ(c->AddDependency(b), 1);
  CGara outside(TypeId("SMN"));
  // Results of Remove: 1 removed, 0 refused because of the draw, -1 not in the list or null, -2
  // refused because a link lacks its other half.
  EXPECT_EQ(gare.Remove(&outside), -1);
  EXPECT_EQ(gare.Remove(nullptr), -1);
  b->SetDrawFlags(1);
  EXPECT_EQ(gare.Remove(b), 0);
  EXPECT_EQ(gare.Count(), 3);
  b->SetDrawFlags(0);

  // The selected pair goes when the removed competition held it.
  CMember* p = pool.NewPlayer("Rossi");
  // The pair is both an entry of B and the selected one, so removing B must clear the selection;
  // otherwise it would point to an entry of a competition that is gone.
  b->Entries().Add(CMemberRef(p), 0);
  gare.SetSelectedEntry(p);
  EXPECT_EQ(gare.Remove(b), 1);
  EXPECT_EQ(gare.GetSelectedEntry(), nullptr);
  EXPECT_EQ(Siglas(gare.GetAll()), (std::vector<std::string>{"A", "C"}));
  // B stood between A and C. Its links go on both sides, and C is not linked to A in its place.
  EXPECT_TRUE(a->GetDependents().empty());
  EXPECT_TRUE(c->GetPrerequisites().empty());

  // A link without its reverse link: nothing changes.
  ASSERT_EQ(c->AddDependency(a), 1);
  // Dependents() gives direct access to the list, so this removes one half of the link. C still
  // names A as its prerequisite, and that blocks the removal of either one.
  a->Dependents().clear();
  EXPECT_EQ(gare.Remove(a), -2);
  EXPECT_EQ(gare.Remove(c), -2);
  EXPECT_EQ(gare.Count(), 2);
  EXPECT_EQ(c->GetPrerequisites().size(), 1u);
  // With the other half gone as well, no link is left and A can be removed.
  c->Prerequisites().clear();
  EXPECT_EQ(gare.Remove(a), 1);
}

TEST_F(GareTest, CountsAndLookups) {
  GaraPool pool;
  CGare gare;
  CGara* a = AddGara(gare, "A", "SMN");
  CGara* b = AddGara(gare, "B", "SMT16");
  CGara* c = AddGara(gare, "C", "SMT16");
  a->SetPublished(true);
  c->SetPublished(true);
  EXPECT_EQ(gare.CountPublished(), 2);
  // B and C have the same type code; the first in list order is given, and case is ignored.
  EXPECT_EQ(gare.FindByTypeCode("smt16"), b);
  EXPECT_EQ(gare.FindByTypeCode("SMN"), a);
  EXPECT_EQ(gare.FindByTypeCode("SMN "), nullptr);
  EXPECT_EQ(gare.FindByTypeCode(""), nullptr);

  // Persons: the players of pairs one by one.
  CMember* r = pool.NewPlayer("Rossi");
  CMember* v = pool.NewPlayer("Verdi");
  CMember* n = pool.NewPlayer("Neri");
  // The pair stands for Verdi and Neri. Over the meeting Rossi, Verdi and Neri make 3, with Verdi
  // counted once although he is also entered in A; competition B alone has 2.
  LeaderRef pair = MakeLeader();
  pair->AddComponent(v, 2);
  pair->AddComponent(n, 2);
  pool.Hold(pair.get());
  a->Entries().Add(CMemberRef(r), 0);
  a->Entries().Add(CMemberRef(v), 0);
  b->Entries().Add(CMemberRef(pair.get()), 0);
  EXPECT_EQ(gare.CountDistinctMembers(), 3);
  EXPECT_EQ(gare.CountDistinctMembers(b), 2);

  // The set is ordered by address, so the expected A, C shows that the result follows the list
  // order.
  std::set<const CGara*> selection{c, a};
  EXPECT_EQ(gare.GetSelected(selection), (std::vector<CGara*>{a, c}));

  // The answer is set before Attach, and C alone gets a tournament, so C alone counts as
  // concluded.
  NextFormatAnswers().concluded = true;
  Attach(*c, 1);
  EXPECT_EQ(gare.GetConcluded(), std::vector<CGara*>{c});
  EXPECT_EQ(gare.CountConcluded(), 1);
}

// ---------------------------------------------------------------------------------------------
// Dependencies

TEST_F(GareTest, DependencyLinksRefuseCyclesAndGiveTheOrder) {
  CGare gare;
  CGara* a = AddGara(gare, "A");
  CGara* b = AddGara(gare, "B");
  CGara* c = AddGara(gare, "C");
  // The competition on which AddDependency is called waits for its argument: here B must come
  // before A, and C before B.
  ASSERT_EQ(a->AddDependency(b), 1);
  ASSERT_EQ(b->AddDependency(c), 1);
  EXPECT_EQ(c->AddDependency(a), 0);  // C -> A -> B -> C
  EXPECT_EQ(c->AddDependency(c), 0);
  EXPECT_EQ(c->AddDependency(nullptr), 0);
  // A direct link beside the path through B is no cycle. Making the same link again gives 2 and
  // adds nothing, which is why C has two dependents below.
  EXPECT_EQ(a->AddDependency(c), 1);
  EXPECT_EQ(a->AddDependency(c), 2);
  EXPECT_EQ(a->HasPrerequisite(c), 1);
  EXPECT_EQ(c->HasPrerequisite(a), 0);
  ASSERT_EQ(c->GetDependents().size(), 2u);
  ExpectLinksConsistent(gare);

  std::vector<CGara*> order;
  EXPECT_EQ(gare.GetDependencyOrder(order), 1);
  EXPECT_EQ(Siglas(order), (std::vector<std::string>{"C", "B", "A"}));
  // A level is one more than the highest level among the prerequisites: C has none and gets 1, B
  // gets 2, A gets 3. The direct link from A to C does not lower it.
  EXPECT_EQ(a->GetDependencyLevel(), 3);
  EXPECT_EQ(c->GetDependencyLevel(), 1);
  // A list that was not empty gets them after its own, sorted as a whole: -1.
  std::vector<CGara*> more{a};
  // Repeats are not removed: A was in the list already and now appears twice.
  EXPECT_EQ(gare.GetDependencyOrder(more), -1);
  EXPECT_EQ(Siglas(more), (std::vector<std::string>{"C", "B", "A", "A"}));

  EXPECT_EQ(a->RemoveDependency(c), 1);
  EXPECT_EQ(a->RemoveDependency(c), 0);
  EXPECT_EQ(c->GetDependents().size(), 1u);
  // A link whose reverse link is missing.
  b->Dependents().clear();
  // The result is -1 because the reverse link was missing, but the link on A's own side is removed
  // all the same.
  EXPECT_EQ(a->RemoveDependency(b), -1);
  EXPECT_TRUE(a->GetPrerequisites().empty());
}

TEST_F(GareTest, OrderOfLevelsWithPrerequisitesLaterInTheList) {
  CGare gare;
  CGara* a = AddGara(gare, "A");
  CGara* b = AddGara(gare, "B");
  CGara* c = AddGara(gare, "C");
  CGara* d = AddGara(gare, "D");
  // A waits for D, which stands after it in the list, so one pass in list order could not settle
  // the levels. C and D get 1, A gets 2, B gets 3.
  ASSERT_EQ(a->AddDependency(d), 1);
  ASSERT_EQ(b->AddDependency(a), 1);
  std::vector<CGara*> order;
  EXPECT_EQ(gare.GetDependencyOrder(order), 1);
  // Equal levels keep the list order.
  EXPECT_EQ(Siglas(order), (std::vector<std::string>{"C", "D", "A", "B"}));
  EXPECT_EQ(a->GetDependencyLevel(), 2);
  EXPECT_EQ(b->GetDependencyLevel(), 3);

  // A cycle made behind the links' back, and a link without a competition: no order, the list
  // untouched.
  c->Prerequisites().push_back({-1, b});
  // These links are pushed straight into the lists because AddDependency refuses cycles. The ring
  // is D, C, B, A and back to D.
  d->Prerequisites().push_back({-1, c});
  std::vector<CGara*> none;
  EXPECT_EQ(gare.GetDependencyOrder(none), 0);
  EXPECT_TRUE(none.empty());
  d->Prerequisites().clear();
  c->Prerequisites().clear();
  c->Prerequisites().push_back({3, nullptr});
  EXPECT_EQ(gare.GetDependencyOrder(none), 0);
  c->Prerequisites().clear();
}

TEST_F(GareTest, AtMostNineLinksEachWay) {
  CGare gare;
  CGara* target = AddGara(gare, "T");
  std::vector<CGara*> others;
  // Ten others against a limit of nine, so others[9] is the one left over.
  for (int i = 0; i < 10; ++i) others.push_back(AddGara(gare, "P" + std::to_string(i)));
  for (int i = 0; i < kMaxGaraLinks; ++i)
    ASSERT_EQ(target->AddDependency(others[static_cast<size_t>(i)]), 1);
  EXPECT_EQ(target->AddDependency(others[9]), 0);
  EXPECT_NE(std::string(target->GetMessage()).find("9"), std::string::npos);
  EXPECT_EQ(target->GetPrerequisites().size(), 9u);
  // The refusal must not leave half a link behind on the other side.
  EXPECT_TRUE(others[9]->GetDependents().empty());
  // The test for an existing link comes before the limit, so a full competition still answers 2.
  EXPECT_EQ(target->AddDependency(others[0]), 2);  // already there: not a refusal

  // The tenth dependent is refused as well.
  EXPECT_EQ(target->RemoveAllPrerequisites(), 9);
  EXPECT_TRUE(others[0]->GetDependents().empty());
  for (int i = 0; i < kMaxGaraLinks; ++i)
    ASSERT_EQ(others[static_cast<size_t>(i)]->AddDependency(target), 1);
  // The earlier refusal left a text in target. Both messages are cleared so that the text found
  // below can come from the new refusal alone.
  target->ClearMessage();
  others[9]->ClearMessage();
  EXPECT_EQ(others[9]->AddDependency(target), 0);
  EXPECT_NE(std::string(others[9]->GetMessage()), "");
  // Nine links are counted, though each is stored on both sides.
  EXPECT_EQ(gare.RemoveAllDependencies(), 9);
  EXPECT_TRUE(target->GetDependents().empty());
}

TEST_F(GareTest, AutomaticDependencies) {
  CGare gare;
  // M5 and M5B share a type, so both must precede M4. F5 and D4 differ from the men's singles in
  // sex or kind and must stay out of that chain.
  CGara* m5 = AddGara(gare, "M5", "SMN");
  CGara* m5b = AddGara(gare, "M5B", "SMN");
  CGara* f5 = AddGara(gare, "F5", "SFN");
  CGara* m4 = AddGara(gare, "M4", "SM4");
  CGara* d4 = AddGara(gare, "D4", "DM4");
  CGara* m3 = AddGara(gare, "M3", "SM3");
  CGara* m2 = AddGara(gare, "M2", "SM2");
  CGara* m1 = AddGara(gare, "M1", "SM1");
  CGara* top16 = AddGara(gare, "T16", "SMT16");
  CGara* top250 = AddGara(gare, "TQK", "SMTQK");
  CGara* topF = AddGara(gare, "TF", "STF12");
  // A link made by hand goes first.
  ASSERT_EQ(f5->AddDependency(m1), 1);

  int skipped = -1;
  // The five are the category links: M5 and M5B to M4, M4 to M3, M3 to M2, M2 to M1. The link from
  // TQK to T16 is made too but is not in this number.
  EXPECT_EQ(gare.ComputeAutoDependencies(&skipped), 5);
  EXPECT_EQ(skipped, 0);
  EXPECT_TRUE(f5->GetPrerequisites().empty());
  EXPECT_EQ(PrerequisiteSiglas(m4), (std::vector<std::string>{"M5", "M5B"}));
  EXPECT_TRUE(d4->GetPrerequisites().empty());
  EXPECT_EQ(PrerequisiteSiglas(m3), std::vector<std::string>{"M4"});
  EXPECT_EQ(PrerequisiteSiglas(m2), std::vector<std::string>{"M3"});
  EXPECT_EQ(PrerequisiteSiglas(m1), std::vector<std::string>{"M2"});
  EXPECT_EQ(PrerequisiteSiglas(top16), std::vector<std::string>{"TQK"});
  EXPECT_TRUE(topF->GetPrerequisites().empty());  // no "SFT80"
  EXPECT_TRUE(top250->GetPrerequisites().empty());
  EXPECT_TRUE(m5->GetPrerequisites().empty() && m5b->GetPrerequisites().empty());
  ExpectLinksConsistent(gare);
  std::vector<CGara*> order;
  EXPECT_EQ(gare.GetDependencyOrder(order), 1);

  // The first code names the prerequisite, the second the competition that waits. No competition
  // has the first type yet, so no link is made; after one is added the same call gives 1.
  EXPECT_EQ(gare.AddDependencyByTypeCodes("sft80", "stf12"), 0);
  AddGara(gare, "TF80", "SFT80");
  EXPECT_EQ(gare.AddDependencyByTypeCodes("sft80", "stf12"), 1);
  EXPECT_EQ(PrerequisiteSiglas(topF), std::vector<std::string>{"TF80"});
}

TEST_F(GareTest, AutomaticDependenciesSkipLinksBeyondTheLimit) {
  CGare gare;
  for (int i = 0; i < 11; ++i) AddGara(gare, "M5-" + std::to_string(i), "SMN");
  CGara* m4 = AddGara(gare, "M4", "SM4");
  int skipped = 0;
  // Eleven links are found and counted. M4 can take nine, and the two left out are reported in
  // skipped.
  EXPECT_EQ(gare.ComputeAutoDependencies(&skipped), 11);
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(m4->GetPrerequisites().size(), 9u);
  ExpectLinksConsistent(gare);
  // The stored record takes them all.
  GaraPool pool;
  EXPECT_EQ(gare.RelinkDependencies(), 0);
  CGare back;
  ASSERT_EQ(ReadGare(back, WriteGare(gare, pool), pool), 1);
  // M4 was added after eleven others, so it is at position 11.
  EXPECT_EQ(back.GetAt(11)->GetPrerequisites().size(), 9u);
}

TEST_F(GareTest, RelinkAndResolveDependencies) {
  CGare gare;
  CGara* a = AddGara(gare, "A");
  CGara* b = AddGara(gare, "B", "SM4");
  CGara* c = AddGara(gare, "C");
  ASSERT_EQ(c->AddDependency(a), 1);
  // A new link holds just the pointer. Its index stays -1 until RelinkDependencies writes the list
  // positions, here 0 for A and 2 for C.
  EXPECT_EQ(c->GetPrerequisites()[0].index, -1);
  EXPECT_EQ(gare.RelinkDependencies(), 0);
  EXPECT_EQ(c->GetPrerequisites()[0].index, 0);
  EXPECT_EQ(a->GetDependents()[0].index, 2);

  // Stored indexes turned into links.
  gare.ResetDependencyLists();
  EXPECT_TRUE(a->GetDependents().empty());
  // An index without a pointer is how a link looks before it is resolved. Both halves are given,
  // so resolving finds nothing to replace and returns 0.
  c->Prerequisites().push_back({0, nullptr});
  a->Dependents().push_back({2, nullptr});
  EXPECT_EQ(gare.ResolveDependencies(), 0);
  EXPECT_EQ(c->GetPrerequisites()[0].gara, a);
  EXPECT_EQ(a->GetDependents()[0].gara, c);

  // Links that cannot stand are replaced by the automatic ones (B of the 4th category depends on
  // A and C of the 5th): an index out of range, a missing reverse link, a cycle, a link to
  // itself, a link listed twice.
  const std::vector<std::function<void()>> kBroken = {
      [&] {
        // The list has positions 0 to 2, so 3 is the first one out of range.
        c->Prerequisites().push_back({3, nullptr});
      },
      [&] {
        // A gets no dependent in return, so this link has one half.
        c->Prerequisites().push_back({0, nullptr});
      },
      [&] {
        // All four halves are present, so neither the range check nor the search for reverse links
        // can reject this; only the search for a cycle can.
        c->Prerequisites().push_back({0, nullptr});
        a->Dependents().push_back({2, nullptr});
        a->Prerequisites().push_back({2, nullptr});
        c->Dependents().push_back({0, nullptr});
      },
      [&] {
        c->Prerequisites().push_back({2, nullptr});
        c->Dependents().push_back({2, nullptr});
      },
      [&] {
        // The link is doubled on both sides, so the halves match in number and the repeat itself
        // is the fault.
        c->Prerequisites().push_back({0, nullptr});
        c->Prerequisites().push_back({0, nullptr});
        a->Dependents().push_back({2, nullptr});
        a->Dependents().push_back({2, nullptr});
      },
  };
  const int kCounts[] = {2, 1, 1, 1, 1};
  for (size_t i = 0; i < kBroken.size(); ++i) {
    // Clears what the previous case left, including the automatic links, so that each case starts
    // without links.
    gare.ResetDependencyLists();
    kBroken[i]();
    EXPECT_EQ(gare.ResolveDependencies(), kCounts[i]) << i;
    EXPECT_EQ(PrerequisiteSiglas(b), (std::vector<std::string>{"A", "C"})) << i;
    EXPECT_TRUE(a->GetPrerequisites().empty() && c->GetPrerequisites().empty()) << i;
    // The replacement links get their indexes as well, without a separate relink: C is at position
    // 2.
    EXPECT_EQ(b->GetPrerequisites()[1].index, 2) << i;
    ExpectLinksConsistent(gare);
  }
}

// ---------------------------------------------------------------------------------------------
// Stored form

TEST_F(GareTest, RecordRoundTripResolvesTheDependencies) {
  GaraPool pool;
  CGare gare;
  CGara* a = AddGara(gare, "A");
  CGara* b = AddGara(gare, "B");
  CGara* c = AddGara(gare, "C");
  // A keeps its draw flags after reading because it has an entry, and C because it has a
  // tournament.
  a->Entries().Add(CMemberRef(pool.NewPlayer("Rossi")), 0);
  a->SetDrawFlags(1);
  b->SetDrawFlags(1);  // neither phase object nor entries: cleared on reading
  c->SetDrawFlags(1);
  RecordingTournament* t = Attach(*c, 2);
  t->SetSeedCount(0);
  ASSERT_EQ(a->AddDependency(c), 1);
  ASSERT_EQ(b->AddDependency(a), 1);
  ASSERT_EQ(b->AddDependency(c), 1);
  gare.RelinkDependencies();
  const std::vector<unsigned char> bytes = WriteGare(gare, pool);

  CGare back;
  ASSERT_EQ(ReadGare(back, bytes, pool), 1);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(Siglas(back.GetAll()), (std::vector<std::string>{"A", "B", "C"}));
  for (const CGara* g : back.GetAll()) EXPECT_EQ(g->GetOwner(), &back);
  EXPECT_EQ(back.GetAt(0)->GetDrawFlags(), 1);
  EXPECT_EQ(back.GetAt(1)->GetDrawFlags(), 0);
  EXPECT_EQ(back.GetAt(2)->GetDrawFlags(), 1);
  EXPECT_NE(back.GetAt(2)->GetTournament(), nullptr);
  EXPECT_EQ(PrerequisiteSiglas(back.GetAt(1)), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(PrerequisiteSiglas(back.GetAt(0)), std::vector<std::string>{"C"});
  ExpectLinksConsistent(back);
  std::vector<CGara*> order;
  EXPECT_EQ(back.GetDependencyOrder(order), 1);
  EXPECT_EQ(Siglas(order), (std::vector<std::string>{"C", "A", "B"}));
  // Reading cleared B's flags, so the source must be brought to the same state before the bytes
  // can be equal.
  b->SetDrawFlags(0);
  EXPECT_EQ(WriteGare(back, pool), WriteGare(gare, pool));

  // Links made after the last relink are written from the links themselves.
  ASSERT_EQ(c->RemoveDependency(a), 0);
  ASSERT_EQ(a->RemoveDependency(c), 1);
  // Turns the link between A and C round without relinking, so the stored indexes are out of date.
  // B still waits for both, which makes no cycle.
  ASSERT_EQ(c->AddDependency(a), 1);
  CGare again;
  ASSERT_EQ(ReadGare(again, WriteGare(gare, pool), pool), 1);
  EXPECT_EQ(PrerequisiteSiglas(again.GetAt(2)), std::vector<std::string>{"A"});
  ExpectLinksConsistent(again);
}

TEST_F(GareTest, SelectionIsWrittenWithRenumberedLinks) {
  GaraPool pool;
  CGare gare;
  CGara* a = AddGara(gare, "A");
  CGara* b = AddGara(gare, "B");
  CGara* c = AddGara(gare, "C");
  CGara* d = AddGara(gare, "D");
  // The link to B is made before the one to A. D therefore keeps a link whose position changes
  // from 1 to 0, and loses another.
  ASSERT_EQ(d->AddDependency(b), 1);
  ASSERT_EQ(d->AddDependency(a), 1);
  ASSERT_EQ(b->AddDependency(c), 1);
  gare.RelinkDependencies();
  const std::set<const CGara*> selection{b, d};
  CGare back;
  ASSERT_EQ(ReadGare(back, WriteGare(gare, pool, &selection), pool), 1);
  // The written competitions keep their list order.
  EXPECT_EQ(Siglas(back.GetAll()), (std::vector<std::string>{"B", "D"}));
  // D keeps B, now at position 0; the links to A and C, which were not written, are left out.
  EXPECT_EQ(PrerequisiteSiglas(back.GetAt(1)), std::vector<std::string>{"B"});
  EXPECT_EQ(back.GetAt(1)->GetPrerequisites()[0].index, 0);
  EXPECT_TRUE(back.GetAt(0)->GetPrerequisites().empty());
  ExpectLinksConsistent(back);
  // The competitions written kept their own links.
  EXPECT_EQ(d->GetPrerequisites().size(), 2u);
  // An empty selection writes none.
  const std::set<const CGara*> none;
  CGare empty;
  // An empty set differs from a null selection, which would write all four.
  ASSERT_EQ(ReadGare(empty, WriteGare(gare, pool, &none), pool), 1);
  EXPECT_EQ(empty.Count(), 0);
}

TEST_F(GareTest, CountsOfTheRecord) {
  GaraPool pool;
  CGara one(TypeId("SMN"));
  MemoryStream record;
  ASSERT_EQ(one.WriteChunk(record, pool), 1);
  // Builds a record whose stated count and real number of competitions can differ. The same
  // competition record is repeated, so the count is what varies.
  auto gthd = [&](uint32_t count, int records) {
    MemoryStream s;
    s.WriteTag("GTHD");
    s.WriteInt32(static_cast<int32_t>(count));
    for (int i = 0; i < records; ++i)
      s.Write(record.Bytes().data(), static_cast<int>(record.Bytes().size()));
    s.WriteEndMarker();
    return s.Bytes();
  };
  CGare gare;
  // 255 is the largest count accepted, the same limit as for Add; 256 is refused although all its
  // records are present.
  EXPECT_EQ(ReadGare(gare, gthd(255, 255), pool), 1);
  EXPECT_EQ(gare.Count(), 255);
  CGare other;
  EXPECT_EQ(ReadGare(other, gthd(256, 256), pool), 0);
  // As a signed number this count is -1, and the next one is the largest positive value. Both must
  // be refused like 256, not taken as a number of records to expect.
  EXPECT_EQ(ReadGare(other, gthd(0xFFFFFFFFu, 1), pool), 0);
  EXPECT_EQ(ReadGare(other, gthd(0x7FFFFFFF, 1), pool), 0);
  EXPECT_EQ(ReadGare(other, {'G', 'T', 'H', 'X', 0, 0, 0, 0, 0, 0}, pool), 0);
  // A count above the records present: the missing record fails the reading.
  EXPECT_LT(ReadGare(other, gthd(3, 2), pool), 1);
  // The two records that were read before the failure must not stay in the list.
  EXPECT_EQ(other.Count(), 0);
  // A damaged chunk list.
  std::vector<unsigned char> cut = gthd(1, 1);
  // Cuts the last byte of the end marker, leaving the competition record itself whole.
  cut.pop_back();
  EXPECT_EQ(ReadGare(other, cut, pool), 0);
  EXPECT_EQ(other.Count(), 0);
  // A count of zero is valid, and the same object can still be read into after the failures above.
  EXPECT_EQ(ReadGare(other, gthd(0, 0), pool), 1);
}

TEST_F(GareTest, AFailedCompetitionRecordAppendsNothing) {
  GaraPool pool;
  CGare gare;
  AddGara(gare, "A");
  AddGara(gare, "B");
  CGara* c = AddGara(gare, "C");
  // C alone gets this type, so its id can be searched for in the written bytes.
  c->SetTypeId(TypeId("SM4"));
  std::vector<unsigned char> bytes = WriteGare(gare, pool);
  // The third record's type becomes unknown.
  const int32_t sm4 = TypeId("SM4");
  size_t at = 0;
  // Five bytes are looked at in each step, four for the number and one behind it, so the loop
  // stops five before the end. A 0 in at means not found, as the record starts with its tag.
  for (size_t i = 0; i + 5 <= bytes.size(); ++i) {
    int32_t v = 0;
    std::memcpy(&v, &bytes[i], 4);
    if (v == sm4 && bytes[i + 4] == 0xF8) at = i;
  }
  ASSERT_NE(at, 0u);
  bytes[at] = 0xEE;
  CGare target;
  // The target already holds a competition. The failure comes at the third record, so A and B were
  // sound, yet neither may be added and X must stay.
  AddGara(target, "X");
  EXPECT_EQ(ReadGare(target, bytes, pool), -1);
  EXPECT_EQ(Siglas(target.GetAll()), std::vector<std::string>{"X"});
}

// A fixed-seed loop over damaged records: every reading either fails or gives a collection that
// is consistent and can be written and read again.
TEST_F(GareTest, DamagedRecordsNeverBreakTheReader) {
  GaraPool pool;
  CGare gare;
  CGara* a = AddGara(gare, "A");
  CGara* b = AddGara(gare, "B", "SM4");
  CGara* c = AddGara(gare, "C", "SM3");
  AddGara(gare, "D", "DMN");
  CMember* r = pool.NewPlayer("Rossi", 12);
  CMember* v = pool.NewPlayer("Verdi", 34);
  a->Entries().Add(CMemberRef(r), 500);
  a->Entries().Add(CMemberRef(v), 0);
  b->Entries().Add(CMemberRef(v), 1000);
  b->SetFormula(kFormulaTopX, 171, 2);
  CTMatch m(5);
  m.SetParticipant(0, r);
  a->MatchArchive().Add(CRefertinoRecord(&m, kSheetPositionGroup, 1, 2));
  RecordingTournament* t = Attach(*a, 0);
  t->AddEntrant(r);
  t->AddEntrant(v);
  Attach(*b, 3);
  // Gives two links, A before B and B before C. The next line adds A before C, so the stored
  // record holds a competition with two prerequisites.
  ASSERT_EQ(gare.ComputeAutoDependencies(), 2);
  ASSERT_EQ(c->AddDependency(a), 1);
  gare.RelinkDependencies();
  const std::vector<unsigned char> sound = WriteGare(gare, pool);
  {
    // The undamaged record must be readable first; otherwise the refusals below would show
    // nothing.
    CGare back;
    ASSERT_EQ(ReadGare(back, sound, pool), 1);
  }

  // The fixed seed gives the same damage in each run, so a failing round can be repeated by its
  // number.
  std::mt19937 random(20240305);
  // Values at the edges of the rules: 9 and 10 around the link limit, 255 and 256 around the
  // number of competitions, and -1 and INT32_MAX at the ends of a count.
  const int32_t kInteresting[] = {-1, 0, 1, 2, 9, 10, 171, 255, 256, 10000, 10001, INT32_MAX};
  int accepted = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<unsigned char> bytes = sound;
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < changes; ++k) {
      const size_t at = random() % bytes.size();
      switch (random() % 4) {
        case 0:
          bytes[at] = static_cast<unsigned char>(random());
          break;
        case 1:
          // Four bytes are overwritten, so a place too near the end is left alone and this change
          // does nothing.
          if (at + 4 <= bytes.size()) {
            const int32_t value = kInteresting[random() % std::size(kInteresting)];
            std::memcpy(&bytes[at], &value, 4);
          }
          break;
        case 2:
          // The place is below the size, so this shortens the record and may empty it.
          bytes.resize(at);
          break;
        default:
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       static_cast<unsigned char>(random()));
          break;
      }
      // The next change takes a remainder by the size, which must not be zero.
      if (bytes.empty()) bytes.push_back(0);
    }
    // About one round in four is read as version 0x40020, so that the reading of that version
    // meets damaged data too.
    const int32_t version = random() % 4 == 0 ? 0x40020 : kCurrentGaraVersion;
    CGare back;
    const int result = ReadGare(back, bytes, pool, version);
    if (result != 1) {
      // A failed reading must leave nothing behind in a list that was empty.
      EXPECT_EQ(back.Count(), 0);
      continue;
    }
    ++accepted;
    ASSERT_LE(back.Count(), kMaxGare);
    std::vector<CGara*> order;
    // An accepted record has no cycle and no link without a competition, since either would make
    // this 0.
    EXPECT_EQ(back.GetDependencyOrder(order), 1) << round;
    for (const CGara* g : back.GetAll()) {
      EXPECT_LE(g->GetPrerequisites().size(), static_cast<size_t>(kMaxGaraLinks));
      EXPECT_LE(g->GetDependents().size(), static_cast<size_t>(kMaxGaraLinks));
      // The rows are not checked; the call just has to cope with the odd values that an accepted
      // record may hold.
      CPropertyList rows;
      g->GetInfo(&rows, 1);
    }
    ExpectLinksConsistent(back);
    MemoryStream again;
    // What was accepted must be writable, and it is read back at the current version, whichever
    // version the round used.
    ASSERT_EQ(back.Write(again, pool), 1) << round;
    CGare twice;
    EXPECT_EQ(ReadGare(twice, again.Bytes(), pool), 1) << round;
  }
  // Without this the test would also pass with a reader that refuses every damaged record.
  EXPECT_GT(accepted, 0);
}

// ---------------------------------------------------------------------------------------------
// Self-test, age bands and season

int FailingGroupTest() { return 0; }
int PassingGroupTest() { return 1; }

TEST_F(GareTest, SelfTest) {
  // The registered function is shared state outside the fixture, so the test first makes sure that
  // none is set. Without one, the self-test has to pass on its own.
  ASSERT_EQ(GetGroupCompositionsTest(), nullptr);
  std::string message = "x";
  EXPECT_EQ(GareSelfTest(&message), 1);
  EXPECT_EQ(GareSelfTest(nullptr), 1);
  SetGroupCompositionsTest(&FailingGroupTest);
  // A registered function that returns 0 makes the whole self-test give -10.
  EXPECT_EQ(GareSelfTest(&message), -10);
  SetGroupCompositionsTest(&PassingGroupTest);
  EXPECT_EQ(GareSelfTest(&message), 1);
  // Removed again, or later tests would run with this function still registered.
  SetGroupCompositionsTest(nullptr);
}

TEST(GareNames, AgeBands) {
  // Valid indexes are 0 to 19; 20 and -1 give null rather than a text.
  EXPECT_EQ(GetFasciaCount(), 20);
  EXPECT_STREQ(GetFasciaName(0), "Tutte le fascie");
  EXPECT_STREQ(GetFasciaName(6), "Non classificati");
  EXPECT_STREQ(GetFasciaName(17), "over 80");
  EXPECT_STREQ(GetFasciaName(19), "Disabili");
  EXPECT_EQ(GetFasciaName(20), nullptr);
  EXPECT_EQ(GetFasciaName(-1), nullptr);
}

TEST(GareNames, SeasonYear) {
  // A season bears the year in which it starts, and it starts in July: June 2024 still belongs to
  // 2023, July 2024 to 2024.
  EXPECT_EQ(SeasonYearOf(2024, 6), 2023);
  EXPECT_EQ(SeasonYearOf(2024, 7), 2024);
  EXPECT_EQ(SeasonYearOf(2024, 1), 2023);
  EXPECT_EQ(SeasonYearOf(2024, 12), 2024);
  // The season of the moment before or after the call (a call at midnight on 1 July may give
  // either).
  auto seasonNow = [] {
    // The July rule is written out here instead of calling SeasonYearOf, so the check does not
    // lean on the function tested above.
    const LocalTime now = GetLocalTime();
    return now.month >= 7 ? now.year : now.year - 1;
  };
  const int before = seasonNow();
  const int season = GetSeasonYear();
  EXPECT_GE(season, before);
  EXPECT_LE(season, seasonNow());
}

}  // namespace
}  // namespace qorn::test
