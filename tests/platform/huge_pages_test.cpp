#include "platform/huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qorn {
namespace {

// Restores the system's own answer when a test has chosen one.
class HugePagesTest : public ::testing::Test {
 protected:
  void SetUp() override { system_ = HugePagesAvailable(); }
  void TearDown() override { SetHugePagesAvailableForTesting(system_); }
  bool system_ = false;
};

// A large array, with and without huge pages: aligned on a huge page, every element kept as it
// is written and as the array grows past its first block (the old block is copied, then freed).
TEST_F(HugePagesTest, LargeArraysHoldWhatIsWrittenWithAndWithoutHugePages) {
  for (bool huge : {true, false}) {
    SetHugePagesAvailableForTesting(huge);
    std::vector<int64_t, LargeArrayAllocator<int64_t>> values;
    values.reserve(300000);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % kHugePageBytes, 0u) << huge;
    for (int64_t i = 0; i < 700000; ++i) values.push_back(i * 7 - 3);
    for (int64_t i = 0; i < 700000; ++i)
      ASSERT_EQ(values[static_cast<size_t>(i)], i * 7 - 3) << huge << " " << i;
    // A small one comes from the ordinary heap and holds as well.
    std::vector<int32_t, LargeArrayAllocator<int32_t>> small(1000, 5);
    EXPECT_EQ(small.back(), 5);
  }
}

// Pages asked for ahead of their writing: memory already written keeps its bytes (also where the
// range starts or ends within a page, or holds no whole page), and a reserved array's fresh memory
// takes what is written next.
TEST_F(HugePagesTest, PopulatedMemoryKeepsWhatIsWrittenAndReadsZerosElsewhere) {
  std::vector<unsigned char> bytes(3 * 4096 + 100, 0);
  for (size_t i = 0; i < bytes.size() / 2; ++i) bytes[i] = static_cast<unsigned char>(i * 31 + 7);
  const std::vector<unsigned char> before = bytes;
  PopulateForWriting(bytes.data() + 1, bytes.size() - 2);
  PopulateForWriting(bytes.data() + 10, 20);  // no whole page
  PopulateForWriting(nullptr, 4096);
  EXPECT_EQ(bytes, before);
  std::vector<int64_t> values;
  values.reserve(1 << 18);  // fresh memory of its own
  PopulateForWriting(values.data(), values.capacity() * sizeof(int64_t));
  for (int64_t i = 0; i < (1 << 18); ++i) values.push_back(i ^ 0x5A5A);
  for (int64_t i = 0; i < (1 << 18); ++i) ASSERT_EQ(values[static_cast<size_t>(i)], i ^ 0x5A5A);
}

// A block given back is taken again by the next array of its size, where it was.
TEST_F(HugePagesTest, AFreedBlockServesTheNextArrayOfItsSize) {
  ReleaseKeptLargeArrays();
  constexpr size_t kBytes = 3 * (size_t{1} << 20);
  void* first = AllocateLargeArray(kBytes);
  static_cast<char*>(first)[kBytes - 1] = 1;
  FreeLargeArray(first, kBytes);
  void* second = AllocateLargeArray(kBytes);
  EXPECT_EQ(second, first);
  static_cast<char*>(second)[0] = 2;
  FreeLargeArray(second, kBytes);
}

// A smaller array takes the front of a larger block given back, and the block's back serves the
// next one: each part is written, given back and taken again on its own.
TEST_F(HugePagesTest, ASmallerArrayTakesTheFrontOfALargerFreedBlock) {
  ReleaseKeptLargeArrays();
  constexpr size_t kLarge = 7 * kHugePageBytes + 1;  // eight huge pages
  constexpr size_t kSmall = 3 * kHugePageBytes;
  auto* block = static_cast<char*>(AllocateLargeArray(kLarge));
  FreeLargeArray(block, kLarge);
  auto* front = static_cast<char*>(AllocateLargeArray(kSmall));
  EXPECT_EQ(front, block);
  auto* back = static_cast<char*>(AllocateLargeArray(5 * kHugePageBytes));
  EXPECT_EQ(back, block + kSmall);
  front[kSmall - 1] = 1;
  back[0] = 2;
  back[5 * kHugePageBytes - 1] = 3;
  FreeLargeArray(front, kSmall);
  FreeLargeArray(back, 5 * kHugePageBytes);
  // Given back apart, the two parts are taken apart again.
  auto* again = static_cast<char*>(AllocateLargeArray(kSmall));
  EXPECT_EQ(again, front);
  again[0] = 4;
  FreeLargeArray(again, kSmall);
}

}  // namespace
}  // namespace qorn
