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

}  // namespace
}  // namespace qorn
