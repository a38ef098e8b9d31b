// A file someone names is read only when it is a regular file: anything else is refused with its
// reason, and opening it never waits.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform_test_util.h"
#include "support/not_a_file.h"

namespace qorn {
namespace {

class RegularFileTest : public test::PlatformTest {};

TEST_F(RegularFileTest, ARegularFileOrALinkToOneIsOpenedForBlockingReads) {
  const std::string path = tmp_ / "gara.man";
  test::WriteFile(path, "dati");
  std::filesystem::create_symlink(path, tmp_ / "nome.man");
  for (const std::string& name : {path, tmp_ / "nome.man"}) {
    std::string reason;
    const int fd = OpenRegularFileForReading(name, &reason);
    ASSERT_GE(fd, 0) << reason;
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    char text[8] = {};
    EXPECT_EQ(read(fd, text, sizeof text), 4);
    EXPECT_STREQ(text, "dati");
    close(fd);
  }
  std::FILE* stream = OpenRegularFileStream(path);
  ASSERT_NE(stream, nullptr);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, stream), 4u);
  std::fclose(stream);
}

TEST_F(RegularFileTest, AnythingElseIsRefusedWithItsReasonAndNothingWaits) {
  auto names = test::MakeNamesThatAreNotFiles(tmp_.path());
  names.push_back({"device", "/dev/null", kNamedDeviceText});
  for (const test::NotAFile& name : names) {
    SCOPED_TRACE(name.kind);
    int fd = 0;
    std::string reason;
    std::FILE* stream = nullptr;
    std::string streamReason;
    EXPECT_TRUE(test::ReturnsWithoutAWriter(test::FifoOf(tmp_.path()), [&] {
      fd = OpenRegularFileForReading(name.path, &reason);
      stream = OpenRegularFileStream(name.path, &streamReason);
    }));
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(reason, name.reason);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(streamReason, name.reason);
    if (fd >= 0) close(fd);
    if (stream != nullptr) std::fclose(stream);
  }
  EXPECT_EQ(CannotOpenFileText("/tmp/coda.man", kNamedFifoText),
            "Impossibile aprire il file \"/tmp/coda.man\":\n"
            "il nome appartiene a una pipe (FIFO), non a un file");
}

}  // namespace
}  // namespace qorn
