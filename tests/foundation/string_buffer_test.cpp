/*
 * Checks a growing character buffer in memory and on disk. The memory tests follow text, length
 * and capacity through a run of calls on one buffer, so an expected capacity depends on the calls
 * before it. The file tests share a fixture that owns a temporary folder, and compare return
 * codes, file bytes and folder entries. The short write runs in a forked child that reports
 * through its exit status.
 */
#include "foundation/string_buffer.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "support/temp_env.h"

namespace qorn {
namespace {

TEST(StringBuffer, RoundCapacity) {
  // The capacity counts the terminator: n + 1 up to 128, while the larger cases land on the next
  // multiple of 128. So 127 needs 128 and stays there, 128 needs 129 and gets 256, 2000 needs 2001
  // and gets 2048.
  const struct {
    int n, capacity;
  } cases[] = {{0, 1}, {10, 11}, {127, 128}, {128, 256}, {255, 256}, {256, 384}, {2000, 2048}};
  for (const auto& c : cases) EXPECT_EQ(CStringBuffer::RoundCapacity(c.n), c.capacity) << c.n;
  EXPECT_THROW(CStringBuffer::RoundCapacity(-1), std::runtime_error);
  try {
    // One more for the terminator does not fit an int, so the call has to throw instead of
    // wrapping to a negative size.
    CStringBuffer::RoundCapacity(INT_MAX);
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "?bad alloc");
  }
}

TEST(StringBuffer, SetAndAppend) {
  CStringBuffer buffer;
  EXPECT_STREQ(buffer.GetText(), "");
  EXPECT_EQ(buffer.GetCapacity(), 0);

  buffer.Append(nullptr);
  EXPECT_EQ(buffer.GetCapacity(), 0);
  buffer.Append("abc");  // on an empty buffer: Set
  EXPECT_STREQ(buffer.GetText(), "abc");
  EXPECT_EQ(buffer.GetCapacity(), 4);
  buffer.Append("de");  // does not fit: new storage for 5 characters
  EXPECT_STREQ(buffer.GetText(), "abcde");
  EXPECT_EQ(buffer.GetLength(), 5);
  EXPECT_EQ(buffer.GetCapacity(), 6);

  buffer.Set("x");  // fits: the storage is kept
  EXPECT_STREQ(buffer.GetText(), "x");
  EXPECT_EQ(buffer.GetLength(), 1);
  EXPECT_EQ(buffer.GetCapacity(), 6);
  buffer.Append("yzw");  // fits in place
  EXPECT_STREQ(buffer.GetText(), "xyzw");
  EXPECT_EQ(buffer.GetCapacity(), 6);

  // Texts that lie inside the buffer itself.
  buffer.Append(buffer.GetText());
  // Eight characters do not fit the capacity of 6, so the storage is replaced while the source
  // points into the old one; the old block must outlive the copy.
  EXPECT_STREQ(buffer.GetText(), "xyzwxyzw");
  buffer.Set(buffer.GetText() + 3);
  EXPECT_STREQ(buffer.GetText(), "wxyzw");
  // The source is the last "w", and its terminator is where the first new character lands, so its
  // length has to be known before the copy.
  buffer.Append(buffer.GetText() + 4);
  EXPECT_STREQ(buffer.GetText(), "wxyzww");

  buffer.Set(nullptr);
  EXPECT_STREQ(buffer.GetText(), "");
  EXPECT_EQ(buffer.GetLength(), 0);
  EXPECT_EQ(buffer.GetCapacity(), 0);

  std::string expected;
  for (int i = 0; i < 200; ++i) {
    buffer.Append("0123456789");
    expected += "0123456789";
  }
  EXPECT_EQ(buffer.GetLength(), 2000);
  EXPECT_EQ(buffer.GetText(), expected);
  EXPECT_GT(buffer.GetCapacity(), 2000);

  buffer.Clear();
  EXPECT_EQ(buffer.GetLength(), 0);
  EXPECT_EQ(buffer.GetCapacity(), 0);
}

// The format is argument 3 and its values start at 4. The attribute needs this separate
// declaration because GCC rejects it in this place on a definition.
void FormatInto(CStringBuffer& buffer, bool append, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void FormatInto(CStringBuffer& buffer, bool append, const char* format, ...) {
  va_list args;
  va_start(args, format);
  buffer.VFormat(append, format, args);
  va_end(args);
}

TEST(StringBuffer, Formats) {
  CStringBuffer buffer;
  buffer.AppendFormat("%d-%s", 42, "x");
  // 2.25 is exact in binary, so one decimal is a tie and goes to the even digit, 2.2; zeros then
  // fill the width of 5.
  buffer.AppendFormat("|%05.1f", 2.25);
  EXPECT_STREQ(buffer.GetText(), "42-x|002.2");
  FormatInto(buffer, false, "[%s]", "new");
  EXPECT_STREQ(buffer.GetText(), "[new]");
  FormatInto(buffer, true, "%c", '!');
  EXPECT_STREQ(buffer.GetText(), "[new]!");

  // Outside text goes in as an argument, "%" and all.
  buffer.Clear();
  buffer.AppendFormat("%s", "100% sure %s");
  EXPECT_STREQ(buffer.GetText(), "100% sure %s");

  // One call adds at most 4096 characters.
  buffer.Clear();
  buffer.AppendFormat("%s", std::string(5000, 'a').c_str());
  EXPECT_EQ(buffer.GetLength(), CStringBuffer::kFormatLimit);
  buffer.AppendFormat("%s", std::string(5000, 'b').c_str());
  EXPECT_EQ(buffer.GetLength(), 2 * CStringBuffer::kFormatLimit);
}

class StringBufferFile : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(d);
    }
    return names;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  test::TempFolder folder_;
  // Members are initialised in the order of declaration, so this has to stay below folder_, whose
  // path it takes.
  const std::string dir_ = folder_.path();
};

TEST_F(StringBufferFile, SavesExactBytes) {
  const std::string path = dir_ + "/page.html";
  CStringBuffer buffer;
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    buffer.Append("abcdefg\r\n\xE8");  // CR LF and a Windows-1252 byte go out as they are
    expected += "abcdefg\r\n\xE8";
  }
  EXPECT_EQ(buffer.SaveToFile(path.c_str()), 1);
  std::string written = ReadFile(path);
  EXPECT_EQ(written.size(), 2000u);
  EXPECT_EQ(written, expected);

  // Saving again replaces the file; no temporary file is left behind.
  buffer.Set("short");
  EXPECT_EQ(buffer.SaveToFile(path.c_str()), 1);
  EXPECT_EQ(ReadFile(path), "short");
  EXPECT_EQ(Entries(), std::vector<std::string>{"page.html"});

  CStringBuffer empty;
  const std::string emptyPath = dir_ + "/empty.txt";
  EXPECT_EQ(empty.SaveToFile(emptyPath.c_str()), 1);
  struct stat st {};
  // st starts zeroed, so the size check alone would pass even with no file.
  ASSERT_EQ(stat(emptyPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
}

TEST_F(StringBufferFile, ReportsFailures) {
  CStringBuffer buffer;
  buffer.Set("text");
  EXPECT_EQ(buffer.SaveToFile((dir_ + "/missing/page.html").c_str()), 0);
  EXPECT_EQ(buffer.SaveToFile(dir_.c_str()), 0);  // a folder is in the way
  EXPECT_EQ(buffer.SaveToFile(nullptr), 0);
  EXPECT_EQ(buffer.SaveToFile(""), 0);

  // A short write: the file size limit stops the write after 100 bytes. The old file stays as it
  // was and the partial temporary file is removed. Done in a child so the limit ends with it.
  const std::string path = dir_ + "/list.txt";
  {
    std::ofstream old(path, std::ios::binary);
    old << "old content";
  }
  buffer.Set(std::string(2000, 'z').c_str());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The signal's default action ends the process at the limit. Ignored, it lets the write fail
    // with an error, and SaveToFile gets to return.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    // An exit status keeps only eight bits, so adding 10 carries -1, 0 and 1 as 9, 10 and 11.
    // _exit skips the exit handlers and stream flushing inherited from the parent.
    _exit(buffer.SaveToFile(path.c_str()) + 10);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status) - 10, -1);
  EXPECT_EQ(ReadFile(path), "old content");
  EXPECT_EQ(Entries(), std::vector<std::string>{"list.txt"});
}

}  // namespace
}  // namespace qorn
