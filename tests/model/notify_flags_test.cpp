/*
 * Pins down how the notification word behaves as a set of bits and as one stored 32-bit value. The
 * expected values show 1 as the on bit, 2 as the assigned bit, 0x10 as side 0 and 0x20 as side 1.
 * Tests compare the whole word after an operation, so a stray change in another bit shows up too.
 */
#include "model/notify_flags.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "model/memory_stream.h"

namespace qorn {
namespace {

using test::MemoryStream;

CNotifyFlags Word(uint32_t value) {
  CNotifyFlags flags;
  flags.SetValue(value);
  return flags;
}

TEST(NotifyFlagsTest, StartsAndResetsAtOne) {
  CNotifyFlags flags;
  EXPECT_EQ(flags.GetValue(), 1u);
  flags.SetValue(0x33);
  flags.Reset();
  EXPECT_EQ(flags.GetValue(), 1u);
  EXPECT_EQ(Word(4294967295u).ToText(), "4294967295");
}

// The result is true only when the on bit is set and assignment is asked for. Word 3 with off
// returns false yet stays 3, so IsAssigned still answers true.
TEST(NotifyFlagsTest, SetAssignedDependsOnTheOnBit) {
  struct Case {
    uint32_t before;
    bool on;
    bool result;
    uint32_t after;
  };
  const Case cases[] = {
      {1, true, true, 3},       {3, false, false, 3},  // off leaves the assigned bit
      {2, false, false, 0},     {2, true, false, 0},   // notifications off clear it
      {0x31, true, true, 0x33},
  };
  for (const Case& c : cases) {
    CNotifyFlags flags = Word(c.before);
    EXPECT_EQ(flags.SetAssigned(c.on), c.result) << c.before;
    EXPECT_EQ(flags.GetValue(), c.after) << c.before;
    EXPECT_EQ(flags.IsAssigned(), (c.after & 2) != 0);
  }
}

TEST(NotifyFlagsTest, SidesAreMarkedClearedAndAsked) {
  CNotifyFlags flags;
  EXPECT_EQ(flags.MarkSide(0), 1);
  EXPECT_EQ(flags.GetValue(), 0x11u);
  EXPECT_TRUE(flags.IsSideOn(0));
  EXPECT_FALSE(flags.IsSideOn(1));
  EXPECT_EQ(flags.MarkSide(1), 1);
  EXPECT_TRUE(flags.IsSideOn(2));  // both bits: true for any side
  // Clearing a marked side returns true. A second clear, or a side other than 0 and 1, returns
  // false and leaves the word alone.
  EXPECT_TRUE(flags.ClearSide(0));
  EXPECT_FALSE(flags.ClearSide(0));
  EXPECT_FALSE(flags.ClearSide(7));
  EXPECT_EQ(flags.GetValue(), 0x21u);
  // With only 0x20 left, side 2 no longer gets the both-bits answer and is refused.
  EXPECT_THROW(flags.IsSideOn(2), std::invalid_argument);
  try {
    flags.IsSideOn(-1);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "?bad args");
  }
  EXPECT_EQ(flags.MarkSide(5), 0);  // any other value clears both
  EXPECT_EQ(flags.GetValue(), 1u);
}

TEST(NotifyFlagsTest, UnassignedWordsLoseTheirSides) {
  CNotifyFlags unassigned = Word(0x31);
  unassigned.ClearSidesIfUnassigned();
  EXPECT_EQ(unassigned.GetValue(), 1u);
  CNotifyFlags assigned = Word(0x33);
  assigned.ClearSidesIfUnassigned();
  EXPECT_EQ(assigned.GetValue(), 0x33u);
}

TEST(NotifyFlagsTest, RecordIsOneWordReadFromItsVersion) {
  MemoryStream stream;
  EXPECT_EQ(Word(0x23).Write(stream), 1);
  ASSERT_EQ(stream.Bytes(), (std::vector<unsigned char>{0x23, 0, 0, 0}));

  CNotifyFlags read;
  stream.Rewind();
  EXPECT_EQ(read.Read(stream, kNotifyFlagsVersion), 1);
  EXPECT_EQ(read.GetValue(), 0x23u);

  // An older document stores no word: nothing is read, the word keeps its value.
  CNotifyFlags old = Word(0x11);
  // Four bytes are waiting in the stream, so a position still at 0 shows that the version alone
  // stops the read.
  stream.Rewind();
  EXPECT_EQ(old.Read(stream, kNotifyFlagsVersion - 1), 1);
  EXPECT_EQ(old.GetValue(), 0x11u);
  EXPECT_EQ(stream.Tell(), 0);

  // A short read is reported and changes nothing.
  MemoryStream cut(std::vector<unsigned char>{0x23, 0});
  CNotifyFlags shortRead;
  EXPECT_EQ(shortRead.Read(cut, 0x40034), 0);
  EXPECT_EQ(shortRead.GetValue(), 1u);
}

}  // namespace
}  // namespace qorn
