#include "model/member_ref.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/member_arena.h"
#include "platform/huge_pages.h"

namespace qorn {
namespace {

// Every handle holds exactly one reference; the member goes with the last one.
TEST(MemberRef, EachHandleHoldsOneReferenceAndTheLastOneDestroysTheMember) {
  const int people = LivePersonCount();
  CMember* member = new CMember(1);
  {
    CMemberRef adopted = CMemberRef::Adopt(member);  // takes over the creator's reference
    EXPECT_EQ(member->GetRefCount(), 1);
    CMemberRef taken(member);
    EXPECT_EQ(member->GetRefCount(), 2);
    CMemberRef copy = taken;
    EXPECT_EQ(member->GetRefCount(), 3);
    CMemberRef moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(moved.Get(), member);
    EXPECT_EQ(member->GetRefCount(), 3);
    copy = moved;  // assigned over an empty handle
    EXPECT_EQ(member->GetRefCount(), 4);
    const CMemberRef& same = copy;
    copy = same;  // self-assignment changes nothing
    EXPECT_EQ(member->GetRefCount(), 4);
    std::vector<CMemberRef> held(3, taken);
    EXPECT_EQ(member->GetRefCount(), 7);
    held.clear();
    moved.Reset();
    EXPECT_FALSE(moved);
    EXPECT_EQ(member->GetRefCount(), 3);
    CMember* detached = taken.Detach();  // the caller holds that reference now
    EXPECT_EQ(detached, member);
    EXPECT_EQ(member->GetRefCount(), 3);
    detached->Release();
    EXPECT_EQ(LivePersonCount(), people + 1);
  }
  EXPECT_EQ(LivePersonCount(), people);

  CMemberRef empty(nullptr);
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.Detach(), nullptr);
}

TEST(MemberRef, AHandleAssignedAnotherMemberReleasesTheFirst) {
  const int people = LivePersonCount();
  CMemberRef first = CMemberRef::Adopt(new CMember(1));
  CMemberRef second = CMemberRef::Adopt(new CMember(1));
  first = second;
  EXPECT_EQ(LivePersonCount(), people + 1);
  EXPECT_EQ(second->GetRefCount(), 2);
  first = CMemberRef::Adopt(new CMember(1));
  EXPECT_EQ(second->GetRefCount(), 1);
  EXPECT_EQ(LivePersonCount(), people + 2);
}

// The list holds one reference on each member it lists, reads them as plain pointers in order,
// hands one back on removal and releases the rest when it goes.
TEST(MemberRefList, HoldsOneReferenceOnEachMemberInOrder) {
  const int people = LivePersonCount();
  CMemberRef a = CMemberRef::Adopt(new CMember(1));
  CMemberRef b = CMemberRef::Adopt(new CMember(1));
  CMember* c = new CMember(1);
  {
    CMemberRefList list;
    list.Add(a);
    list.Add(CMemberRef());  // nothing
    list.Add(CMemberRef::Adopt(c));
    CMemberRefList more;
    more.Add(b);
    more.Add(a);
    list.Append(std::move(more));
    EXPECT_TRUE(more.Empty());
    EXPECT_EQ(list.Members(), (std::vector<CMember*>{a.Get(), c, b.Get(), a.Get()}));
    EXPECT_EQ(a->GetRefCount(), 3);

    // Removal hands the first occurrence's reference back; a member not listed gives nothing.
    CMemberRef back = list.Remove(a.Get());
    EXPECT_EQ(back.Get(), a.Get());
    EXPECT_EQ(a->GetRefCount(), 3);
    back.Reset();
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_EQ(list.Members(), (std::vector<CMember*>{c, b.Get(), a.Get()}));

    // The members not kept are released, the others keep their order.
    list.KeepIf([&](const CMember* m) { return m != c; });
    EXPECT_EQ(list.Members(), (std::vector<CMember*>{b.Get(), a.Get()}));
    EXPECT_EQ(LivePersonCount(), people + 2);  // c went with its only reference

    // An empty list takes another's whole.
    CMemberRefList taken;
    taken.Append(std::move(list));
    EXPECT_EQ(taken.Size(), 2u);
    EXPECT_EQ(taken.At(0), b.Get());
    EXPECT_EQ(b->GetRefCount(), 2);
  }
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ(b->GetRefCount(), 1);
}

// Names of every length, filled from both ends of fresh blocks and then of blocks an ended arena
// left, read back whole: the arena makes a fresh block one huge page, or asks for its pages in
// runs as it fills where there are no huge pages.
TEST(MemberArena, NamesHoldInFreshAndReusedBlocksWhateverTheirLengths) {
  auto surnameOf = [](int i) {
    return std::string(static_cast<size_t>((i * 37) % 700), static_cast<char>('a' + i % 26));
  };
  auto firstNameOf = [](int i) { return i % 3 == 0 ? std::string() : "Nome" + std::to_string(i); };
  const bool system = HugePagesAvailable();
  for (int round = 0; round < 4; ++round) {
    // Fresh blocks the first time of each way: the pool of ended blocks is emptied before.
    if (round % 2 == 0) TrimMemberArenaPool();
    SetHugePagesAvailableForTesting(round < 2);
    std::vector<CMemberRef> players;
    {
      CMemberArena arena;
      for (int i = 0; i < 6000; ++i) {
        players.push_back(CMemberRef::Adopt(
            arena.NewPlayer(static_cast<uint32_t>(i), surnameOf(i), firstNameOf(i))));
      }
    }
    for (int i = 0; i < 6000; ++i) {
      ASSERT_EQ(players[static_cast<size_t>(i)]->SurnameView(), surnameOf(i)) << round << " " << i;
      ASSERT_EQ(players[static_cast<size_t>(i)]->FirstNameView(), firstNameOf(i))
          << round << " " << i;
    }
  }
  SetHugePagesAvailableForTesting(system);
}

// A list that goes releases its players of arenas in bulk: what survives (a player held elsewhere,
// a pair's component) keeps its names and shared texts, what goes leaves the live-person count
// and frees what it held (the sanitizer's leak check sees the rest), across arena blocks, players
// with texts of their own, players made one by one and pairs alike.
TEST(MemberRefList, ClearingReleasesArenaPlayersAsOneByOne) {
  const int people = LivePersonCount();
  const CMember::SharedText clubs[3] = {CMember::MakeSharedText("Club 0"),
                                        CMember::MakeSharedText("Club 1"),
                                        CMember::MakeSharedText("Club 2")};
  const CMember::SharedText region = CMember::MakeSharedText("Regione");
  CMemberRef survivor;
  CMemberRef pair;
  {
    CMemberRefList list;
    {
      CMemberArena arena;
      // More players than one block holds.
      for (int i = 0; i < 40000; ++i) {
        CMember* m = arena.NewPlayer(static_cast<uint32_t>(i), "Cognome" + std::to_string(i),
                                     i % 2 == 0 ? "Nome" : "");
        // Past the first 4000, each its own club: the batch's table grows, then holds no more
        // texts and drops them mid-way.
        m->SetClubNameText(i < 4000 ? clubs[(i / 5) % 3]
                                    : CMember::MakeSharedText("Club " + std::to_string(i)));
        m->SetRegionNameText(region);
        // Some take a note: their texts then leave the arena for a record of their own.
        if (i % 997 == 0) m->SetNote("Nota" + std::to_string(i));
        list.Add(CMemberRef::Adopt(m));
      }
    }
    list.Add(CMemberRef::Adopt(new CMember(1)));
    survivor = CMemberRef(list.At(4321));
    auto* leader = new CLeader();
    leader->AddComponent(list.At(17), 0);
    leader->AddComponent(list.At(8973), 0);
    list.Add(CMemberRef(leader));
    pair = CMemberRef::Adopt(leader);
    ASSERT_EQ(LivePersonCount(), people + 40002);
  }
  EXPECT_EQ(LivePersonCount(), people + 4);
  EXPECT_EQ(survivor->GetSurname(), "Cognome4321");
  EXPECT_EQ(survivor->GetClubNameText(), "Club 4321");
  EXPECT_EQ(survivor->GetRegionNameText(), "Regione");
  EXPECT_EQ(pair->ComponentAt(1)->GetSurname(), "Cognome8973");
  EXPECT_EQ(pair->ComponentAt(1)->GetNote(), "Nota8973");
  EXPECT_EQ(pair->ComponentAt(0)->GetClubNameText(), "Club 0");
  EXPECT_EQ(pair->ComponentAt(1)->GetClubNameText(), "Club 8973");
  pair.Reset();
  EXPECT_EQ(LivePersonCount(), people + 1);
  survivor.Reset();
  EXPECT_EQ(LivePersonCount(), people);
  // The blocks kept for the next arena go too: a record left behind in one would look held.
  TrimMemberArenaPool();
}

}  // namespace
}  // namespace qorn
