// Helpers of the document object tests: a fixture with private config, data and installation
// folders, a scripted prompter and a fake shell; a small database file; a meeting with singles,
// doubles and team competitions; the plain body of a document and a framing of any body.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/database.h"
#include "database/db_compiler.h"
#include "database/societa.h"
#include "document/document_file_detail.h"
#include "document/document_settings.h"
#include "document/document_test_util.h"
#include "document/qorn_doc.h"
#include "foundation/labels.h"
#include "model/member_ref.h"
#include "model/memory_stream.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/platform_globals.h"
#include "support/scripted_prompter.h"
#include "support/temp_env.h"

namespace qorn::test {

// The shell of the tests: records what the document posts and updates, answers the new-document
// dialog as told.
class FakeShell : public CDocumentShell {
 public:
  NewDocumentChoice stored;
  std::optional<NewDocumentChoice> asked;  // nothing: the person cancels
  int askCount = 0;
  int splashCloses = 0;
  std::vector<std::pair<int, int>> posts;
  std::vector<int> updates;

  NewDocumentChoice StoredNewDocumentChoice() override { return stored; }
  std::optional<NewDocumentChoice> AskNewDocument() override {
    ++askCount;
    return asked;
  }
  bool PostToMainFrame(int code, int value) override {
    posts.emplace_back(code, value);
    return true;
  }
  void UpdateAllViews(int hint) override { updates.push_back(hint); }
  void CloseSplash() override { ++splashCloses; }
};

// A prompter that answers every message with OK (Yes for a question) and every text prompt with
// the next of its answers (then cancels), and records the messages. For tests whose messages
// come from a library or vary.
class RecordingPrompter : public Prompter {
 public:
  RecordingPrompter() : previous_(SetCurrentPrompter(this)) {}
  ~RecordingPrompter() override { SetCurrentPrompter(previous_); }
  std::vector<MessageRequest> messages;
  std::vector<std::string> textAnswers;
  int textPrompts = 0;

  Answer ShowMessage(const MessageRequest& request) override {
    messages.push_back(request);
    return request.buttons == MessageButtons::YesNo ? Answer::No : Answer::Ok;
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<std::string> PromptText(const TextPromptRequest&) override {
    if (textPrompts >= static_cast<int>(textAnswers.size())) return std::nullopt;
    return textAnswers[static_cast<size_t>(textPrompts++)];
  }

 private:
  Prompter* previous_;
};

class QornDocTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    root_ = folder_.path();
    ASSERT_FALSE(root_.empty());
    env_.Set("QORN_CONFIG_HOME", root_ + "/config");
    env_.Set("QORN_DATA_HOME", root_ + "/data");
    ResetPlatformGlobals();
    SetCurrentPrompter(&prompter_);
    SetInstallFolderOverride(root_ + "/install");
    SetSystemConfigFolderOverride(root_ + "/etc");
    ResetDocumentSettings();
    SetLanguage(0);
  }
  void TearDown() override {
    prompter_.Verify();
    ResetPlatformGlobals();
    SetCurrentPrompter(&prompter_);
    ResetDocumentSettings();
    SetLanguage(0);
    DocumentTest::TearDown();
  }

  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  std::string InstallDatabasePath() const { return root_ + "/install/data/ldatabase.tdb"; }
  std::string ConfigFile() const { return root_ + "/config/QORN.ini"; }

  static std::string ReadText(const std::string& path) {
    std::string text;
    ReadWholeFile(path, &text, 64 << 20);
    return text;
  }
  static std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::string text = ReadText(path);
    return std::vector<unsigned char>(text.begin(), text.end());
  }
  static void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    ASSERT_TRUE(WriteFileAtomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  }

  // A database file: clubs "Alfa" and "Beta" of region 3 and "Gamma" of region 5; twelve players,
  // the last four of club "Gamma". Written to path (created folders included).
  static void WriteDatabaseFile(const std::string& path, int playerCount = 12) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CSocieta clubs;
    CDataBase database;
    int32_t ids[3] = {};
    const char* names[3] = {"Alfa", "Beta", "Gamma"};
    const int32_t regions[3] = {3, 3, 5};
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(clubs.AddClub(names[c], regions[c], kClubNationItaly, 0, &ids[c]), 1);
    }
    for (int i = 0; i < playerCount; ++i) {
      int c = i < playerCount - 4 ? i % 2 : 2;
      database.AddMember(CMemberRef::Adopt(
          NewPlayer(StringFormat("Giocatore%02d", i), 100 + i, ids[c], regions[c], 2000 - 10 * i)));
    }
    database.SetName("Database di prova");
    CDBCompiler compiler;
    compiler.SetFixedTimestamp("20260105101500");
    ASSERT_EQ(compiler.Write(path, clubs, database), 1);
  }

  // A document with the test database loaded and a meeting of a singles, a doubles and a team
  // competition with their entries (pairs and teams made of database players).
  void FillDocument(CQornDoc& doc) {
    if (doc.GetDatabase() == nullptr || doc.GetDatabase()->MemberCount() == 0) {
      WriteDatabaseFile(Path("fill.tdb"));
      ASSERT_EQ(doc.LoadPlayerDatabase(Path("fill.tdb"), 0, false), 1);
    }
    CDataBase& db = *doc.GetDatabase();
    ASSERT_GE(db.MemberCount(), 12);
    CManifestazione& meeting = doc.Meeting();
    meeting.SetName("Torneo di prova");
    meeting.SetPlace("Pavia");
    meeting.SetOrganiser("Comitato");
    CGara* singles = AddGara(meeting, "SMN", "S1");
    for (int i = 0; i < 6; ++i) Enter(singles, db.MemberAt(i));
    CGara* doubles = AddGara(meeting, "DMN", "D1");
    for (int i = 0; i < 4; i += 2) {
      CLeader* pair = NewTeam({db.MemberAt(i), db.MemberAt(i + 1)}, 2);
      pair->SetName(StringFormat("Coppia %d", i / 2 + 1), "");
      Enter(doubles, pair);
      CMemberRef::Adopt(pair).Reset();
    }
    CGara* teams = AddGara(meeting, "TMG", "T1");
    for (int t = 0; t < 2; ++t) {
      CLeader* team =
          NewTeam({db.MemberAt(6 + 3 * t), db.MemberAt(7 + 3 * t), db.MemberAt(8 + 3 * t)}, 4);
      team->SetName(StringFormat("Squadra %d", t + 1), "");
      Enter(teams, team);
      CMemberRef::Adopt(team).Reset();
    }
    // The points of pairs and teams as a load computes them.
    meeting.Gare().RecalcTeamPoints();
  }

  // The plain body of the document (what the file compresses and enciphers).
  static std::vector<unsigned char> PlainBody(CQornDoc& doc) {
    MemoryStream stream;
    doc.WriteBody(stream);
    return stream.Bytes();
  }

  // Writes body bytes as a document file with the document's header and key: what a save of a
  // document with that body would give.
  static void WriteFramed(CQornDoc& doc, const std::string& path,
                          const std::vector<unsigned char>& body) {
    CFdFile file;
    ASSERT_TRUE(file.Open(path, O_RDWR | O_CREAT | O_TRUNC, 0600));
    CMyMFCFile stream(&file, kStreamWriting);
    ASSERT_EQ(doc.WriteHeader(stream), 1);
    stream.ResetCrc();
    ASSERT_EQ(stream.Write(body.data(), static_cast<int>(body.size())), 1);
    ASSERT_EQ(stream.CrcTrailer(), 1);
    int64_t count = stream.ByteCount();
    ASSERT_GE(stream.Seek(doc.GetLengthFieldPosition(), 0), 0);
    ASSERT_EQ(stream.WriteInt32(static_cast<int32_t>(count)), 1);
    ASSERT_GE(stream.Seek(0, 2), 0);
    ASSERT_TRUE(file.Close());
  }

  ScriptedPrompter prompter_;
  FakeShell shell_;

 private:
  // The folder goes, and the environment comes back, when the test object goes.
  TempFolder folder_;
  ScopedEnv env_;
  std::string root_;
};

}  // namespace qorn::test
