#include "model/member_ref.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

}  // namespace
}  // namespace qorn
