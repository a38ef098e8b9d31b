/*
 * Tests logging through a process-wide sink with a stack of saved sinks, numbered channels with
 * timed flushing, and CLogger objects that write to the console, a file or a descriptor. Sinks and
 * channels outlive a test, so their fixtures clear them, while each logger holds its own settings.
 * Clocks and dates are supplied by the tests that depend on them, which makes flush times and
 * rotated file names predictable. Counts of open descriptors show when sink files are closed. The
 * last test covers time stamps and the recursive lock.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/locker.h"
#include "foundation/log_channels.h"
#include "foundation/log_sink.h"
#include "foundation/logger.h"
#include "foundation/os_dep.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::TempFolder;

// The directory iterator holds a descriptor of its own while it counts, so the number is too high
// by the same amount each time. Only differences between two calls mean anything.
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// getline drops the newline and yields no extra entry after a final one, so "a\nb\n" gives two
// lines.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---------------------------------------------------------------- process sink

class LogSinkTest : public testing::Test {
 protected:
  // Each pop closes the current sink and brings back a saved one. When none is left to pop, the
  // last one restored is still current and has to be closed separately.
  static void Reset() {
    while (LogPopSink() == 1) {
    }
    LogCloseSink();
  }
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  // Static, because the sink takes a plain function pointer; the vector travels in userData. The 7
  // is an arbitrary result that LogMessageAlways is expected to hand back.
  static int Collect(void* userData, const char* text) {
    static_cast<std::vector<std::string>*>(userData)->push_back(text);
    return 7;
  }
  // The sink keeps a pointer to the vector, so the vector must outlive the sink or its place on
  // the stack.
  static LogSinkConfig CallbackSink(std::vector<std::string>* out, int maxLevel = 3) {
    LogSinkConfig c;
    c.mode = kLogSinkCallback;
    c.maxLevel = maxLevel;
    c.userData = out;
    c.callback = &Collect;
    return c;
  }
  // The path must outlive the record.
  static LogSinkConfig FileSink(const std::string& path) {
    LogSinkConfig c;
    c.mode = kLogSinkFile;
    c.maxLevel = 10;
    c.filePath = path.c_str();
    return c;
  }

  TempFolder dir;
};

TEST_F(LogSinkTest, LevelFilterLineEndsAndLength) {
  LogMessage(0, "no sink: dropped");
  EXPECT_EQ(LogMessageAlways("no sink"), 0);

  std::vector<std::string> got;
  LogSinkConfig config = CallbackSink(&got);
  ASSERT_EQ(LogSetSink(&config), 1);
  // With maxLevel 3, level 3 still passes and level 4 is dropped.
  LogMessage(3, "kept %d", 3);
  LogMessage(4, "dropped");
  LogMessage(1, "crlf\r\n");
  LogMessage(1, "%s", "percent %n %s text stays");  // outside text goes as an argument
  EXPECT_EQ(LogMessageAlways("always at any level\n\n"), 7);
  // The message is cut to 4096 characters.
  LogMessage(1, "%s", std::string(5000, 'x').c_str());
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], "kept 3");
  EXPECT_EQ(got[1], "crlf");
  EXPECT_EQ(got[2], "percent %n %s text stays");
  EXPECT_EQ(got[3], "always at any level");
  EXPECT_EQ(got[4], std::string(4096, 'x'));

  // An array rather than a literal, since StripLineEnd shortens the text in place. It removes the
  // whole run of line ends, not just one pair.
  char text[] = "a\r\n\r\n";
  StripLineEnd(text);
  EXPECT_STREQ(text, "a");
}

TEST_F(LogSinkTest, FileAndConsoleWriters) {
  std::string path = dir.File("debug.log");
  dir.Write("debug.log", "old\n");
  LogSinkConfig config = FileSink(path);
  ASSERT_EQ(LogSetSink(&config), 1);
  // The sink strips the caller's line end and writes its own single newline, so this message and
  // "second" end alike in the file.
  LogMessage(3, "first\r\n");
  EXPECT_EQ(LogMessageAlways("second"), 1);
  EXPECT_EQ(TempFolder::Read(path), "old\nfirst\nsecond\n");  // appended, flushed at once

  std::string badPath = dir.File("no/such/folder.log");
  LogSinkConfig bad = FileSink(badPath);
  // A sink that fails to open still displaces the one before it, so the caller must set another to
  // go on logging.
  EXPECT_EQ(LogSetSink(&bad), -1);
  EXPECT_EQ(LogMessageAlways("nowhere"), 0);  // no sink left

  LogSinkConfig console;
  console.mode = kLogSinkConsole;
  console.maxLevel = 3;
  ASSERT_EQ(LogSetSink(&console), 1);
  testing::internal::CaptureStdout();
  LogMessage(3, "to the console\r\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to the console\n");
}

TEST_F(LogSinkTest, ReplacingOrClosingAFileSinkClosesItsFile) {
  int before = OpenDescriptors();
  std::string pathA = dir.File("a.log");
  std::string pathB = dir.File("b.log");
  LogSinkConfig a = FileSink(pathA);
  ASSERT_EQ(LogSetSink(&a), 1);
  EXPECT_EQ(OpenDescriptors(), before + 1);
  LogSinkConfig b = FileSink(pathB);
  ASSERT_EQ(LogSetSink(&b), 1);
  // One file more than at the start, not two: setting the new sink closed a.log.
  EXPECT_EQ(OpenDescriptors(), before + 1);
  EXPECT_EQ(LogSetSink(nullptr), 1);
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(LogSinkTest, StackOfFiveSinks) {
  // Five places for sinks that get saved and one for the sink that stays current. The vector has
  // its full size from the start, so the addresses given to the sinks stay valid.
  std::vector<std::vector<std::string>> got(6);
  for (int i = 0; i < 5; ++i) {
    LogSinkConfig c = CallbackSink(&got[i]);
    ASSERT_EQ(LogSetSink(&c), 1);
    ASSERT_EQ(LogPushSink(), 1);
    LogMessage(1, "detached");  // no current sink after a push
  }
  LogSinkConfig last = CallbackSink(&got[5]);
  ASSERT_EQ(LogSetSink(&last), 1);
  // The sixth push finds all five places taken. It returns 0 and, unlike a successful push, leaves
  // the current sink attached.
  EXPECT_EQ(LogPushSink(), 0);
  LogMessage(1, "still here");
  EXPECT_EQ(got[5], std::vector<std::string>{"still here"});
  // Sinks come back last in, first out. Each vector holds only its own "back" line, which also
  // proves that "detached" reached none of them.
  for (int i = 4; i >= 0; --i) {
    ASSERT_EQ(LogPopSink(), 1);
    LogMessage(1, "back %d", i);
    EXPECT_EQ(got[i], std::vector<std::string>{"back " + std::to_string(i)});
  }
  EXPECT_EQ(LogPopSink(), 0);
}

TEST_F(LogSinkTest, PopClosesTheTemporaryFileAndRestoresTheSaved) {
  std::string main = dir.File("main.log");
  std::string merge = dir.File("merge.log");
  LogSinkConfig a = FileSink(main);
  ASSERT_EQ(LogSetSink(&a), 1);
  LogMessage(3, "before");
  int withMain = OpenDescriptors();
  ASSERT_EQ(LogPushSink(), 1);
  LogSinkConfig b = FileSink(merge);
  ASSERT_EQ(LogSetSink(&b), 1);
  LogMessage(3, "merging");
  // Saving a sink does not close its file, so main.log and merge.log are open together.
  EXPECT_EQ(OpenDescriptors(), withMain + 1);
  ASSERT_EQ(LogPopSink(), 1);
  EXPECT_EQ(OpenDescriptors(), withMain);
  LogMessage(3, "after");
  EXPECT_EQ(TempFolder::Read(main), "before\nafter\n");
  EXPECT_EQ(TempFolder::Read(merge), "merging\n");
}

// A sink set for a scope: current within it, the caller's again after it, also when the scope
// ends by a throw; with five saved already it is refused and the caller's sinks stay as they are.
TEST_F(LogSinkTest, ScopedSinkGivesBackTheCallersAndNeverTakesItsSavedOne) {
  std::vector<std::string> caller;
  std::vector<std::string> scoped;
  LogSinkConfig mine = CallbackSink(&caller);
  ASSERT_EQ(LogSetSink(&mine), 1);
  const LogSinkConfig work = CallbackSink(&scoped);
  EXPECT_THROW(
      {
        const ScopedLogSink sink(work);
        EXPECT_EQ(sink.Result(), 1);
        LogMessage(1, "inside");
        throw std::runtime_error("halfway");
      },
      std::runtime_error);
  LogMessage(1, "after");
  // The destructor ran while the exception unwound the block, so "after" already went to the
  // caller's sink.
  EXPECT_EQ(scoped, std::vector<std::string>{"inside"});
  EXPECT_EQ(caller, std::vector<std::string>{"after"});

  // Five saved: the scoped sink is refused, nothing of the caller's is popped at its end.
  std::vector<std::vector<std::string>> saved(5);
  for (int i = 0; i < 5; ++i) {
    LogSinkConfig c = CallbackSink(&saved[i]);
    ASSERT_EQ(LogSetSink(&c), 1);
    ASSERT_EQ(LogPushSink(), 1);
  }
  // Setting a sink needs no free place in the stack. Only saving one does, which is why this
  // succeeds and the scoped sink below does not.
  ASSERT_EQ(LogSetSink(&mine), 1);
  {
    const ScopedLogSink refused(work);
    // With result 0 the caller's sink stays current inside the scope too, so "refused" is
    // delivered there.
    EXPECT_EQ(refused.Result(), 0);
    LogMessage(1, "refused");
  }
  // Had the refused object popped at its end, the count would be 4 and saved[4] would be the
  // current sink.
  EXPECT_EQ(LogSavedSinkCount(), 5);
  LogMessage(1, "still mine");
  EXPECT_EQ(scoped, std::vector<std::string>{"inside"});
  EXPECT_EQ(caller, (std::vector<std::string>{"after", "refused", "still mine"}));
  EXPECT_TRUE(saved[4].empty());
}

// Work that ends early, two sinks deep (a callback over its own data the innermost): popping back
// to the depth it began at makes the sink of that moment current again, and no later message
// reaches the abandoned ones.
TEST_F(LogSinkTest, PopSinksToGivesBackTheSinkOfTheDepth) {
  std::vector<std::string> outer;
  std::vector<std::string> middle;
  std::vector<std::string> inner;
  LogSinkConfig a = CallbackSink(&outer);
  ASSERT_EQ(LogSetSink(&a), 1);
  // Work that may end early notes the depth first, as the number of pops needed is not known in
  // advance. Here two sinks are saved after this point and both are undone by one call.
  const int depth = LogSavedSinkCount();
  ASSERT_EQ(LogPushSink(), 1);
  LogSinkConfig b = CallbackSink(&middle);
  ASSERT_EQ(LogSetSink(&b), 1);
  ASSERT_EQ(LogPushSink(), 1);
  LogSinkConfig c = CallbackSink(&inner);
  ASSERT_EQ(LogSetSink(&c), 1);
  EXPECT_EQ(LogSavedSinkCount(), depth + 2);
  LogPopSinksTo(depth);
  EXPECT_EQ(LogSavedSinkCount(), depth);
  LogMessage(1, "after");
  EXPECT_EQ(outer, std::vector<std::string>{"after"});
  EXPECT_TRUE(middle.empty());
  EXPECT_TRUE(inner.empty());
  // At the depth already, or above it: nothing changes.
  LogPopSinksTo(depth);
  LogPopSinksTo(depth + 3);
  LogMessage(1, "again");
  EXPECT_EQ(outer, (std::vector<std::string>{"after", "again"}));
}

// ---------------------------------------------------------------- log channels

class LogChannelsTest : public testing::Test {
 protected:
  void SetUp() override {
    channels = CLogChannels::GetInstance();
    ASSERT_NE(channels, nullptr);
    // The lambda reads now at every call, so a test moves time by assigning to it. It refers to
    // the fixture, so the instance has to be destroyed before the fixture goes, as TearDown does.
    channels->SetClock([this] { return now; });
  }
  void TearDown() override { CLogChannels::DestroyInstance(); }

  TempFolder dir;
  CLogChannels* channels = nullptr;
  int64_t now = 1000;
};

TEST_F(LogChannelsTest, Codes) {
  EXPECT_EQ(CLogChannels::GetInstance(), channels);
  std::string path = dir.File("updates.log");
  // Channels run from 0 to 9, and for Printf -1 means the console. Printf returns 0 for a number
  // out of range and -1 for a channel that is not open.
  EXPECT_EQ(channels->Printf(10, "x"), 0);
  EXPECT_EQ(channels->Printf(-2, "x"), 0);
  EXPECT_EQ(channels->Printf(3, "x"), -1);
  EXPECT_EQ(channels->Open(10, path.c_str(), 0, false), -1);
  EXPECT_EQ(channels->Open(-1, path.c_str(), 0, false), -1);
  // A file that cannot be opened gives -3 and leaves the channel free, so the next Open of channel
  // 3 succeeds. Opening it once more gives -2.
  EXPECT_EQ(channels->Open(3, dir.File("no/dir.log").c_str(), 0, false), -3);
  EXPECT_EQ(channels->Open(3, path.c_str(), 0, false), 1);
  EXPECT_EQ(channels->Open(3, path.c_str(), 0, false), -2);
  EXPECT_EQ(channels->Close(4), -2);
  EXPECT_EQ(channels->Close(10), -1);
  EXPECT_EQ(channels->Close(3), 1);
  EXPECT_EQ(channels->Close(3), -2);

  testing::internal::CaptureStdout();
  EXPECT_EQ(channels->Printf(-1, "%s %d", "console", 1), 1);
  // A channel adds no line end of its own; callers put it in the format.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "console 1");
}

TEST_F(LogChannelsTest, FlushOnlyAfterTheInterval) {
  std::string path = dir.File("c0.log");
  ASSERT_EQ(channels->Open(0, path.c_str(), 10, false), 1);
  now = 1001;
  EXPECT_EQ(channels->Printf(0, "a\n"), 1);
  now = 1002;
  EXPECT_EQ(channels->Printf(0, "b\n"), 1);
  // The text is still in the channel's buffer, so reading the file by its name shows nothing yet.
  EXPECT_EQ(TempFolder::Read(path), "");
  now = 1010;  // exactly the interval: not yet
  channels->Printf(0, "c\n");
  EXPECT_EQ(TempFolder::Read(path), "");
  // Opened at 1000 with interval 10: at 1010 the difference is 10 and not above the interval, at
  // 1011 it is 11. The flush happens after the line is written, so "d" is included.
  now = 1011;
  channels->Printf(0, "d\n");
  EXPECT_EQ(TempFolder::Read(path), "a\nb\nc\nd\n");
  now = 1012;  // the interval counts again from the last flush
  channels->Printf(0, "e\n");
  EXPECT_EQ(TempFolder::Read(path), "a\nb\nc\nd\n");
  CLogChannels::DestroyInstance();  // closes the channel
  // The object is gone. TearDown calls DestroyInstance again, which has to accept that no instance
  // is left.
  channels = nullptr;
  EXPECT_EQ(TempFolder::Read(path), "a\nb\nc\nd\ne\n");
}

TEST_F(LogChannelsTest, AppendTruncateAndLongText) {
  std::string path = dir.Write("c.log", "old\n");
  // The last argument chooses between appending (true) and starting the file afresh (false).
  ASSERT_EQ(channels->Open(1, path.c_str(), 0, true), 1);
  channels->Printf(1, "new\n");
  channels->CloseAll();
  EXPECT_EQ(TempFolder::Read(path), "old\nnew\n");
  ASSERT_EQ(channels->Open(1, path.c_str(), 0, false), 1);
  channels->Printf(1, "%s", std::string(70000, 'z').c_str());
  channels->Close(1);
  // One call writes at most 65535 characters; the remaining 4465 are dropped.
  EXPECT_EQ(TempFolder::Read(path), std::string(65535, 'z'));
}

// ---------------------------------------------------------------- CLogger

LocalTime Day(uint16_t year, uint16_t month, uint16_t day) {
  // The braces zero the time of day and any other field not set below.
  LocalTime t{};
  t.year = year;
  t.month = month;
  t.day = day;
  return t;
}

// Records the console hooks as text, so a write with attribute 12 leaves "<12>". The optional flag
// is set by the destructor, which lets a test see a deletion after the object is gone.
class RecordingLogger : public CLogger {
 public:
  explicit RecordingLogger(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
  ~RecordingLogger() override {
    if (m_destroyed != nullptr) *m_destroyed = true;
  }
  void BeforeConsoleOutput(int attribute) override { hooks += "<" + std::to_string(attribute); }
  void AfterConsoleOutput() override { hooks += ">"; }
  std::string hooks;

 private:
  bool* m_destroyed;
};

std::string SessionId(const CLogger& logger) {
  // Sixteen hex digits and the NUL.
  char id[17];
  logger.FormatSessionId(id);
  return id;
}

TEST(Logger, RotateNamesAndRefusals) {
  TempFolder dir;
  CLogger logger;
  EXPECT_EQ(logger.GetMode(), CLogger::kModeOff);
  EXPECT_EQ(logger.GetLevel(), 3);
  EXPECT_EQ(logger.Open(dir.File("x.log").c_str(), false), 0);  // not in file mode
  logger.SetMode(CLogger::kModeFile);
  logger.SetDateSource([] { return Day(2024, 3, 7); });
  // The template may stand only in the file name: a separator after it, of either kind, is
  // refused.
  EXPECT_EQ(logger.Open((dir.File("<ROTATE>") + "\\x.log").c_str(), false), 0);
  EXPECT_EQ(logger.Open((dir.File("<ROTATE>") + "/x.log").c_str(), false), 0);
  std::string pad = dir.path() + "/";
  // The whole path may have 259 characters; here it has exactly 260.
  EXPECT_EQ(logger.Open((pad + std::string(260 - pad.size(), 'n')).c_str(), false), 0);
  // <ROTATE> and the date that replaces it both have 8 characters, so this path is 260 long before
  // and after the replacement.
  EXPECT_EQ(logger.Open((pad + "<ROTATE>" + std::string(252 - pad.size(), 'n')).c_str(), false), 0);
  EXPECT_EQ(logger.Open(dir.File("missing/<ROTATE>.log").c_str(), false), 0);
  EXPECT_EQ(logger.Open((pad + std::string(259 - pad.size(), 'n')).c_str(), false), 1);

  // The file from the previous Open is still in use, and opening another name moves the logger
  // over to it.
  ASSERT_EQ(logger.Open(dir.File("hub_<ROTATE>.log").c_str(), false), 1);
  EXPECT_EQ(logger.GetFileName(), dir.File("hub_20240307.log"));
  logger.SetPlain(true);
  logger.Write(7, "hello %s", "world");
  logger.Close();
  // The id remains readable after Close and is the one written in both banner lines.
  std::string id = SessionId(logger);
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{16}"))) << id;
  EXPECT_EQ(
      TempFolder::Read(dir.File("hub_20240307.log")),
      "; [" + id + "] STARTING LOGFILE >>>\nhello world\n; >>> ENDING LOGFILE [" + id + "]\n");
  CLogger other;
  EXPECT_NE(SessionId(other), id);
}

TEST(Logger, RotationAtTheLineLimit) {
  TempFolder dir;
  CLogger logger;
  LocalTime today = Day(2024, 12, 31);
  // Captured by reference, so the assignment further down changes the date that the next rotation
  // sees.
  logger.SetDateSource([&today] { return today; });
  logger.SetMode(CLogger::kModeFile);
  logger.SetPlain(true);
  logger.SetLineLimit(3);
  ASSERT_EQ(logger.Open(dir.File("r<ROTATE>.log").c_str(), true), 1);
  for (int i = 1; i <= 4; ++i) logger.Write(7, "line %d", i);
  EXPECT_EQ(logger.GetRotation(), 1);
  EXPECT_EQ(logger.GetLineCount(), 1);
  today = Day(2025, 1, 1);  // a new day: the next rotation starts a new file
  for (int i = 5; i <= 6; ++i) logger.Write(7, "line %d", i);
  logger.Close();
  std::string id = SessionId(logger);
  EXPECT_EQ(LinesOf(TempFolder::Read(dir.File("r20241231.log"))),
            (std::vector<std::string>{"; [" + id + "] STARTING LOGFILE >>>", "line 1", "line 2",
                                      "line 3", "; >>> ROTATING LOGFILE [" + id + ":001]",
                                      "; [" + id + "] STARTING LOGFILE >>>",
                                      "; [" + id + ":001] ROTATING LOGFILE >>>", "line 4", "line 5",
                                      "line 6", "; >>> ROTATING LOGFILE [" + id + ":002]"}));
  EXPECT_EQ(LinesOf(TempFolder::Read(dir.File("r20250101.log"))),
            (std::vector<std::string>{"; [" + id + "] STARTING LOGFILE >>>",
                                      "; [" + id + ":002] ROTATING LOGFILE >>>",
                                      "; >>> ENDING LOGFILE [" + id + "]"}));

  // Without a template the count simply restarts.
  CLogger plain;
  plain.SetMode(CLogger::kModeFile);
  plain.SetLineLimit(3);
  ASSERT_EQ(plain.Open(dir.File("plain.log").c_str(), false), 1);
  for (int i = 1; i <= 5; ++i) plain.Write(7, "p%d", i);
  EXPECT_EQ(plain.GetLineCount(), 2);
  EXPECT_EQ(plain.Rotate(), 0);
  plain.Close();
  std::vector<std::string> lines = LinesOf(TempFolder::Read(dir.File("plain.log")));
  ASSERT_EQ(lines.size(), 5u);
  // The file form is date, time and eight hex digits, separated by bars, then the message. No
  // banners are written without a template, so the fifth line of the file is p5.
  const std::regex stamped(R"(\d{4}-\d{2}-\d{2}\|\d{2}:\d{2}:\d{2}\|[0-9a-f]{8}\| p5)");
  EXPECT_TRUE(std::regex_match(lines[4], stamped)) << lines[4];
}

TEST(Logger, FailedReopeningSwitchesOff) {
  TempFolder dir;
  std::filesystem::create_directory(dir.File("sub"));
  CLogger logger;
  int call = 0;
  // The first call, made by Open, gives January 1; later calls give January 2, so the rotation
  // must open a different name.
  logger.SetDateSource([&call] { return ++call == 1 ? Day(2024, 1, 1) : Day(2024, 1, 2); });
  logger.SetMode(CLogger::kModeFile);
  logger.SetLineLimit(1);
  ASSERT_EQ(logger.Open(dir.File("sub/<ROTATE>.log").c_str(), false), 1);
  // The next day's name is taken by a folder: the reopening fails.
  std::filesystem::create_directory(dir.File("sub/20240102.log"));
  // With a limit of 1 this line triggers the rotation, which fails on the folder and turns the
  // logger off instead of leaving it without a file.
  logger.Write(7, "one");
  EXPECT_EQ(logger.GetMode(), CLogger::kModeOff);
  logger.Write(7, "dropped");
}

TEST(Logger, ConsoleForms) {
  RecordingLogger logger;
  logger.SetMode(CLogger::kModeConsole);
  testing::internal::CaptureStdout();
  logger.Write(12, "stamped");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(
      std::regex_match(out, std::regex(R"(\d{4}-\d{2}-\d{2}\|\d{2}:\d{2}:\d{2}\| stamped\n)")))
      << out;
  logger.SetPlain(true);
  testing::internal::CaptureStdout();
  logger.Write(3, "plain");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain\n");
  EXPECT_EQ(logger.hooks, "<12><3>");

  // File mode with echo: a stamped file line and a plain console line.
  TempFolder dir;
  RecordingLogger echo;
  echo.SetMode(CLogger::kModeFile);
  echo.SetEcho(true);
  ASSERT_EQ(echo.Open(dir.File("e.log").c_str(), false), 1);
  testing::internal::CaptureStdout();
  echo.Write(5, "echoed");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "echoed\n");
  // The hooks surround the console copy only; the file line does not call them.
  EXPECT_EQ(echo.hooks, "<5>");
  echo.Close();
  std::string file = TempFolder::Read(dir.File("e.log"));
  EXPECT_TRUE(std::regex_match(file, std::regex(R"(.*\|[0-9a-f]{8}\| echoed\n)"))) << file;

  CLogger off;
  testing::internal::CaptureStdout();
  // A logger that is off still reports 1, so callers cannot tell from the result that nothing was
  // written.
  EXPECT_EQ(off.Write(7, "nothing"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Logger, HandleModeWritesCountedStrings) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    CLogger logger;
    logger.SetMode(CLogger::kModeHandle);
    // The logger takes over the write end: Close closes it, so the test closes only the read end
    // itself.
    logger.SetHandle(fds[1]);
    logger.Write(7, "abc");
    // An empty string is still sent, as a length of 0 with no bytes after it.
    logger.Write(7, "%s", "");
    logger.Close();
    EXPECT_EQ(fcntl(fds[1], F_GETFD), -1);  // closed once, and not again by the destructor
  }
  char buf[32];
  // One read is enough, since everything was written before and the write end is closed.
  ssize_t n = read(fds[0], buf, sizeof buf);
  close(fds[0]);
  // Each string is a 4-byte length, low byte first, then the text without a NUL: 4 + 3 + 4 = 11
  // bytes. The size is given because the expected text contains NULs.
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), std::string("\x03\0\0\0abc\0\0\0\0", 11));
  EXPECT_EQ(COSDep::WriteCountedString(kInvalidHandle, "x"), 0);
}

TEST(Logger, LinesOfThreadsNeverInterleave) {
  TempFolder dir;
  CLogger logger;
  logger.SetMode(CLogger::kModeFile);
  ASSERT_EQ(logger.Open(dir.File("t.log").c_str(), false), 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it; the logger is shared by
    // reference.
    threads.emplace_back([&logger, t] {
      for (int i = 0; i < 200; ++i) logger.Write(7, "thread %d line %d %s", t, i, "payload");
    });
  }
  for (auto& th : threads) th.join();
  logger.Close();
  std::vector<std::string> lines = LinesOf(TempFolder::Read(dir.File("t.log")));
  ASSERT_EQ(lines.size(), 800u);
  const std::regex line(
      R"(\d{4}-\d{2}-\d{2}\|\d{2}:\d{2}:\d{2}\|[0-9a-f]{8}\| thread \d line \d+ payload)");
  // Four threads of 200 lines make 800. Two lines run together would fail this match or upset the
  // count.
  for (const auto& l : lines) ASSERT_TRUE(std::regex_match(l, line)) << l;
}

TEST(Logger, LogInterfaceResults) {
  struct Owner : CLogInterface {};
  TempFolder dir;
  bool destroyed = false;
  {
    Owner owner;
    EXPECT_EQ(owner.Log(1, "no logger"), -1);
    // No delete follows, because SetLogger with true hands the object to the owner, whose
    // destructor frees it.
    auto* logger = new RecordingLogger(&destroyed);
    logger->SetMode(CLogger::kModeConsole);
    logger->SetPlain(true);
    logger->SetLevel(5);
    owner.SetLogger(logger, true);
    testing::internal::CaptureStdout();
    // Level 6 is above the limit of 5 and gives 0; without a logger the result was -1.
    EXPECT_EQ(owner.Log(6, "too detailed"), 0);
    EXPECT_EQ(owner.Log(5, "level %d", 5), 1);
    EXPECT_EQ(owner.LogAttr(1, 12, "%s", "coloured"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "level 5\ncoloured\n");
    // Log uses attribute 7 by default, while LogAttr passes on its own, here 12. The filtered call
    // left no trace.
    EXPECT_EQ(logger->hooks, "<7><12>");
  }
  EXPECT_TRUE(destroyed);

  CLogger notOwned;
  {
    Owner owner;
    // With false the owner must not delete the logger, which here is a local object.
    owner.SetLogger(&notOwned, false);
    EXPECT_EQ(owner.GetLogger(), &notOwned);
  }
  EXPECT_EQ(notOwned.GetLevel(), 3);  // still alive
}

// ---------------------------------------------------------------- locks and time stamps

TEST(OsDep, TimestampAndLocker) {
  // The stamp has 19 characters, 10 for the date, a bar and 8 for the time, plus the NUL.
  char stamp[20];
  EXPECT_EQ(COSDep::GetTimestamp(stamp), 1);
  EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d{2}-\d{2}\|\d{2}:\d{2}:\d{2})")))
      << stamp;

  CLocker locker;
  // A plain long, so the total of 4 * 10000 comes out right only if the lock keeps the threads
  // apart.
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        locker.Lock();
        locker.Lock();  // recursive, like the section it stands for
        ++counter;
        // The first Unlock only undoes the inner Lock; the other threads wait until the second.
        locker.Unlock();
        locker.Unlock();
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(counter, 40000);
}

}  // namespace
}  // namespace qorn
