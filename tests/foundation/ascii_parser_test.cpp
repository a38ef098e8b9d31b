#include "foundation/ascii_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/not_a_file.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::TempFolder;
using Calls = std::vector<std::pair<int, int>>;

// Records every call; can refuse one line with a given result.
class RecordingParser : public CAsciiParser {
 public:
  explicit RecordingParser(int size = 1024) : CAsciiParser(size) {}

  int OnOpen(const char* path) override {
    opened = true;
    return openResult != 1 ? openResult : CAsciiParser::OnOpen(path);
  }
  int OnProgress(int lineIndex, int done) override {
    progress.emplace_back(lineIndex, done);
    return 1;
  }
  int ProcessLine(char* line) override {
    lines.emplace_back(line);
    pieces.push_back(IsLinePiece());
    return GetLineNumber() == stopAt ? stopResult : lineResult;
  }
  int OnComplete(int code, const char* path) override {
    completed.push_back(code);
    return CAsciiParser::OnComplete(code, path);
  }

  int openResult = 1;
  int lineResult = 1;
  int stopAt = -1;
  int stopResult = 1;
  bool opened = false;
  std::vector<std::string> lines;
  std::vector<bool> pieces;  // IsLinePiece of each call
  Calls progress;
  std::vector<int> completed;
};

std::string Repeat(const std::string& line, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += line;
  return s;
}

TEST(AsciiParser, ProgressCallsOverThreeHundredLines) {
  TempFolder dir;
  RecordingParser p;
  EXPECT_EQ(p.GetLineNumber(), -1);
  EXPECT_EQ(p.ParseFile(dir.Write("a.txt", Repeat("line\r\n", 300)).c_str()), 1);
  EXPECT_EQ(p.progress, (Calls{{-1, 0}, {0, 0}, {128, 0}, {256, 0}, {300, 1}}));
  EXPECT_EQ(p.lines.size(), 300u);
  EXPECT_EQ(p.lines[299], "line");
  EXPECT_EQ(p.completed, std::vector<int>{1});
}

TEST(AsciiParser, EmptyFileCallsNoHandler) {
  TempFolder dir;
  RecordingParser p;
  EXPECT_EQ(p.ParseFile(dir.Write("e.txt", "").c_str()), 1);
  EXPECT_TRUE(p.lines.empty());
  EXPECT_EQ(p.progress, (Calls{{-1, 0}, {0, 1}}));
  EXPECT_EQ(p.GetLineNumber(), 0);
}

TEST(AsciiParser, LineEndsAndPieces) {
  struct Case {
    const char* name;
    std::string bytes;
    int bufferSize;
    std::vector<std::string> lines;
  };
  const std::string forty(40, 'x');
  const std::string fifteen(15, 'y');
  const std::vector<Case> cases = {
      {"crlf and lf, last line open", "a\r\nb\nc", 64, {"a", "b", "c"}},
      {"cr cr lf", "a\r\r\nb\r\n", 64, {"a", "b"}},
      {"cr inside stays", "x\ry\n", 64, {"x\ry"}},
      {"blank lines", "\n\r\n\n", 64, {"", "", ""}},
      {"stray cr at end of file", "abc\r\r", 64, {"abc"}},
      {"nul ends the visible text", std::string("a\0b\nc\n", 6), 64, {"a", "c"}},
      {"40 characters crlf in 16",
       forty + "\r\n" + "z\r\n",
       16,
       {forty.substr(0, 15), forty.substr(0, 15), forty.substr(0, 10), "z"}},
      {"40 characters lf in 16",
       forty + "\n",
       16,
       {forty.substr(0, 15), forty.substr(0, 15), forty.substr(0, 10)}},
      // 15 characters and the line end do not fit 15: the line end comes as an empty piece.
      {"15 characters crlf in 16", fifteen + "\r\nq", 16, {fifteen, "", "q"}},
      {"14 characters crlf in 16", fifteen.substr(1) + "\r\n", 16, {fifteen.substr(1)}},
      {"buffer below two holds one character", "ab\n", 1, {"a", "b", ""}},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingParser p(c.bufferSize);
    EXPECT_EQ(p.ParseFile(dir.Write("c.txt", c.bytes).c_str()), 1);
    EXPECT_EQ(p.lines, c.lines);
    EXPECT_EQ(p.GetLineNumber(), static_cast<int>(c.lines.size()));
  }
}

// The handler tells the pieces of a line too long for the buffer from whole lines, the first
// piece included, so that an import can refuse the long line by its own number.
TEST(AsciiParser, PiecesOfALongLineAreToldFromWholeLines) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<bool> pieces;
  } cases[] = {
      {"40 characters crlf, then a short line",
       std::string(40, 'x') + "\r\nz\r\n",
       {true, true, true, false}},
      {"15 characters crlf: the line end alone",
       std::string(15, 'y') + "\r\nq",
       {true, true, false}},
      {"14 characters crlf fit", std::string(14, 'y') + "\r\nq\n", {false, false}},
      {"a long last line without a line end", "a\n" + std::string(20, 'w'), {false, true, true}},
      {"15 characters ending the file fit", "a\n" + std::string(15, 'w'), {false, false}},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingParser p(16);
    EXPECT_EQ(p.GetLongestLine(), 14);
    EXPECT_EQ(p.ParseFile(dir.Write("p.txt", c.bytes).c_str()), 1);
    EXPECT_EQ(p.pieces, c.pieces);
  }
  // Refusing the first piece stops at the long line's own number.
  RecordingParser p(16);
  p.stopAt = 3;
  p.stopResult = -1;
  EXPECT_EQ(p.ParseFile(dir.Write("s.txt", "a\nb\n" + std::string(50, 'x') + "\nc\n").c_str()), -1);
  EXPECT_EQ(p.pieces, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(p.GetLineNumber(), 3);
}

TEST(AsciiParser, NegativeResultStopsAtThatLine) {
  TempFolder dir;
  RecordingParser p;
  p.stopAt = 10;
  p.stopResult = -5;
  EXPECT_EQ(p.ParseFile(dir.Write("s.txt", Repeat("row\n", 20)).c_str()), -5);
  EXPECT_EQ(p.lines.size(), 10u);
  EXPECT_EQ(p.GetLineNumber(), 10);
  EXPECT_EQ(p.completed, std::vector<int>{-5});
  EXPECT_EQ(p.progress, (Calls{{-1, 0}, {0, 0}}));  // no final call
}

TEST(AsciiParser, ZeroFromLastLineGivesZeroWithoutFinalProgress) {
  TempFolder dir;
  RecordingParser p;
  p.lineResult = 0;
  EXPECT_EQ(p.ParseFile(dir.Write("z.txt", "a\nb\n").c_str()), 0);
  EXPECT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.progress, (Calls{{-1, 0}, {0, 0}}));
}

TEST(AsciiParser, OpenRefusalAndFileErrors) {
  TempFolder dir;
  {
    RecordingParser p;
    p.openResult = 7;
    EXPECT_EQ(p.ParseFile(dir.File("missing").c_str()), 7);
    EXPECT_TRUE(p.completed.empty());
    EXPECT_TRUE(p.progress.empty());
  }
  {
    RecordingParser p;
    std::string missing = dir.File("missing.txt");
    testing::internal::CaptureStdout();
    EXPECT_EQ(p.ParseFile(missing.c_str()), -10000000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open file: \"" + missing + "\"\n");
    EXPECT_TRUE(p.progress.empty());
    EXPECT_EQ(p.completed, std::vector<int>{-10000000});
  }
  {
    // A file that opens but cannot be read (the process's own memory at address 0).
    RecordingParser p;
    testing::internal::CaptureStdout();
    EXPECT_EQ(p.ParseFile("/proc/self/mem"), -10000001);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error reading input file: \"/proc/self/mem\"\n");
    EXPECT_EQ(p.progress, (Calls{{-1, 0}}));
    EXPECT_EQ(p.OpenFailureText(), "");
  }
}

// Every import reads through here: a name that is not a regular file is not opened (a FIFO would
// hold the reading until someone wrote to it), and the import can say why, naming it.
TEST(AsciiParser, ANameThatIsNotAFileIsNotOpenedAndNothingWaits) {
  TempFolder dir;
  for (const test::NotAFile& name : test::MakeNamesThatAreNotFiles(dir.path())) {
    SCOPED_TRACE(name.kind);
    RecordingParser p;
    int result = 0;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(test::ReturnsWithoutAWriter(test::FifoOf(dir.path()),
                                            [&] { result = p.ParseFile(name.path.c_str()); }));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, CAsciiParser::kCannotOpen);
    EXPECT_TRUE(p.progress.empty());
    EXPECT_EQ(p.OpenFailureText(), CannotOpenFileText(name.path, name.reason));
    EXPECT_EQ(p.OpenFailureError() == ENOENT, std::string(name.kind) == "missing");
  }
}

// What a text-mode read with fgets that folds line ends gives: CR LF folded to LF, then pieces of
// at most size - 1 characters ending after the first LF, trailing LF and CR cut, text up to a NUL.
std::vector<std::string> ReferenceLines(const std::string& raw, size_t size) {
  std::string folded;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    folded += raw[i];
  }
  std::vector<std::string> lines;
  const size_t cap = size - 1;
  size_t pos = 0;
  while (pos < folded.size()) {
    size_t n = 0;
    while (n < cap && pos + n < folded.size()) {
      if (folded[pos + n++] == '\n') break;
    }
    std::string piece = folded.substr(pos, n);
    pos += n;
    while (!piece.empty() && piece.back() == '\n') piece.pop_back();
    while (!piece.empty() && piece.back() == '\r') piece.pop_back();
    lines.push_back(piece.substr(0, piece.find('\0')));
  }
  return lines;
}

TEST(AsciiParser, RandomFilesMatchTheReferenceReading) {
  TempFolder dir;
  std::mt19937 rng(20240601);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', ' ', '\0', '\x1a', '\xff'};
  for (int round = 0; round < 300; ++round) {
    // A few large files so that pieces and CR LF pairs straddle the reader's own buffer.
    size_t length = round % 100 == 0 ? 270000 + rng() % 50000 : rng() % 400;
    std::string bytes(length, '\0');
    for (char& c : bytes) {
      c = (rng() % 4 == 0) ? alphabet[rng() % sizeof alphabet]
                           : static_cast<char>('a' + rng() % 26);
    }
    int size = 2 + static_cast<int>(rng() % (round % 3 == 0 ? 8 : 200));
    SCOPED_TRACE("round " + std::to_string(round) + ", buffer " + std::to_string(size));
    RecordingParser p(size);
    ASSERT_EQ(p.ParseFile(dir.Write("r.bin", bytes).c_str()), 1);
    ASSERT_EQ(p.lines, ReferenceLines(bytes, static_cast<size_t>(size)));
  }
}

TEST(AsciiParser, ObjectParsesSeveralFiles) {
  TempFolder dir;
  RecordingParser p(8);
  EXPECT_EQ(p.ParseFile(dir.Write("1.txt", "one\ntwo\n").c_str()), 1);
  EXPECT_EQ(p.ParseFile(dir.Write("2.txt", "three\n").c_str()), 1);
  EXPECT_EQ(p.lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(p.GetLineNumber(), 1);
}

}  // namespace
}  // namespace qorn
