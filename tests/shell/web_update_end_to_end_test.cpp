// The web update and the results upload from the main window's menu against the stand-in
// federation web server on loopback: the program's wiring, the progress dialog running the update
// on its worker thread, signed reference files (the tests' key), a newer ranking database
// installed for the next new document, a refused signature and a missing file leaving the
// installed database as it was, a program update started by the program's exit (a file that is
// not the signed one refused), and the meeting's publication file reaching the upload form byte
// for byte. The message boxes are shown in the program's own boxes as well and pictured
// (upde2e_*), as are the progress dialog under way and the upload-mode dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/db_compiler.h"
#include "database/societa.h"
#include "document/full_simulation.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "model/gara.h"
#include "model/gare.h"
#include "network/hub_protocol.h"
#include "network/installer.h"
#include "network/ui/updater_dlg.h"
#include "network/ui/web_update_command.h"
#include "network/update_agent.h"
#include "network/update_run.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "publish/ui/publish_commands.h"
#include "publish/ui/upload_mode_dlg.h"
#include "shell/main_window_test_util.h"
#include "shell/new_document_dlg.h"
#include "shell/startup.h"
#include "support/artifacts.h"
#include "support/fake_web.h"
#include "support/test_keys.h"
#include "support/ui/test_gtk_calls.h"
#include "support/ui/window_picture.h"
#include "ui/worker_protocol.h"
#include "ui/wx_prompter.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

// The installed database's stamp and the newer one the server offers.
constexpr char kUpdE2eOldStamp[] = "20260105101500";
constexpr char kUpdE2eNewStamp[] = "20261201080000";

std::string UpdE2eRead(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, &bytes, 64 << 20);
  return bytes;
}

// ---- The program's message boxes, pictured ----

// The GTK calls that find the open message box and answer it (the picture helpers draw it).
struct UpdE2eGtk {
  // Null where a call is missing.
  static const UpdE2eGtk* Get() {
    static const UpdE2eGtk api;
    const ::test::TestGtkCalls& gtk = api.calls;
    const bool found = gtk.gtk_window_list_toplevels && gtk.g_list_free &&
                       gtk.gtk_widget_get_mapped && gtk.gtk_message_dialog_get_type &&
                       gtk.g_type_check_instance_is_a && gtk.gtk_dialog_response &&
                       gtk.gtk_widget_get_allocated_width && gtk.gtk_widget_get_allocated_height;
    return found ? &api : nullptr;
  }
  // The message box on the screen with its size given, or null.
  void* OpenMessageBox() const {
    void* found = nullptr;
    GtkListNode* all = calls.gtk_window_list_toplevels();
    for (GtkListNode* at = all; at != nullptr; at = at->next) {
      if (calls.g_type_check_instance_is_a(at->data, calls.gtk_message_dialog_get_type()) &&
          calls.gtk_widget_get_mapped(at->data) &&
          calls.gtk_widget_get_allocated_width(at->data) > 1 &&
          calls.gtk_widget_get_allocated_height(at->data) > 1) {
        found = at->data;
      }
    }
    calls.g_list_free(all);
    return found;
  }
  void Respond(void* box, int response) const { calls.gtk_dialog_response(box, response); }

  const ::test::TestGtkCalls& calls = ::test::TestGtk();
};

// GTK's answers of a dialog.
int UpdE2eGtkResponse(Answer answer) {
  switch (answer) {
    case Answer::Yes:
      return -8;
    case Answer::No:
      return -9;
    case Answer::Cancel:
      return -6;
    default:
      return -5;
  }
}

// Every message goes to the test's script (which checks its text and gives the answer) and is
// then shown in the program's own message box, pictured under the next name of the list and
// closed with the script's answer.
class UpdE2eBoxPrompter : public Prompter {
 public:
  UpdE2eBoxPrompter(ScriptedPrompter& script, std::vector<std::string> names)
      : script_(script), names_(std::move(names)), previous_(SetCurrentPrompter(this)) {}
  ~UpdE2eBoxPrompter() override { SetCurrentPrompter(previous_); }

  std::vector<std::string> pictured;

  Answer ShowMessage(const MessageRequest& request) override {
    const Answer answer = script_.ShowMessage(request);
    if (next_ >= names_.size()) return answer;
    const std::string name = names_[next_++];
    if (name.empty() || UpdE2eGtk::Get() == nullptr) return answer;
    CAnswerer answerer(name, UpdE2eGtkResponse(answer));
    answerer.Start(20);
    CWxPrompter(kProgramName).ShowMessage(request);
    answerer.Stop();
    if (answerer.saved) pictured.push_back(answerer.name);
    return answer;
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
    return script_.ShowFileDialog(request);
  }
  std::optional<std::string> PromptText(const TextPromptRequest& request) override {
    return script_.PromptText(request);
  }
  bool OpenWithDefaultApplication(const std::string& pathOrUrl) override {
    return script_.OpenWithDefaultApplication(pathOrUrl);
  }

 private:
  static constexpr const char* kProgramName = "QORN";
  // Pictures the open box once it is drawn, then closes it with the response.
  struct CAnswerer : wxTimer {
    CAnswerer(std::string n, int r) : name(std::move(n)), response(r) {}
    void Notify() override {
      const UpdE2eGtk* gtk = UpdE2eGtk::Get();
      void* box = gtk->OpenMessageBox();
      if (box == nullptr || ++ticks < 5) return;  // a few ticks for the box to be painted
      Stop();
      saved = !::test::SaveNativeWidgetPicture(box, name).empty();
      gtk->Respond(box, response);
    }
    std::string name;
    int response;
    int ticks = 0;
    bool saved = false;
  };

  ScriptedPrompter& script_;
  std::vector<std::string> names_;
  size_t next_ = 0;
  Prompter* previous_;
};

// ---- The modal windows of a run ----

// Watches the modal windows while a command runs: answers the upload-mode dialog, pictures the
// progress dialog once the run shows what it is doing, and closes it when the run has ended.
class UpdE2eDriver : public wxTimer {
 public:
  std::function<void(CServerUploadModeDlg*)> onMode;
  std::string runningPicture;  // the progress dialog's picture under way; empty: none
  std::vector<std::string> captions;
  std::string endLabel;
  bool picturedRunning = false;

  UpdE2eDriver() { Start(20); }
  ~UpdE2eDriver() override { Stop(); }

  void Notify() override {
    if (busy_) return;  // a picture lets the toolkit run this again
    busy_ = true;
    wxDialog* modal = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<wxDialog*>(w);
      if (d != nullptr && d->IsModal()) modal = d;
    }
    if (auto* mode = dynamic_cast<CServerUploadModeDlg*>(modal)) {
      if (onMode) {
        auto fn = std::move(onMode);
        onMode = nullptr;
        fn(mode);
      }
    } else if (auto* updater = dynamic_cast<CUpdater*>(modal)) {
      Drive(updater);
    }
    busy_ = false;
  }

 private:
  template <typename T>
  static T* Child(wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
      if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
  }
  void Drive(CUpdater* updater) {
    auto* button = dynamic_cast<wxButton*>(updater->FindWindow(wxID_CANCEL));
    auto* box = Child<wxStaticBox>(updater);
    if (button == nullptr || box == nullptr) return;
    const std::string label = FromWx(button->GetLabel());
    const std::string caption = FromWx(box->GetLabel());
    if (captions.empty() || captions.back() != caption) {
      captions.push_back(caption);
      sameCaptionTicks_ = 0;
    }
    ++sameCaptionTicks_;
    if (label == kWorkerDoneLabel || label == kWorkerFailedLabel) {
      endLabel = label;
      test::PressEnabledButton(updater, wxID_CANCEL);
      return;
    }
    // Once the dialog has laid out the run's latest status (the run pauses before it ends).
    if (!picturedRunning && !runningPicture.empty() && caption != CUpdater::kCaption &&
        sameCaptionTicks_ >= 5) {
      picturedRunning = true;
      test::ExpectFits(updater);
      EXPECT_FALSE(::test::SaveWindowPicture(updater, runningPicture).empty());
    }
  }
  bool busy_ = false;
  int sameCaptionTicks_ = 0;
};

// ---- The fixture ----

class UpdE2eTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    SetUpdatePublicKeyForTesting(test::TestPublicKeyDer());
    dataFolder_ = CUpdateAgent().GetDataFolder();
    ASSERT_FALSE(dataFolder_.empty());
    ASSERT_TRUE(CreateFolders(Data("data")));
    ASSERT_TRUE(CreateFolders(Data("updates")));
  }
  void TearDown() override {
    web_.Stop();
    ResetNetworkState();
    test::MainWindowTest::TearDown();
  }

  std::string Data(const std::string& rel) const { return JoinNative(dataFolder_, rel); }

  void StartWeb(const test::CFakeWeb::Options& options = {}) {
    fs::create_directories(Path("web"));
    ASSERT_TRUE(web_.Start(Path("web"), options)) << web_.Error();
  }

  // The connection settings pointing at the stand-in server, the kinds of update asked for (both
  // by default).
  void WriteConnectionSettings(int updateDb = 1, int updatePrg = 1) {
    CUpdateAgent agent;
    CConnectionSettings& s = agent.Settings();
    s.updateDb = updateDb;
    s.updatePrg = updatePrg;
    s.serverAddress = "127.0.0.1";
    s.serverPort = web_.Port();
    s.serverPagePath = "/qorn/refptr.txt";
    ASSERT_EQ(agent.WriteConfig(Data("updates\\updates.cfg")), 1);
  }

  // The sample database written again with the given stamp, as the federation would publish it.
  std::string SampleDatabaseAt(const std::string& stamp) {
    CSocieta clubs;
    CDataBase database;
    CDBCompiler reader;
    EXPECT_EQ(reader.Read(test::SampleDatabase().string(), clubs, database), kDbReadOk);
    const std::string path = Path("federazione.tdb");
    CDBCompiler writer;
    writer.SetFixedTimestamp(stamp);
    EXPECT_EQ(writer.Write(path, clubs, database), 1);
    return UpdE2eRead(path);
  }

  // The server's files of an update: the main reference, the database's reference and file, and
  // the program's reference at the installed version (nothing to fetch for the program).
  void ServeUpdate(const std::string& databaseBytes, bool signatureSpoiled, bool databaseServed) {
    const std::string port = std::to_string(web_.Port());
    web_.Serve("qorn/refptr.txt", "[NorbaDB]\r\nHost=127.0.0.1\r\nPort=" + port +
                                      "\r\nPath=/ref/NorbaDB.txt\r\n[Vandrel]\r\nHost=127.0.0.1\r\n"
                                      "Port=" +
                                      port + "\r\nPath=/ref/Vandrel.txt\r\n");
    std::string dbRef = test::SignedReferenceText("NorbaDB", "/files/ldatabase.tdb",
                                                  kUpdE2eNewStamp, databaseBytes);
    if (signatureSpoiled) {
      const size_t at = dbRef.find("Signature=") + 10;
      dbRef[at] = dbRef[at] == '0' ? '1' : '0';
    }
    web_.Serve("ref/NorbaDB.txt", dbRef);
    if (databaseServed) {
      web_.Serve("files/ldatabase.tdb", databaseBytes);
    } else {
      fs::remove(web_.Root() + "/files/ldatabase.tdb");
    }
    const std::string program = "programma";
    web_.Serve("ref/Vandrel.txt", test::SignedReferenceText("Vandrel", "/files/setup.exe",
                                                            kUpdE2eNewStamp, program, "1.2.5.13"));
    web_.Serve("files/setup.exe", program);
  }

  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const test::CFakeWeb::Request& r : web_.Requests()) {
      targets.push_back(r.method + " " + r.target);
    }
    return targets;
  }

  test::CFakeWeb web_;
  std::string dataFolder_;
};

// ---- "Aggiornamento via Web" ----

TEST_F(UpdE2eTest, UpdE2eWebUpdateInstallsTheNewerDatabaseForTheNextDocument) {
  StartWeb();
  WriteConnectionSettings();
  WriteDatabaseFile(Data("data/ldatabase.tdb"));  // 12 players
  ASSERT_EQ(ReadDatabaseStamp(Data("data/ldatabase.tdb")), kUpdE2eOldStamp);
  ASSERT_EQ(CQornDoc::DefaultDatabasePath(), Data("data/ldatabase.tdb"));
  const std::string installed = UpdE2eRead(Data("data/ldatabase.tdb"));
  const std::string newer = SampleDatabaseAt(kUpdE2eNewStamp);
  ASSERT_GT(newer.size(), installed.size());
  ServeUpdate(newer, false, true);
  // The open document started with an empty database.
  CDataBase* openDatabase = controller_->Doc().GetDatabase();
  ASSERT_NE(openDatabase, nullptr);
  const int openPlayers = openDatabase->MemberCount();

  prompter_.ExpectMessage(kWebUpdateQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectMessage(
      "Effettuato con successo l'aggiornamento del database NORBA (che sara' disponibile col "
      "prossimo documento che verra' creato; menu': File/Nuovo)",
      MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  UpdE2eDriver driver;
  driver.runningPicture = "upde2e_updater_running";
  {
    UpdE2eBoxPrompter boxes(prompter_, {"upde2e_question", "upde2e_update_done"});
    EXPECT_TRUE(frame_->RunCommand(kCmdWebUpdate));
    EXPECT_EQ(boxes.pictured, (std::vector<std::string>{"upde2e_question", "upde2e_update_done"}));
  }
  prompter_.Verify();
  EXPECT_TRUE(driver.picturedRunning);
  EXPECT_EQ(driver.endLabel, kWorkerDoneLabel);
  // The dialog showed the run's statuses as they came. It is looked at every 20 ms, so a step
  // as short as the database's can pass unseen on a loaded machine: the last status, held
  // through the pause before the end, is always seen, and the log holds every step.
  ASSERT_FALSE(driver.captions.empty());
  EXPECT_EQ(driver.captions.back(), "Download aggiornamento programma")
      << testing::PrintToString(driver.captions);

  // The newer file in place of the old one, which stays as the backup; the program was not
  // fetched (same version); the downloads and references are gone.
  EXPECT_TRUE(UpdE2eRead(Data("data/ldatabase.tdb")) == newer);
  EXPECT_TRUE(UpdE2eRead(Data("data/ldatabase.bak")) == installed);
  EXPECT_EQ(Targets(),
            (std::vector<std::string>{"GET /qorn/refptr.txt", "GET /ref/NorbaDB.txt",
                                      "GET /files/ldatabase.tdb", "GET /ref/Vandrel.txt"}));
  EXPECT_FALSE(IsProgramUpdatePending());
  for (const char* rel : {"updates/up_mainfile.txt", "updates/NorbaDB.txt",
                          "updates/NorbaDB.download", "updates/Vandrel.txt"}) {
    EXPECT_FALSE(fs::exists(Data(rel))) << rel;
  }
  const std::string log = UpdE2eRead(Data("updates/updates.log"));
  for (const char* step : {"Controllo file classifiche", "Controllo programma principale",
                           "Procedura di aggiornamento completata."})
    EXPECT_NE(log.find(step), std::string::npos) << step;

  // The open document keeps its database; the next new document reads the new one.
  EXPECT_EQ(controller_->Doc().GetDatabase(), openDatabase);
  EXPECT_EQ(openDatabase->MemberCount(), openPlayers);
  EXPECT_FALSE(controller_->Doc().IsModified());
  bool asked = false;
  test::WhenModalOf<CNewDocumentDlg>(
      [](CNewDocumentDlg* dialog) {
        dialog->EmptyCheck()->SetValue(false);
        test::PressEnabledButton(dialog, wxID_OK);
      },
      &asked);
  EXPECT_TRUE(frame_->RunCommand(kCmdFileNew));
  test::RunPending();
  EXPECT_TRUE(asked);
  CSocieta clubs;
  CDataBase expected;
  CDBCompiler reader;
  ASSERT_EQ(reader.Read(Data("data/ldatabase.tdb"), clubs, expected), kDbReadOk);
  EXPECT_EQ(reader.GetTimestamp(), kUpdE2eNewStamp);
  ASSERT_NE(controller_->Doc().GetDatabase(), nullptr);
  EXPECT_EQ(controller_->Doc().GetDatabase()->MemberCount(), expected.MemberCount());
  EXPECT_NE(expected.MemberCount(), 12);
  EXPECT_NE(expected.MemberCount(), openPlayers);
}

TEST_F(UpdE2eTest, UpdE2eFailedWebUpdateLeavesTheInstalledDatabase) {
  struct Case {
    const char* name;
    bool signatureSpoiled;
    bool databaseServed;
    std::string message;
    std::string logLine;
  };
  const std::vector<Case> cases = {
      {"signature refused", true, true,
       "Firma elettronica dei dati ricevuti dal server non valida [0:0]\n\n"
       "Si desidera visualizzare il file di log ?",
       "Fallito (operazione interrotta)"},
      {"file missing on the server (404)", false, false,
       "Errore generico durante il download dei dati [0:-7]\n\n"
       "Si desidera visualizzare il file di log ?",
       "Download fallito, codice errore: -7"},
  };
  StartWeb();
  WriteConnectionSettings();
  WriteDatabaseFile(Data("data/ldatabase.tdb"));
  const std::string installed = UpdE2eRead(Data("data/ldatabase.tdb"));
  const std::string newer = SampleDatabaseAt(kUpdE2eNewStamp);
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeUpdate(newer, c.signatureSpoiled, c.databaseServed);
    prompter_.ExpectMessage(kWebUpdateQuestion, MessageKind::Question, MessageButtons::YesNo,
                            Answer::Yes);
    prompter_.ExpectMessage(c.message, MessageKind::Question, MessageButtons::YesNo, Answer::No);
    UpdE2eDriver driver;
    {
      std::vector<std::string> names;
      if (first) names = {"", "upde2e_update_failed"};
      UpdE2eBoxPrompter boxes(prompter_, names);
      EXPECT_TRUE(frame_->RunCommand(kCmdWebUpdate));
    }
    prompter_.Verify();
    // The run failed inside the job: the dialog still ends with "Completato".
    EXPECT_EQ(driver.endLabel, kWorkerDoneLabel);
    EXPECT_TRUE(UpdE2eRead(Data("data/ldatabase.tdb")) == installed);
    EXPECT_FALSE(fs::exists(Data("data/ldatabase.bak")));
    EXPECT_FALSE(fs::exists(Data("updates/NorbaDB.download")));
    const std::string log = UpdE2eRead(Data("updates/updates.log"));
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    first = false;
  }
}

// ---- "Pubblica risultati sul server" ----

// The content of the form part called name (the bytes between its empty line and the next
// boundary), or nothing when the part is missing.
std::optional<std::string> UpdE2eFormPart(const std::string& body, const std::string& boundary,
                                          const std::string& name) {
  const std::string head =
      "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
  size_t at = body.find(head);
  if (at == std::string::npos) return std::nullopt;
  at = body.find("\r\n\r\n", at);
  if (at == std::string::npos) return std::nullopt;
  at += 4;
  const size_t end = body.find("\r\n--" + boundary, at);
  if (end == std::string::npos) return std::nullopt;
  return body.substr(at, end - at);
}

// ---- The program update, installed when the program ends ----

// A program update downloaded with "Aggiornamento via Web" is started by the program's exit, as
// the application object runs it (the start-up services of the program) once the main window has
// closed: the download leaves it not executable, with the record of its signed digest beside it.
// A file that is not the signed one is refused with the reason; the next one is started.
TEST_F(UpdE2eTest, UpdE2eProgramUpdateFromTheMenuStartsWhenTheProgramEnds) {
  StartWeb();
  WriteConnectionSettings(0, 1);
  ASSERT_FALSE(HasFatalFailure());
  web_.Serve("qorn/refptr.txt", "[Vandrel]\r\nHost=127.0.0.1\r\nPort=" +
                                    std::to_string(web_.Port()) + "\r\nPath=/ref/Vandrel.txt\r\n");
  // The installer writes its arguments beside itself, whole once the marker exists.
  const std::string marker = Path("installer-ran.txt");
  const std::string installer = "#!/bin/sh\necho \"$@\" > '" + marker + ".part' && mv '" + marker +
                                ".part' '" + marker + "'\n";
  const std::string installerPath = Data("updates/Vandrel.exe");
  auto mode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  };
  // The installers the program's exit renamed, by name.
  auto started = [this] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Data("updates"))) {
      const std::string name = e.path().filename().string();
      if (name.size() == 26 && name.substr(14) == "_Vandrel.exe") names.push_back(e.path());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  // The program's update of the given version downloaded through the menu.
  auto download = [&](const std::string& version, const std::string& bytes) {
    web_.Serve("ref/Vandrel.txt", test::SignedReferenceText("Vandrel", "/files/setup.exe",
                                                            kUpdE2eNewStamp, bytes, version));
    web_.Serve("files/setup.exe", bytes);
    prompter_.ExpectMessage(kWebUpdateQuestion, MessageKind::Question, MessageButtons::YesNo,
                            Answer::Yes);
    prompter_.ExpectMessage(
        "Effettuato con successo l'aggiornamento  del programma principale (la cui installazione "
        "potra' essere effettuata non appena verra' terminata l'esecuzione di questo "
        "applicativo)",
        MessageKind::Information, MessageButtons::Ok, Answer::Ok);
    UpdE2eDriver driver;
    EXPECT_TRUE(frame_->RunCommand(kCmdWebUpdate));
    prompter_.Verify();
    EXPECT_EQ(driver.endLabel, kWorkerDoneLabel);
    ASSERT_TRUE(IsProgramUpdatePending());
    EXPECT_TRUE(UpdE2eRead(installerPath) == bytes);
    EXPECT_EQ(mode(installerPath) & 0111, 0);
  };
  // The program ends: its exit asks, and is answered "Si'".
  auto exitProgram = [&](const std::vector<std::string>& pictures) {
    CStartupServices services;
    UpdE2eBoxPrompter boxes(prompter_, pictures);
    CStartup startup(services, UserProfile(), boxes);
    ASSERT_EQ(startup.GetDataFolder(), dataFolder_);
    EXPECT_EQ(startup.Exit(), 0);
    prompter_.Verify();
    EXPECT_EQ(boxes.pictured, pictures);
  };

  // The file in the folder is not the one whose digest the server signed: refused, never started.
  download("9.0.0.0", installer);
  ASSERT_TRUE(WriteFileAtomic(installerPath, "#!/bin/sh\ntouch '" + marker + "'\n"));
  prompter_.ExpectMessage(kInstallNowQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectMessage(
      "Fallito l'avvio dell'aggiornamento. Codice di errore: " + std::to_string(EPERM) +
          "\nil file di installazione non corrisponde a quello scaricato",
      MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  exitProgram({"upde2e_exit_install_question", "upde2e_exit_install_refused"});
  ASSERT_EQ(started().size(), 1u);
  EXPECT_EQ(mode(started()[0]) & 0111, 0);
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(IsProgramUpdatePending());

  // The next version is downloaded again and started by the exit with "/SILENT", executable for
  // the user only, after the main window has closed.
  download("9.0.0.1", installer + "# 9.0.0.1\n");
  CloseMainWindow();
  prompter_.ExpectMessage(kInstallNowQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  exitProgram({});
  EXPECT_TRUE(test::WaitUntil([&] { return fs::exists(marker); }));
  EXPECT_EQ(UpdE2eRead(marker), "/SILENT\n");
  const std::vector<std::string> renamed = started();
  ASSERT_FALSE(renamed.empty());
  EXPECT_TRUE(UpdE2eRead(renamed.back()) == installer + "# 9.0.0.1\n");
  EXPECT_EQ(mode(renamed.back()), 0700);
  EXPECT_FALSE(IsProgramUpdatePending());
  EXPECT_FALSE(fs::exists(InstallerRecordPath(installerPath)));
}

TEST_F(UpdE2eTest, UpdE2ePublishToServerSendsThePublicationFile) {
  // A meeting of two competitions: a group played out and a knock-out drawn, both flagged.
  CGara* group = EnterSampleMen("SG", 1, 0, 5);
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(DrawFromMenu(group));
  ASSERT_EQ(SimulateGaraToEnd(*group), 1);
  CManifestazione& meeting = controller_->Doc().Meeting();
  CGara* knockout = test::AddGara(meeting, "SMN", "KO");
  knockout->SetFormula(kFormulaKnockOut, 0, 0);
  EnterMen(knockout, 8, 5);
  ASSERT_TRUE(DrawFromMenu(knockout));
  meeting.SetPublicationAllowed(true);
  group->SetPublished(true);
  knockout->SetPublished(true);
  controller_->SetModified(false);
  const std::string code = meeting.GetMeetingId();
  ASSERT_EQ(code.size(), 12u);

  test::CFakeWeb::Options options;
  options.uploadPassword = "pubblica-e2e";
  options.meetingCode = code;
  StartWeb(options);
  WriteConnectionSettings();
  web_.Serve("qorn/refptr.txt", "[Publish]\r\nHost=127.0.0.1\r\nPort=" +
                                    std::to_string(web_.Port()) + "\r\nPath=/pub/carica.php\r\n");
  std::string error;
  ASSERT_GT(meeting.WriteStreamFile(Path("atteso.bin"), false, error), 0) << error;
  const std::string expected = UpdE2eRead(Path("atteso.bin"));

  UpdE2eDriver driver;
  bool modeShown = false;
  driver.onMode = [&modeShown](CServerUploadModeDlg* dlg) {
    modeShown = true;
    EXPECT_TRUE(dlg->TestRadio()->GetValue());  // the first run offers the test
    dlg->PublishRadio()->SetValue(true);
    wxCommandEvent pick(wxEVT_RADIOBUTTON, dlg->PublishRadio()->GetId());
    pick.SetEventObject(dlg->PublishRadio());
    dlg->PublishRadio()->ProcessWindowEvent(pick);
    dlg->PasswordEdit()->SetValue(ToWx("pubblica-e2e"));
    wxYield();
    EXPECT_FALSE(::test::SaveWindowPicture(dlg, "upde2e_upload_mode").empty());
    test::PressEnabledButton(dlg, wxID_OK);
  };
  prompter_.ExpectMessage("Dati caricati correttamente", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  {
    UpdE2eBoxPrompter boxes(prompter_, {"upde2e_upload_done"});
    EXPECT_TRUE(frame_->RunCommand(kCmdPublishToServer));
    EXPECT_EQ(boxes.pictured, (std::vector<std::string>{"upde2e_upload_done"}));
  }
  prompter_.Verify();
  EXPECT_TRUE(modeShown);
  EXPECT_EQ(driver.endLabel, kWorkerDoneLabel);

  // The main reference, then the form with the file as written, the password, the real
  // publication and the meeting's code.
  const std::vector<test::CFakeWeb::Request> requests = web_.Requests();
  ASSERT_EQ(Targets(), (std::vector<std::string>{"GET /qorn/refptr.txt", "POST /pub/carica.php"}));
  const test::CFakeWeb::Request& post = requests[1];
  const std::string type = post.Header("Content-Type");
  const size_t b = type.find("boundary=");
  ASSERT_NE(b, std::string::npos) << type;
  const std::string boundary = type.substr(b + 9);
  EXPECT_EQ(post.Header("Content-Length"), std::to_string(post.body.size()));
  EXPECT_TRUE(UpdE2eFormPart(post.body, boundary, "userfile\"; filename=\"stream.bin") == expected);
  EXPECT_EQ(UpdE2eFormPart(post.body, boundary, "PWD"), "pubblica-e2e");
  EXPECT_EQ(UpdE2eFormPart(post.body, boundary, "TESTONLY"), "off");
  EXPECT_EQ(UpdE2eFormPart(post.body, boundary, "CODE"), code);

  // The choice is remembered, the reply kept for the person, the temporary file gone.
  EXPECT_EQ(GetProfileInt("Settings", "PostUploadMode", 1), 0);
  EXPECT_NE(UpdE2eRead(Data("updates/lastpostreply.log")).find("<!-- PUBDONE -->"),
            std::string::npos);
  const std::string temp = CQornDoc::GetDataPath(kPublicationTempForUpload, kPublicationTempName);
  EXPECT_EQ(fs::path(temp).parent_path(), fs::path(Data("updates")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
  EXPECT_FALSE(controller_->Doc().IsModified());
}

}  // namespace
}  // namespace qorn
