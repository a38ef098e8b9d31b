#include "platform/huge_pages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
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

// Runs a check in a child process, for one that changes what the whole process does (its heap):
// the child's failure text, empty when it passed.
std::string CheckInChild(const std::function<std::string()>& check) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid < 0) return "no child";
  if (pid == 0) {
    close(pipeFds[0]);
    const std::string failure = check();
    if (!failure.empty() && write(pipeFds[1], failure.data(), failure.size()) < 0) _exit(2);
    _exit(failure.empty() ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string failure;
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) failure.append(buffer, got);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && failure.empty()))
    return "the child ended with status " + std::to_string(status);
  return failure;
}

#if !defined(__SANITIZE_ADDRESS__)
// The flags of the mapping that holds the address, and whether it is the heap's, from the
// process's own list of its mappings.
struct Mapping {
  bool heap = false;
  bool huge = false;  // marked for huge pages ("hg" among its flags)
};
Mapping MappingOf(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  Mapping mapping;
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long from = 0;
    unsigned long to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
      inside = at >= from && at < to;
      if (inside) mapping = {line.find("[heap]") != std::string::npos, false};
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      mapping.huge = (line + " ").find(" hg ") != std::string::npos;
    }
  }
  return mapping;
}
#endif

// The program's heap: without huge pages it stays as it was; with them, it grows at once, in a
// part marked for huge pages, and a thread's small blocks, as a block of a few megabytes, come
// from it (past its first huge page boundary, in the marked part).
TEST_F(HugePagesTest, TheProgramHeapGivesEveryThreadItsBlocksInHugePages) {
  EXPECT_EQ(CheckInChild([] {
              SetHugePagesAvailableForTesting(false);
              void* const end = sbrk(0);
              if (PrepareProgramHeap(size_t{8} << 20)) return std::string("prepared without");
              return sbrk(0) == end ? std::string() : std::string("the heap grew without");
            }),
            "");
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the heap is the memory checker's";
#else
  if (!system_) GTEST_SKIP() << "the system gives no huge pages";
  EXPECT_EQ(CheckInChild([] {
              const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
              if (!PrepareProgramHeap(size_t{16} << 20)) return std::string("not prepared");
              const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
              if (end < start + (size_t{16} << 20)) return std::string("the heap did not grow");
              std::vector<void*> blocks;
              std::thread([&] {
                for (int i = 0; i < 4096; ++i) blocks.push_back(std::malloc(1000));
                blocks.push_back(std::malloc(size_t{3} << 20));
              }).join();
              std::ostringstream failure;
              for (void* block : blocks) {
                if (!MappingOf(block).heap) failure << "a block outside the heap; ";
              }
              if (!MappingOf(blocks[blocks.size() - 2]).huge || !MappingOf(blocks.back()).huge)
                failure << "blocks in small pages; ";
              for (void* block : blocks) std::free(block);
              return failure.str();
            }),
            "");
#endif
}

}  // namespace
}  // namespace qorn
