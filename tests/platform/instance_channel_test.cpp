// The hand-over of a document from a second launch to the running program, over the socket in
// the runtime folder.
#include "platform/instance_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <vector>

#include "platform_test_util.h"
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

TEST_F(InstanceChannelTest, TheRunningProgramReceivesTheRealPath) {
  ListenHere();
  const std::string socketPath = tmp_ / kHandOverSocketName;
  EXPECT_EQ(channel_.SocketPath(), socketPath);
  EXPECT_EQ(test::ModeOf(socketPath), 0600);

  const std::string folder = tmp_ / "tornei";
  mkdir(folder.c_str(), 0700);
  const std::string odd = folder + "/gara\n'; rm -rf $HOME.man";  // a name, nothing more
  std::string error;
  EXPECT_TRUE(HandOverToRunningInstance(folder + "/../tornei/gara.man", tmp_.path(), &error))
      << error;
  EXPECT_TRUE(HandOverToRunningInstance(odd, tmp_.path(), &error)) << error;
  // A relative name is made absolute where the sender runs.
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);
  EXPECT_TRUE(HandOverToRunningInstance("finale.man", tmp_.path(), &error)) << error;
  std::filesystem::current_path(cwd);
  EXPECT_EQ(Received(3),
            (std::vector<std::string>{folder + "/gara.man", odd, folder + "/finale.man"}));

  // When the program ends the socket goes, and nobody takes a path any more.
  channel_.Stop();
  EXPECT_FALSE(std::filesystem::exists(socketPath));
  EXPECT_FALSE(HandOverToRunningInstance(folder + "/gara.man", tmp_.path(), &error));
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
  EXPECT_FALSE(HandOverToRunningInstance("/x.man", tmp_.path(), &error));
  ListenHere();
  EXPECT_TRUE(HandOverToRunningInstance("/x.man", tmp_.path(), &error)) << error;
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
  EXPECT_FALSE(HandOverToRunningInstance(tmp_ / "guasta.man", tmp_.path(), &error));
  EXPECT_TRUE(test::WaitUntil([&] {
    std::lock_guard<std::mutex> lock(mutex_);
    return !failures.empty();
  }));
  EXPECT_TRUE(HandOverToRunningInstance(tmp_ / "gara.man", tmp_.path(), &error)) << error;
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
  EXPECT_FALSE(HandOverToRunningInstance(tmp_ / "gara.man", tmp_.path(), &error));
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

}  // namespace
}  // namespace qorn
