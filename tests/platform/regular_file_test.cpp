// A file someone names is read or written only when it is a regular file: anything else is refused
// with its reason, and opening it never waits.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/prompter.h"
#include "platform_test_util.h"
#include "support/not_a_file.h"
#include "support/scripted_prompter.h"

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

TEST_F(RegularFileTest, AFileToWriteIsEmptiedInPlaceOrMadeThroughALink) {
  const std::string path = tmp_ / "lista.csv";
  test::WriteFile(path, "un testo lungo di prima");
  std::filesystem::create_symlink("lista.csv", tmp_ / "nome.csv");
  const std::string fresh = tmp_ / "nuova.csv";
  for (const std::string& name : {path, tmp_ / "nome.csv", fresh}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(MayWriteFileName(name));
    std::string reason;
    std::FILE* stream = OpenRegularFileStreamForWriting(name, &reason);
    ASSERT_NE(stream, nullptr) << reason;
    EXPECT_EQ(fcntl(fileno(stream), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fileno(stream), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(std::fwrite("dati", 1, 4, stream), 4u);
    EXPECT_EQ(std::fclose(stream), 0);
  }
  EXPECT_EQ(test::ReadFile(path), "dati");
  EXPECT_TRUE(std::filesystem::is_symlink(tmp_ / "nome.csv"));
  EXPECT_EQ(test::ReadFile(fresh), "dati");
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(std::filesystem::status(fresh).permissions(),
            static_cast<std::filesystem::perms>(0666 & ~mask));
}

// Every way of writing a file a person names, each refusing a folder, a FIFO, a link to a FIFO, a
// socket and a device at once, naming it as it was given: nothing waits for a reader of the FIFO,
// and the device is not written into.
TEST_F(RegularFileTest, AnythingElseIsRefusedByEveryWriterAndNothingWaits) {
  auto names = test::MakeNamesThatAreNotFiles(tmp_.path());
  std::erase_if(names,
                [](const test::NotAFile& name) { return name.kind == std::string("missing"); });
  names.push_back({"device", "/dev/zero", kNamedDeviceText});
  names.push_back({"device", "/dev/null", kNamedDeviceText});
  const std::string source = tmp_ / "fonte.man";
  test::WriteFile(source, "dati");
  const struct {
    const char* writer;
    // The reason, or the whole error ("<name>: <reason>"), of a refusal; empty when written.
    std::function<std::string(const std::string&)> write;
    bool wholeError;
  } kWriters[] = {
      {"rule",
       [](const std::string& name) {
         std::string reason;
         return MayWriteFileName(name, &reason) ? std::string() : reason;
       },
       false},
      {"descriptor",
       [](const std::string& name) {
         std::string reason;
         const int fd = OpenRegularFileForWriting(name, &reason);
         if (fd >= 0) close(fd);
         EXPECT_EQ(fd, -1);
         return reason;
       },
       false},
      {"stream",
       [](const std::string& name) {
         std::string reason;
         std::FILE* stream = OpenRegularFileStreamForWriting(name, &reason);
         if (stream != nullptr) std::fclose(stream);
         EXPECT_EQ(stream, nullptr);
         return reason;
       },
       false},
      {"atomic",
       [](const std::string& name) {
         std::string error;
         EXPECT_FALSE(WriteFileAtomic(name, "x", &error));
         return error;
       },
       true},
      {"copy",
       [&](const std::string& name) {
         std::string error;
         EXPECT_FALSE(CopyFileChecked(source, name, &error));
         return error;
       },
       true},
  };
  for (const test::NotAFile& name : names) {
    SCOPED_TRACE(name.path);
    for (const auto& writer : kWriters) {
      SCOPED_TRACE(writer.writer);
      std::string said;
      EXPECT_TRUE(test::ReturnsWithoutAReader(test::FifoOf(tmp_.path()),
                                              [&] { said = writer.write(name.path); }));
      EXPECT_EQ(said, writer.wholeError ? name.path + ": " + name.reason : name.reason);
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(tmp_ / "cartella.man"));
  EXPECT_TRUE(std::filesystem::is_fifo(test::FifoOf(tmp_.path())));
  EXPECT_TRUE(std::filesystem::is_symlink(tmp_ / "collegamento.man"));
  EXPECT_EQ(CannotWriteFileText("/tmp/coda.csv", kNamedFifoText),
            "Impossibile scrivere il file \"/tmp/coda.csv\":\n"
            "il nome appartiene a una pipe (FIFO), non a un file");
}

// A name chosen in a save dialog that is no file is refused there, named as it was chosen (a link
// by its own name, not the FIFO it leads to); the dialog answers nothing.
TEST_F(RegularFileTest, ASaveDialogRefusesANameThatIsNotAFile) {
  auto names = test::MakeNamesThatAreNotFiles(tmp_.path());
  std::erase_if(names,
                [](const test::NotAFile& name) { return name.kind == std::string("missing"); });
  names.push_back({"device", "/dev/null", kNamedDeviceText});
  constexpr const char* kFilter = "Lista (*.csv)|*.csv||";
  for (const test::NotAFile& name : names) {
    SCOPED_TRACE(name.kind);
    ScriptedPrompter prompter;
    prompter.ExpectSaveFile(kFilter, name.path);
    prompter.ExpectMessage(CannotWriteFileText(name.path, name.reason), MessageKind::Error,
                           MessageButtons::Ok, Answer::Ok);
    prompter.ExpectSaveFile(kFilter, name.path);
    prompter.ExpectMessage(CannotWriteFileText(name.path, name.reason), MessageKind::Error,
                           MessageButtons::Ok, Answer::Ok);
    EXPECT_EQ(AskSaveFile({.filter = kFilter, .defaultExtension = "csv"}), std::nullopt);
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.filter = kFilter;
    EXPECT_EQ(AskFileDialog(request), std::nullopt);
    prompter.Verify();
  }
  // A file, new or old, is the dialog's answer; an open dialog takes what the open then refuses.
  ScriptedPrompter prompter;
  const std::string fresh = tmp_ / "nuova.csv";
  prompter.ExpectSaveFile(kFilter, fresh);
  prompter.ExpectOpenFile(kFilter, test::FifoOf(tmp_.path()));
  EXPECT_EQ(AskSaveFile({.filter = kFilter, .defaultExtension = "csv"}), fresh);
  EXPECT_EQ(AskOpenFile(kFilter, "csv"), test::FifoOf(tmp_.path()));
  prompter.Verify();
}

}  // namespace
}  // namespace qorn
