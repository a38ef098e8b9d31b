// The hand-over of a document from a second launch to the running program, over the socket in
// the runtime folder.
#include "platform/instance_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform_test_util.h"
#include "support/hand_over.h"
#include "support/wait.h"

namespace qorn {
namespace {

class InstanceChannelTest : public test::PlatformTest {
 protected:
  // Listens in the temporary folder, collecting what arrives.
  void ListenHere() {
    std::string error;
    ASSERT_TRUE(channel_.Listen(
        [this](const std::string& path) {
          std::lock_guard<std::mutex> lock(mutex_);
          received_.push_back(path);
          arrived_.notify_all();
        },
        tmp_.path(), &error))
        << error;
  }
  std::vector<std::string> Received(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return received_.size() >= count; });
    return received_;
  }
  // Sends raw bytes as a sender would and returns the answer.
  std::string SendRaw(const std::string& bytes) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, channel_.SocketPath().c_str());
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
    shutdown(fd, SHUT_WR);
    char answer[8] = {};
    ssize_t n = recv(fd, answer, sizeof answer, MSG_WAITALL);
    close(fd);
    return std::string(answer, n > 0 ? static_cast<size_t>(n) : 0);
  }

  CInstanceChannel channel_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> received_;
};

TEST_F(InstanceChannelTest, TheRunningProgramReceivesTheAbsoluteNameAsGiven) {
  ListenHere();
  const std::string socketPath = tmp_ / kHandOverSocketName;
  EXPECT_EQ(channel_.SocketPath(), socketPath);
  EXPECT_EQ(test::ModeOf(socketPath), 0600);

  const std::string folder = tmp_ / "tornei";
  mkdir(folder.c_str(), 0700);
  const std::string odd = folder + "/gara\n'; rm -rf $HOME.man";  // a name, nothing more
  std::string error;
  EXPECT_TRUE(
      ::test::HandOverToRunningInstance(folder + "/../tornei/gara.man", tmp_.path(), &error))
      << error;
  EXPECT_TRUE(::test::HandOverToRunningInstance(odd, tmp_.path(), &error)) << error;
  // A relative name is made absolute where the sender runs.
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);
  EXPECT_TRUE(::test::HandOverToRunningInstance("finale.man", tmp_.path(), &error)) << error;
  std::filesystem::current_path(cwd);
  // The name travels as given, made absolute: the running program opens and names it so.
  EXPECT_EQ(Received(3), (std::vector<std::string>{folder + "/../tornei/gara.man", odd,
                                                   folder + "/finale.man"}));

  // When the program ends the socket goes, and nobody takes a path any more.
  channel_.Stop();
  EXPECT_FALSE(std::filesystem::exists(socketPath));
  EXPECT_FALSE(::test::HandOverToRunningInstance(folder + "/gara.man", tmp_.path(), &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(InstanceChannelTest, OnlyPathsAreTaken) {
  ListenHere();
  EXPECT_EQ(SendRaw("/tornei/gara.man"), "OK\n");
  for (const std::string& bad : {std::string("relativo.man"), std::string(),
                                 std::string("/a\0b.man", 8), "/" + std::string(5000, 'x')}) {
    EXPECT_EQ(SendRaw(bad), "NO\n") << bad.size();
  }
  EXPECT_EQ(Received(1), std::vector<std::string>{"/tornei/gara.man"});
  // A launch reads a refusal as such: no program takes that path, closing or not.
  std::string error;
  EXPECT_EQ(SendToRunningInstance("/" + std::string(5000, 'x'), tmp_.path(), &error),
            HandOverAnswer::kRefused);
  EXPECT_TRUE(IsHandOverPath("/" + std::string(kHandOverMaxPath - 1, 'x')));
  EXPECT_FALSE(IsHandOverPath("/" + std::string(kHandOverMaxPath, 'x')));
}

TEST_F(InstanceChannelTest, ASocketOfAnEarlierRunIsReplacedAnythingElseIsKept) {
  // A socket left behind by a program that ended without removing it.
  const std::string socketPath = tmp_ / kHandOverSocketName;
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
  }
  std::string error;
  EXPECT_FALSE(::test::HandOverToRunningInstance("/x.man", tmp_.path(), &error));
  ListenHere();
  EXPECT_TRUE(::test::HandOverToRunningInstance("/x.man", tmp_.path(), &error)) << error;
  channel_.Stop();

  // A plain file of that name is not the program's: it stays, and nothing listens.
  test::WriteFile(socketPath, "dati");
  CInstanceChannel other;
  EXPECT_FALSE(other.Listen([](const std::string&) {}, tmp_.path(), &error));
  EXPECT_FALSE(other.IsListening());
  EXPECT_EQ(test::ReadFile(socketPath), "dati");
}

// A hand-over that throws on the channel's thread (memory running out as the path is passed on)
// does not end the program: the failure goes to its receiver, the launch is not told that its
// document was taken, and the next launch is served.
TEST_F(InstanceChannelTest, AFailureOnTheChannelsThreadIsHandedOnAndTheNextLaunchServed) {
  std::vector<std::string> failures;
  std::string error;
  ASSERT_TRUE(channel_.Listen(
      [this](const std::string& path) {
        if (path.ends_with("/guasta.man")) throw std::bad_alloc();
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(path);
      },
      tmp_.path(), &error,
      [this, &failures](std::exception_ptr failure) {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
          std::rethrow_exception(failure);
        } catch (const std::bad_alloc&) {
          failures.push_back("bad_alloc");
        } catch (...) {
          failures.push_back("other");
        }
      }))
      << error;
  EXPECT_FALSE(::test::HandOverToRunningInstance(tmp_ / "guasta.man", tmp_.path(), &error));
  EXPECT_TRUE(test::WaitUntil([&] {
    std::lock_guard<std::mutex> lock(mutex_);
    return !failures.empty();
  }));
  EXPECT_TRUE(::test::HandOverToRunningInstance(tmp_ / "gara.man", tmp_.path(), &error)) << error;
  std::lock_guard<std::mutex> lock(mutex_);
  EXPECT_EQ(failures, std::vector<std::string>{"bad_alloc"});
  EXPECT_EQ(received_, std::vector<std::string>{tmp_ / "gara.man"});
}

// Once the program has begun to close it takes no document: a launch reads that it is closing (and
// opens its document itself once the program has gone); an older launch, which compares three
// bytes with "OK\n", reads it as not taken.
TEST_F(InstanceChannelTest, AClosingProgramTakesNoDocumentAndSaysSo) {
  ListenHere();
  channel_.SetClosing(true);
  std::string error;
  EXPECT_EQ(SendToRunningInstance(tmp_ / "gara.man", tmp_.path(), &error),
            HandOverAnswer::kClosing);
  EXPECT_FALSE(::test::HandOverToRunningInstance(tmp_ / "gara.man", tmp_.path(), &error));
  const std::string answer = SendRaw("/tornei/gara.man");
  EXPECT_EQ(answer, "CLOSING\n");
  EXPECT_NE(answer.substr(0, 3), "OK\n");
  // A refused path is refused as before.
  EXPECT_EQ(SendRaw("relativo.man"), "NO\n");

  // The close stopped: documents are taken again.
  channel_.SetClosing(false);
  EXPECT_EQ(SendToRunningInstance(tmp_ / "finale.man", tmp_.path(), &error), HandOverAnswer::kTaken)
      << error;
  EXPECT_EQ(Received(1), std::vector<std::string>{tmp_ / "finale.man"});
}

// The program that runs while the launches come, in a process of its own: it holds the lock and
// either answers that it is closing or listens no more (the questions at exit), until it is told
// to end or is killed.
class RunningProgram {
 public:
  RunningProgram(const std::string& folder, bool listening) {
    if (pipe(ready_) != 0 || pipe(end_) != 0) ADD_FAILURE() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      InstanceLock lock;
      CInstanceChannel channel;
      bool ok = lock.Acquire(kInstanceLockName, folder) == InstanceLock::Result::Acquired;
      if (ok && listening) {
        ok = channel.Listen([](const std::string&) { _exit(3); }, folder);
        channel.SetClosing(true);
      }
      const char state = ok ? 'y' : 'n';
      if (write(ready_[1], &state, 1) != 1) _exit(2);
      char go = 0;
      if (read(end_[0], &go, 1) < 0) _exit(2);
      _exit(0);  // the system releases the lock; the socket stays behind, as after a kill
    }
    char state = 0;
    EXPECT_EQ(read(ready_[0], &state, 1), 1);
    EXPECT_EQ(state, 'y');
  }
  ~RunningProgram() {
    End(false);
    for (int fd : {ready_[0], ready_[1], end_[0], end_[1]}) close(fd);
  }
  // Ends it (kill: with SIGKILL) and waits for its end.
  void End(bool kill) {
    if (pid_ <= 0) return;
    if (kill) {
      ::kill(pid_, SIGKILL);
    } else {
      const char go = 'x';
      EXPECT_EQ(write(end_[1], &go, 1), 1);
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    if (!kill) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int ready_[2] = {-1, -1};
  int end_[2] = {-1, -1};
};

// Launches, each on a thread of its own, taking their turn as the program's launch does: the one
// that runs takes the lock as the start-up does, listens, lets the next launches go on and
// stays until the test ends; every document opened, by the program itself or handed to it, is
// counted.
class Launches {
 public:
  explicit Launches(std::string folder) : folder_(std::move(folder)) {}
  ~Launches() { Finish(); }

  void Start(const std::vector<std::string>& documents) {
    for (const std::string& document : documents)
      threads_.emplace_back([this, document] { Launch(document); });
  }
  // Counts under the lock.
  template <typename Read>
  auto Look(Read read) {
    std::lock_guard<std::mutex> lock(mutex_);
    return read();
  }
  int AtTheGate() {
    return Look([&] { return atGate_; });
  }
  int WaitingForTheEnd() {
    return Look([&] { return waitingForEnd_; });
  }
  int Done() {
    return Look([&] { return done_; });
  }
  int Ran() {
    return Look([&] { return ran_; });
  }
  // Launches that neither ran nor had their document taken, and programs that could not run.
  int Refused() {
    return Look([&] { return refused_; });
  }
  std::vector<std::string> Opened() {
    return Look([&] {
      std::vector<std::string> sorted = opened_;
      std::sort(sorted.begin(), sorted.end());
      return sorted;
    });
  }
  // The programs end; a launch still waiting runs after them and ends at once.
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finish_ = true;
    }
    ended_.notify_all();
    for (std::thread& thread : threads_)
      if (thread.joinable()) thread.join();
  }

 private:
  void Launch(const std::string& document) {
    CLaunchTurn turn(folder_);
    const CLaunchTurn::Result result = turn.Take(document, [this](CLaunchTurn::Stage stage) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stage == CLaunchTurn::Stage::kGate) ++atGate_;
      if (stage == CLaunchTurn::Stage::kProgramEnd) ++waitingForEnd_;
    });
    if (result == CLaunchTurn::Result::kRun) {
      RunAsProgram(turn, document);
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (result != CLaunchTurn::Result::kHandedOver) ++refused_;
    ++done_;
  }
  void RunAsProgram(CLaunchTurn& turn, const std::string& document) {
    InstanceLock lock;
    const bool locked = lock.Acquire(kInstanceLockName, folder_) == InstanceLock::Result::Acquired;
    CInstanceChannel channel;
    const bool listening = channel.Listen(
        [this](const std::string& path) {
          std::lock_guard<std::mutex> held(mutex_);
          opened_.push_back(path);
        },
        folder_);
    turn.ReleaseGate();
    std::unique_lock<std::mutex> held(mutex_);
    if (!locked || !listening) ++refused_;
    opened_.push_back(RealPath(document));
    ++ran_;
    ++done_;
    ended_.wait(held, [this] { return finish_; });
    held.unlock();
    channel.Stop();
  }

  std::string folder_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool finish_ = false;
  int atGate_ = 0;
  int waitingForEnd_ = 0;
  int done_ = 0;
  int ran_ = 0;
  int refused_ = 0;
  std::vector<std::string> opened_;
};

// Fifty launches with a document while the program closes: once it has gone, one runs with its
// document and the others hand theirs to it; none waits for that program to end as well. The
// same when the closing program is killed, and when it no longer listens (it asks whether to
// install an update at exit) but still holds the lock.
TEST_F(InstanceChannelTest, EveryDocumentOfTheLaunchesDuringACloseOpensOnceTheProgramHasGone) {
  struct Case {
    const char* name;
    bool listening;
    bool killed;
  };
  for (const Case& c : {Case{"closing, ends", true, false}, Case{"closing, killed", true, true},
                        Case{"no longer listening, ends", false, false}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = tmp_ / c.name;
    std::filesystem::create_directories(folder);
    RunningProgram program(folder, c.listening);
    std::vector<std::string> documents;
    for (int i = 0; i < 50; ++i) documents.push_back(folder + "/gara" + std::to_string(i) + ".man");
    Launches launches(folder);
    launches.Start(documents);
    // All have come; one waits for the program to end, the others for their turn.
    ASSERT_TRUE(test::WaitUntil(
        [&] { return launches.AtTheGate() == 50 && launches.WaitingForTheEnd() == 1; }));
    EXPECT_EQ(launches.Done(), 0);
    program.End(c.killed);
    EXPECT_TRUE(test::WaitUntil([&] { return launches.Done() == 50; }))
        << 50 - launches.Done() << " launches still wait";
    EXPECT_EQ(launches.Ran(), 1);
    EXPECT_EQ(launches.Refused(), 0);
    std::vector<std::string> expected;
    for (const std::string& document : documents) expected.push_back(RealPath(document));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(launches.Opened(), expected);
  }
}

}  // namespace
}  // namespace qorn
