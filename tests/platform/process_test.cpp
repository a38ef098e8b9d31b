#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/atomic_file.h"
#include "platform/system_error_text.h"
#include "platform_test_util.h"
#include "support/wait.h"

namespace qorn {
namespace {

// Started with QORN_TEST_ECHO_ARGS=<file>, this test binary writes its arguments to that file
// (each followed by a NUL byte) and exits at once with the code in QORN_TEST_ECHO_EXIT.
struct EchoArguments {
  EchoArguments() {
    const char* out = std::getenv("QORN_TEST_ECHO_ARGS");
    if (!out) return;
    std::string args;
    ReadWholeFile("/proc/self/cmdline", &args, 1 << 20);
    WriteFileAtomic(out, args);
    const char* code = std::getenv("QORN_TEST_ECHO_EXIT");
    _exit(code ? std::atoi(code) : 0);
  }
} echoArguments;

std::string SelfPath() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::vector<std::string> SplitNul(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\0') {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

class ProcessTest : public test::PlatformTest {
 protected:
  std::string EchoFile() { return tmp_ / "echo.out"; }
  void EchoTo() { env_.Set("QORN_TEST_ECHO_ARGS", EchoFile()); }
  // Waits for the echo file of a process that was not waited for.
  std::string WaitForEcho() {
    EXPECT_TRUE(test::WaitUntil([this] { return !IsMissing(EchoFile()); }));
    return test::ReadFile(EchoFile());
  }
  static bool IsMissing(const std::string& path) { return access(path.c_str(), F_OK) != 0; }
};

TEST_F(ProcessTest, ExitCodes) {
  int code = -1;
  std::string error;
  ASSERT_TRUE(RunProgram({"/bin/true"}, &code, &error)) << error;
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(RunProgram({"/bin/false"}, &code, &error)) << error;
  EXPECT_EQ(code, 1);
  ASSERT_TRUE(RunProgram({"true"}, &code, &error)) << error;  // found in PATH
  EXPECT_EQ(code, 0);

  EchoTo();
  env_.Set("QORN_TEST_ECHO_EXIT", "3");
  ASSERT_TRUE(RunProgram({SelfPath()}, &code, &error)) << error;
  EXPECT_EQ(code, 3);
}

TEST_F(ProcessTest, ArgumentsArriveUnchanged) {
  EchoTo();
  std::vector<std::string> argv = {SelfPath(),   "with space", "\"quoted\"", "semi;colon rm -rf x",
                                   "$HOME `id`", "",           "'single'",   "back\\slash",
                                   "Proprietà",  "a|b&c>d"};
  int code = -1;
  std::string error;
  ASSERT_TRUE(RunProgram(argv, &code, &error)) << error;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(SplitNul(test::ReadFile(EchoFile())), argv);
}

TEST_F(ProcessTest, FailuresAreReported) {
  std::string error;
  // The system's reasons in the program's words.
  EXPECT_EQ(StartProgram({"/nonexistent/program"}, &error), -1);
  EXPECT_EQ(error, "/nonexistent/program: " + SystemErrorText(ENOENT));
  EXPECT_EQ(StartProgram({"qorn-no-such-program"}, &error), -1);
  EXPECT_EQ(StartProgram({}, &error), -1);
  int code = 0;
  EXPECT_FALSE(RunProgram({"/nonexistent/program"}, &code, &error));

  pid_t pid = StartProgram({"sleep", "30"}, &error);
  ASSERT_GT(pid, 0) << error;
  kill(pid, SIGTERM);
  EXPECT_FALSE(WaitForProgram(pid, &code, &error));
  EXPECT_EQ(error, "ended by signal " + std::to_string(SIGTERM));
}

// The program of an open file runs from that file, even once its name holds another one; a
// script too, whose interpreter reads it through the descriptor.
TEST_F(ProcessTest, StartsTheProgramOfAnOpenFile) {
  const std::string program = tmp_ / "program";
  // The file it writes comes through the environment, never inside the script's text.
  EchoTo();
  auto script = [](const std::string& tag) {
    return "#!/bin/sh\nprintf '" + tag +
           " %s\\n' \"$@\" > \"$QORN_TEST_ECHO_ARGS.part\" && "
           "mv \"$QORN_TEST_ECHO_ARGS.part\" \"$QORN_TEST_ECHO_ARGS\"\n";
  };
  test::WriteFile(program, script("checked"));
  ASSERT_EQ(chmod(program.c_str(), 0700), 0);
  const int fd = open(program.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  test::WriteFile(program + ".other", script("other"));
  ASSERT_EQ(chmod((program + ".other").c_str(), 0700), 0);
  ASSERT_EQ(rename((program + ".other").c_str(), program.c_str()), 0);
  std::string error;
  ASSERT_TRUE(StartDetachedProgramFromFile(fd, {program, "a b", "/SILENT"}, &error)) << error;
  EXPECT_EQ(WaitForEcho(), "checked a b\nchecked /SILENT\n");
  close(fd);

  // A file that may not be run: the reason in the program's words.
  const int text = open(program.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(text, 0);
  ASSERT_EQ(chmod(program.c_str(), 0600), 0);
  EXPECT_FALSE(StartDetachedProgramFromFile(text, {program}, &error));
  EXPECT_EQ(error, program + ": " + SystemErrorText(EACCES));
  close(text);
}

TEST_F(ProcessTest, OpensWithTheDefaultApplicationAsOneArgument) {
  std::string file = tmp_ / "Risultati; finali (1).pdf";
  test::WriteFile(file, "%PDF");
  EchoTo();
  SetDefaultApplicationOpener({SelfPath(), "--opener"});
  std::string error;
  ASSERT_TRUE(OpenWithDefaultApplication(file, &error)) << error;
  EXPECT_EQ(SplitNul(WaitForEcho()), (std::vector<std::string>{SelfPath(), "--opener", file}));

  // Addresses are passed on without looking for a file.
  remove(EchoFile().c_str());
  std::string url = "https://example.org/a?b=c;d&e='f'";
  ASSERT_TRUE(OpenWithDefaultApplication(url, &error)) << error;
  EXPECT_EQ(SplitNul(WaitForEcho()), (std::vector<std::string>{SelfPath(), "--opener", url}));

  // A missing file fails at once; a name that looks like an option is made relative.
  EXPECT_FALSE(OpenWithDefaultApplication(tmp_ / "missing.pdf", &error));
  EXPECT_EQ(error, tmp_ / "missing.pdf" + ": " + SystemErrorText(ENOENT));
  EXPECT_FALSE(OpenWithDefaultApplication("", &error));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(tmp_.path().c_str()), 0);
  test::WriteFile(tmp_ / "-n", "");
  remove(EchoFile().c_str());
  bool opened = OpenWithDefaultApplication("-n", &error);
  std::string echoed = WaitForEcho();
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(SplitNul(echoed), (std::vector<std::string>{SelfPath(), "--opener", "./-n"}));

  // An opener that finds no application for the file ends with a failure code: not opened.
  SetDefaultApplicationOpener({"false"});
  EXPECT_FALSE(OpenWithDefaultApplication(file, &error));
  EXPECT_EQ(error, "false: exit code 1");
  SetDefaultApplicationOpener({});
}

}  // namespace
}  // namespace qorn
