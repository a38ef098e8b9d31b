// The document object: its preferences, new documents, the backup on save, the player database,
// the draw check and the small services.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "document/database_reading.h"
#include "document/document_file_detail.h"
#include "document/meeting.h"
#include "document/qorn_doc_test_util.h"
#include "foundation/dates.h"
#include "foundation/labels.h"
#include "model/fake_tournament.h"
#include "model/gara.h"
#include "model/live_score.h"
#include "model/match.h"
#include "model/member_ref.h"
#include "model/model_state.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "platform/system_error_text.h"
#include "support/system_error_reasons.h"
#include "support/wait.h"

namespace qorn {
namespace {

using test::AddGara;
using test::Enter;
using test::NewPlayer;
using test::NewTeam;
using test::QornDocTest;

// Tests here construct their own CQornDoc, so they can lay down the profile and the database files
// before the constructor runs. Posts has the shape in which the fake shell records messages to the
// main frame, so a whole sequence can be compared at once, order included.
class QornDocObjectTest : public QornDocTest {
 protected:
  using Posts = std::vector<std::pair<int, int>>;
  // The age of the test database (made on 1 May 2026), taken on a day from `before` to today: a
  // run across midnight may give either day's.
  static void ExpectDatabaseAgeSince(int before) {
    // The caller must take `before` ahead of the load. With a load on 10 May 2026 the age is 9; if
    // midnight passes before the check, 9 and 10 are both accepted. Taken after the load, `before`
    // could already be the next day and the lower bound would refuse a correct 9.
    const int made = DateToJulianDay(1, 5, 2026);
    EXPECT_GE(DaysSinceDbUpdate(), before - made);
    EXPECT_LE(DaysSinceDbUpdate(), Today() - made);
  }
};

// ---- Preferences ----

TEST_F(QornDocObjectTest, AnEmptyProfileGivesTheDefaultsAndTheDestructorWritesThemBack) {
  {
    // The inner scope ends the document's life before the profile is read again below, because the
    // preferences are written back by the destructor.
    CQornDoc doc(&shell_);
    EXPECT_EQ(GetLanguage(), 0);
    EXPECT_TRUE(doc.GetSaveBackupFile());
    EXPECT_EQ(NewGaraSetsIndex(), 1);
    EXPECT_EQ(NewGaraMatchMinutes(), 30);
    EXPECT_TRUE(CTMatch::GetSimLiveScore());
    EXPECT_FALSE(GetPublishLogisticsPreference());
    EXPECT_EQ(GetMaxNetworkGap(), 2000);
    EXPECT_EQ(GetNameDecoration(), 1);
    EXPECT_TRUE(GetScoreWarnCheck());
    EXPECT_EQ(GetScoreWarn(), 2000);
    EXPECT_TRUE(AutoBibNumbers());
    EXPECT_EQ(GetLockLiveScorePrefs(), 0);
    EXPECT_EQ(GetOptimizeRefereeSequence(), 0);
    EXPECT_TRUE(doc.GetAutoQuickRef());
    EXPECT_TRUE(doc.GetAutoAnticipation());
    EXPECT_FALSE(IsPointsAwareSimulation());
    // The document starts empty, with the ELO defaults.
    EXPECT_EQ(doc.GetDatabase(), nullptr);
    EXPECT_EQ(doc.GetClubs(), nullptr);
    EXPECT_EQ(doc.GetPassword(), "");
    EXPECT_EQ(doc.GetLengthFieldPosition(), -1);
    EXPECT_FALSE(doc.Elo().enabled);
    EXPECT_EQ(doc.Elo().kfBreakpoints, "4500, 8000");
    EXPECT_EQ(doc.Elo().kfValues, "160, 200, 240");
    EXPECT_EQ(doc.Elo().sigma, 750.0);
    EXPECT_EQ(doc.Elo().second, 0.5);
    // Only LockLiveScorePrefs is written at once; the work folders exist.
    EXPECT_EQ(ReadText(ConfigFile()), "[Settings]\nLockLiveScorePrefs=0\n");
    for (const char* folder : {"tmp", "log", "updates"}) {
      EXPECT_TRUE(IsFolder(Path(std::string("data/") + folder))) << folder;
    }
  }
  // The comparison covers the whole text, so the order of the keys counts: LockLiveScorePrefs
  // comes first because it was written during the document's life, and the others follow in the
  // order in which the destructor adds them. Reordering those writes fails this test.
  EXPECT_EQ(ReadText(ConfigFile()),
            "[Settings]\nLockLiveScorePrefs=0\nDefSetsNoIdx=1\nDefMatchLen=30\nSaveBackupFile=1\n"
            "AutoQuickRef=1\nAutoAnticipation=1\nNameDecoration=1\nOptimizeRefereeSequence=0\n"
            "ScoreWarnCheck=1\nScoreWarn=2000\nAutoNS=1\nPointsAwareSimulation=0\nLanguage=0\n"
            "SimLiveScore=1\nMaxNetworkGap=2000\nPublishLogistics=0\n");
}

// Apart from ScoreWarnCheck, the stored preferences differ from the defaults checked in the test
// above, so a value that was not read shows up as its default. ScoreWarnCheck=7 tries a number
// other than 0 and 1 for a yes/no setting.
TEST_F(QornDocObjectTest, ProfileValuesAreTakenAndWrittenBack) {
  ASSERT_FALSE(ConfigFolder().empty());
  ASSERT_TRUE(WriteFileAtomic(
      ConfigFile(),
      "[Settings]\nLanguage=1\nSaveBackupFile=0\nDefSetsNoIdx=2\nDefMatchLen=45\nSimLiveScore=0\n"
      "PublishLogistics=1\nMaxNetworkGap=0\nNameDecoration=3\nScoreWarnCheck=7\nScoreWarn=150\n"
      "AutoNS=0\nLockLiveScorePrefs=5\nOptimizeRefereeSequence=1\nAutoQuickRef=0\n"
      "AutoAnticipation=0\nPointsAwareSimulation=1\nDefaultDatabase=1\n"));
  {
    CQornDoc doc(&shell_);
    EXPECT_EQ(GetLanguage(), 1);
    EXPECT_FALSE(doc.GetSaveBackupFile());
    EXPECT_EQ(NewGaraSetsIndex(), 2);
    EXPECT_EQ(NewGaraMatchMinutes(), 45);
    EXPECT_FALSE(CTMatch::GetSimLiveScore());
    EXPECT_TRUE(GetPublishLogisticsPreference());
    // A stored 0 is a value of its own and must not be mistaken for a missing key, which would
    // give 2000.
    EXPECT_EQ(GetMaxNetworkGap(), 0);
    EXPECT_EQ(GetNameDecoration(), 3);
    EXPECT_TRUE(GetScoreWarnCheck());
    EXPECT_EQ(GetScoreWarn(), 150);
    EXPECT_FALSE(AutoBibNumbers());
    EXPECT_EQ(GetLockLiveScorePrefs(), 5);
    EXPECT_EQ(GetOptimizeRefereeSequence(), 1);
    EXPECT_FALSE(doc.GetAutoQuickRef());
    EXPECT_FALSE(doc.GetAutoAnticipation());
    EXPECT_TRUE(IsPointsAwareSimulation());
    // Changes made while the program runs are what the destructor writes; LockLiveScorePrefs is
    // not written again.
    SetLockLiveScorePrefs(9);
    doc.SetAutoQuickRef(true);
  }
  // Keys keep the places they had in the file. ScoreWarnCheck comes back as 1 because the 7 was
  // kept as a plain true, LockLiveScorePrefs stays 5 although 9 was set while running,
  // AutoQuickRef shows the late change, and DefaultDatabase, which none of the checks above reads,
  // must survive untouched.
  EXPECT_EQ(ReadText(ConfigFile()),
            "[Settings]\nLanguage=1\nSaveBackupFile=0\nDefSetsNoIdx=2\nDefMatchLen=45\n"
            "SimLiveScore=0\nPublishLogistics=1\nMaxNetworkGap=0\nNameDecoration=3\n"
            "ScoreWarnCheck=1\nScoreWarn=150\nAutoNS=0\nLockLiveScorePrefs=5\n"
            "OptimizeRefereeSequence=1\nAutoQuickRef=1\nAutoAnticipation=0\n"
            "PointsAwareSimulation=1\nDefaultDatabase=1\n");
}

TEST_F(QornDocObjectTest, EloSettingsAreReadStoredAndCheckedAtEveryNewDocument) {
  WriteDatabaseFile(InstallDatabasePath());
  CQornDoc doc(&shell_);
  ASSERT_TRUE(doc.OnNewDocument());
  Profile& profile = UserProfile();
  EXPECT_EQ(profile.GetString("Extra_Settings", "EloStatisticsEnabled", ""), "0");
  EXPECT_EQ(profile.GetString("Extra_Settings", "EloSigma", ""), "750.000000");
  // The two default lists are stored as one list of pairs: breakpoints 4500 and 8000 go with
  // values 160 and 200, and the last value, 240, has no breakpoint and takes the star. There is
  // thus one value more than there are breakpoints.
  EXPECT_EQ(profile.GetString("Extra_Settings", "EloKf", ""), "(4500,160), (8000,200), (*,240)");
  EXPECT_EQ(MachineProfile().GetInt("Settings", "TreeAnnealerMask", -1), 0);

  ASSERT_TRUE(WriteProfileInt("Extra_Settings", "EloStatisticsEnabled", 1));
  ASSERT_TRUE(WriteProfileString("Extra_Settings", "EloSigma", "500.5"));
  // Blanks around the brackets, commas and numbers are accepted. The text gives the one breakpoint
  // 100 and the values 60 and 70; the rebuilt value list is "60,70", without the blank that the
  // default "160, 200, 240" has after its commas.
  ASSERT_TRUE(WriteProfileString("Extra_Settings", "EloKf", " ( 100 , 60 ) , ( * , 70 ) "));
  // The first new document used up the silent start, so from here on the shell is asked and needs
  // an answer ready; without one the new document would count as cancelled.
  shell_.asked = NewDocumentChoice{};
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(doc.Elo().enabled);
  EXPECT_EQ(doc.Elo().sigma, 500.5);
  EXPECT_EQ(doc.Elo().kfBreakpoints, "100");
  EXPECT_EQ(doc.Elo().kfValues, "60,70");

  struct Case {
    const char* sigma;
    const char* kf;
    const char* error;
  };
  // Each row breaks one thing: a value of 40 where 60 passed above, a second star, breakpoints
  // that go down from 8000 to 4500, a breakpoint and then a value that are not numbers, missing
  // brackets, three numbers in one pair. In the last row the pairs are well formed and it is sigma
  // that cannot be read.
  const Case cases[] = {
      {"750", "(4500,40), (*,240)", "range values"},
      {"750", "(4500,160), (*,240), (*,250)", "mancata corrispondenza valori"},
      {"750", "(8000,160), (4500,200), (*,240)", "index range not increasing"},
      {"750", "(x,160), (*,240)", "index range"},
      {"750", "(4500,y), (*,240)", "vector values"},
      {"750", "4500", "invalid value"},
      {"750", "(4500,160,1), (*,240)", "invalid value"},
      {"sette", "(*,240)", "invalid value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kf);
    ASSERT_TRUE(WriteProfileString("Extra_Settings", "EloSigma", c.sigma));
    ASSERT_TRUE(WriteProfileString("Extra_Settings", "EloKf", c.kf));
    // These settings are moved away from the defaults first, so the checks below prove that a
    // refused text puts the defaults back and turns the statistics off, rather than leaving what
    // was there before.
    doc.Elo().enabled = true;
    doc.Elo().sigma = 1.0;
    prompter_.ExpectMessage(std::string("Errore negli EloParams del registro: \"") + c.error +
                                "\". Statistiche ELO disabilitate.",
                            MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    ASSERT_TRUE(doc.OnNewDocument());
    // Verifying inside the loop ties a missing message to the row that should have caused it,
    // which the trace above names.
    prompter_.Verify();
    EXPECT_FALSE(doc.Elo().enabled);
    EXPECT_EQ(doc.Elo().sigma, 750.0);
    EXPECT_EQ(doc.Elo().kfValues, "160, 200, 240");
  }
}

// ---- New documents ----

TEST_F(QornDocObjectTest, TheFirstNewDocumentIsSilentLaterOnesAskTheDialog) {
  WriteDatabaseFile(InstallDatabasePath());
  CQornDoc doc(&shell_);
  ASSERT_TRUE(IsSilentNewDocument());
  // The fake shell keeps two answers: `stored` serves the silent new document, `asked` stands for
  // what the person picks in the dialog. The ask count tells which of the two ways was taken.
  shell_.stored = NewDocumentChoice{0, false};
  const int day = Today();
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(shell_.askCount, 0);
  // Only the first refresh of the views sets the tabs.
  EXPECT_EQ(shell_.posts, (Posts{{1, 4}, {3, 5}, {3, 6}, {3, 7}}));
  EXPECT_EQ(shell_.updates, std::vector<int>{1227});
  EXPECT_FALSE(IsSilentNewDocument());
  ASSERT_NE(doc.GetDatabase(), nullptr);
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 12);
  EXPECT_EQ(doc.GetClubs()->ClubCount(), 3);
  EXPECT_EQ(doc.GetDatabaseState(0), 1);
  EXPECT_EQ(ActiveRegionIndex(), 0);
  EXPECT_EQ(NextBibNumber(), 1);
  EXPECT_EQ(GetSectorRules(), 1);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.IsRefreshing());
  // The first database gives the age of the data.
  ExpectDatabaseAgeSince(day);

  // A meeting in progress; a cancelled dialog changes nothing.
  AddGara(doc.Meeting(), "SMN", "S1");
  // From here to the sector rules the state is moved away from what a new document has. The
  // cancelled dialog must leave it so, and the accepted one further down must put it back; without
  // these changes both checks would pass for nothing.
  doc.SetPassword("x");
  doc.SetModifiedFlag(true);
  doc.NewCommand();
  SetPublishLogisticsPreference(true);
  SetNextBibNumber(9);
  SelectSectorRules(0);
  shell_.posts.clear();
  // An empty `asked` is the dialog being cancelled. The document has to ask before it clears
  // anything, otherwise the competition, the password and the modified flag checked below would
  // already be gone.
  shell_.asked.reset();
  EXPECT_FALSE(doc.OnNewDocument());
  EXPECT_EQ(shell_.askCount, 1);
  EXPECT_EQ(doc.Meeting().Gare().Count(), 1);
  EXPECT_EQ(doc.GetPassword(), "x");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(shell_.posts.empty());

  // An empty regional database.
  shell_.asked = NewDocumentChoice{5, true};
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(shell_.askCount, 2);
  // The later refresh sends the same four messages in another order, with {1, 4} last instead of
  // first. The comparison is by sequence, so a change in the order of posting is noticed in both
  // cases.
  EXPECT_EQ(shell_.posts, (Posts{{3, 7}, {3, 5}, {3, 6}, {1, 4}}));
  EXPECT_EQ(ActiveRegionIndex(), 5);
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 0);
  EXPECT_EQ(doc.GetDatabase()->GetRegionIndex(), 5);
  EXPECT_EQ(doc.GetClubs()->ClubCount(), 0);
  // State 0 goes with a database created empty, 1 with one loaded from a file, as in the first new
  // document above.
  EXPECT_EQ(doc.GetDatabaseState(0), 0);
  EXPECT_EQ(doc.Meeting().Gare().Count(), 0);
  EXPECT_EQ(doc.GetPassword(), "");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetCommand(), nullptr);
  // The preference was set to true before this new document, and the value in force now follows
  // it.
  EXPECT_TRUE(GetPublishLogistics());
  EXPECT_EQ(NextBibNumber(), 1);
  EXPECT_EQ(GetSectorRules(), 1);

  // The distributed database of region 3 keeps that region's clubs and players.
  shell_.asked = NewDocumentChoice{3, false};
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(ActiveRegionIndex(), 3);
  // Region 3 keeps 8 of the 12 players and 2 of the 3 clubs. The remaining 4 players and 1 club
  // are what region 5 gives in the test of LoadPlayerDatabase.
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 8);
  EXPECT_EQ(doc.GetClubs()->ClubCount(), 2);
}

// A view whose refresh for the new document throws leaves the refresh over: the views take the
// next update as an ordinary one (a click's), not as a refresh that clears their rows.
TEST_F(QornDocObjectTest, AViewThatThrowsInTheRefreshLeavesTheRefreshOver) {
  // The shell is declared before the document that points to it, so it outlives it. Its `doc`
  // pointer can be set only once the document exists, which means the views must not be updated
  // during construction. The flag is recorded before the throw, so the failing update leaves its
  // trace too.
  struct ThrowingShell : test::FakeShell {
    CQornDoc* doc = nullptr;
    bool throwing = true;
    std::vector<bool> refreshing;  // what the views saw at each update
    void UpdateAllViews(int hint) override {
      FakeShell::UpdateAllViews(hint);
      refreshing.push_back(doc->IsRefreshing());
      if (throwing) throw std::runtime_error("vista guasta");
    }
  } shell;
  CQornDoc doc(&shell);
  shell.doc = &doc;
  shell.stored = NewDocumentChoice{0, true};
  // The exception must reach the caller, and the refreshing flag must still be lowered on the way
  // out; code that lowers it only after a normal return from the views would fail the check two
  // lines down.
  EXPECT_THROW(doc.OnNewDocument(), std::runtime_error);
  EXPECT_EQ(shell.refreshing, std::vector<bool>{true});
  EXPECT_FALSE(doc.IsRefreshing());

  shell.throwing = false;
  shell.asked = NewDocumentChoice{0, true};
  ASSERT_TRUE(doc.OnNewDocument());
  // One entry per new document: the second refresh raises the flag again, so the failed one has
  // not left it stuck in either position.
  EXPECT_EQ(shell.refreshing, (std::vector<bool>{true, true}));
  EXPECT_FALSE(doc.IsRefreshing());
}

TEST_F(QornDocObjectTest, AMissingDatabaseGivesAnEmptyOneWithAMessageUnlessSilent) {
  CQornDoc doc(&shell_);
  shell_.stored = NewDocumentChoice{3, false};
  ASSERT_TRUE(doc.OnNewDocument());  // silent: no message
  // Region 3 was chosen, but the empty replacement belongs to region 0. The active region and the
  // database's own region must agree on that, both in the silent case and after the message.
  EXPECT_EQ(ActiveRegionIndex(), 0);
  ASSERT_NE(doc.GetDatabase(), nullptr);
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 0);
  EXPECT_EQ(doc.GetDatabase()->GetRegionIndex(), 0);

  shell_.asked = NewDocumentChoice{3, false};
  prompter_.ExpectMessage(
      "Errore nel caricamento del database interno. Ne verrà impiegato uno vuoto.\nUn "
      "aggiornamento del programma potrebbe risolvere l'inconveniente.",
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(ActiveRegionIndex(), 0);
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 0);
  prompter_.Verify();

  // The data folder's own copy comes before the one that ships with the program.
  WriteDatabaseFile(InstallDatabasePath(), 12);
  // The two files differ in their number of players, 12 against 6, so the count after the new
  // document tells which one was read.
  WriteDatabaseFile(Path("data/data/ldatabase.tdb"), 6);
  EXPECT_EQ(CQornDoc::DefaultDatabasePath(), Path("data/data/ldatabase.tdb"));
  shell_.asked = NewDocumentChoice{0, false};
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 6);
}

TEST_F(QornDocObjectTest, WithoutAShellTheNewDocumentTakesTheNationalDatabase) {
  WriteDatabaseFile(InstallDatabasePath());
  CQornDoc doc;
  // With the silent start switched off the document would normally ask the shell; as there is
  // none, it must go on with a default choice instead of failing or calling through a null
  // pointer.
  SetSilentNewDocument(false);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 12);
  EXPECT_FALSE(doc.PostToMainFrame(1, 4));
}

// ---- Saving with a backup ----

TEST_F(QornDocObjectTest, SavingKeepsTheFormerFileAsBakWhenAsked) {
  CQornDoc doc(&shell_);
  FillDocument(doc);
  const std::string path = Path("torneo.man");
  const std::string bak = Path("torneo.bak");
  ASSERT_TRUE(doc.GetSaveBackupFile());
  ASSERT_TRUE(doc.OnSaveDocument(path));  // nothing to keep yet
  EXPECT_FALSE(std::filesystem::exists(bak));
  // The bytes of the first save are kept because the file is about to be replaced; they are what
  // the backup must hold after the second save.
  const std::vector<unsigned char> first = ReadBytes(path);

  // An older backup is already in the way, so the second save has to replace it and not just
  // create it.
  ASSERT_TRUE(WriteFileAtomic(bak, "vecchio backup"));
  doc.Meeting().SetName("Seconda versione");
  ASSERT_TRUE(doc.OnSaveDocument(path));
  EXPECT_EQ(ReadBytes(bak), first);
  EXPECT_NE(ReadBytes(path), first);
  // No temporary files are left behind.
  int files = 0;
  // The iteration does not go down into subfolders, so files under the data folder do not count
  // towards the three.
  for (const auto& entry : std::filesystem::directory_iterator(Path(""))) {
    if (entry.is_regular_file()) ++files;
  }
  EXPECT_EQ(files, 3);  // the database of FillDocument, the document and its backup

  doc.SetSaveBackupFile(false);
  std::filesystem::remove(bak);
  ASSERT_TRUE(doc.OnSaveDocument(path));
  EXPECT_FALSE(std::filesystem::exists(bak));

  // A failed save leaves the document file and the backup as they were.
  doc.SetSaveBackupFile(true);
  // The backup was removed above, so one more successful save is needed to have both a document
  // and a backup to compare after the failure.
  ASSERT_TRUE(doc.OnSaveDocument(path));
  const std::vector<unsigned char> current = ReadBytes(path);
  const std::vector<unsigned char> backup = ReadBytes(bak);
  doc.SetModifiedFlag(true);
  // Without a database the document cannot be written. The save must find this out before it
  // touches the two files, or undo what it did, and the modified flag must stay set so the changes
  // are not taken as saved.
  doc.DestroyDatabase();
  prompter_.ExpectMessage("Archivio corrotto", MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(doc.OnSaveDocument(path));
  EXPECT_EQ(ReadBytes(path), current);
  EXPECT_EQ(ReadBytes(bak), backup);
  EXPECT_TRUE(doc.IsModified());
}

// A fault function is asked at the steps of the atomic save: 0 lets the step go on, an errno value
// makes it fail with that error. This one lets the file be written and renamed and fails at the
// folder's sync.
int FailTheFolderSync(AtomicSaveStep step) { return step == AtomicSaveStep::kSyncFolder ? EIO : 0; }

TEST_F(QornDocObjectTest, ASaveThatFailsLateLeavesTheDocumentUnderItsName) {
  CQornDoc doc(&shell_);
  FillDocument(doc);
  const std::string path = Path("torneo.man");
  ASSERT_TRUE(doc.OnSaveDocument(path));
  const std::vector<unsigned char> first = ReadBytes(path);
  ASSERT_TRUE(doc.GetSaveBackupFile());
  doc.Meeting().SetName("Seconda versione");
  doc.SetModifiedFlag(true);
  // The folder cannot be synced once the new file has taken the name.
  SetAtomicSaveFaultForTesting(&FailTheFolderSync);
  const std::string folder = path.substr(0, path.rfind('/'));
  prompter_.ExpectMessage(detail::SaveFailedText(path, folder + ": " + SystemErrorText(EIO)),
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(doc.OnSaveDocument(path));
  // The fault stays set beyond this document's save, so it has to be taken away before the next
  // one, which must succeed.
  SetAtomicSaveFaultForTesting(nullptr);
  // At the moment of the failure the name already belonged to the new file, so finding the first
  // bytes here means that the former contents were put back under it.
  EXPECT_EQ(ReadBytes(path), first);
  EXPECT_EQ(ReadBytes(Path("torneo.bak")), first);
  EXPECT_TRUE(doc.IsModified());

  // Through a symbolic link: the linked file is saved, its backup lies beside it.
  ASSERT_EQ(symlink("torneo.man", Path("collegamento.man").c_str()), 0);
  // The link's target is relative and resolves in the link's own folder, to torneo.man. The save
  // has to follow the link: replacing the name it was given would turn the link into a plain file
  // and leave torneo.man with its old contents.
  ASSERT_TRUE(doc.OnSaveDocument(Path("collegamento.man")));
  EXPECT_EQ(ReadBytes(Path("torneo.bak")), first);
  EXPECT_NE(ReadBytes(path), first);
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report a regular file even if the
  // link had been kept.
  ASSERT_EQ(lstat(Path("collegamento.man").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_FALSE(std::filesystem::exists(Path("collegamento.bak")));

  // A folder with the document's name is refused and stays as it was.
  std::filesystem::create_directories(Path("cartella.man/dentro"));
  prompter_.ExpectMessage(detail::SaveFailedText(Path("cartella.man"), Path("cartella.man") + ": " +
                                                                           SystemErrorText(EISDIR)),
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(doc.OnSaveDocument(Path("cartella.man")));
  EXPECT_TRUE(std::filesystem::is_directory(Path("cartella.man/dentro")));
  EXPECT_FALSE(std::filesystem::exists(Path("cartella.bak")));
}

// A save that fails says, after the name of the file the person chose, why in words of the
// person's own, whatever step failed: never the temporary file the save writes first.
int FailSyncingTheFileForLackOfSpace(AtomicSaveStep step) {
  return step == AtomicSaveStep::kSyncFile ? ENOSPC : 0;
}
// Fails the step that gives the new file the document's name, after its contents are complete.
int FailTheRenameForLackOfPermission(AtomicSaveStep step) {
  return step == AtomicSaveStep::kRename ? EPERM : 0;
}

TEST_F(QornDocObjectTest, AFailedSaveNamesTheChosenFileAndSaysWhy) {
  CQornDoc doc(&shell_);
  FillDocument(doc);
  const std::string missing = Path("nessuna/cartella.man");
  prompter_.ExpectMessage(detail::SaveFailedText(missing, kSaveNoFolderText), MessageKind::Error,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(doc.OnSaveDocument(missing));

  const std::string path = Path("torneo.man");
  const struct {
    AtomicSaveFault fault;
    const char* reason;
  } cases[] = {{&FailSyncingTheFileForLackOfSpace, kSaveDiskFullText},
               {&FailTheRenameForLackOfPermission, kSaveNoPermissionText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    SetAtomicSaveFaultForTesting(c.fault);
    prompter_.ExpectMessage(detail::SaveFailedText(path, c.reason), MessageKind::Error,
                            MessageButtons::Ok, Answer::Ok);
    EXPECT_FALSE(doc.OnSaveDocument(path));
    SetAtomicSaveFaultForTesting(nullptr);
    // No save has succeeded under this name in this test, so a file here could only be a partial
    // or unwanted result of the failed one. This also keeps the second row starting from the same
    // state as the first.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  for (const auto& entry : std::filesystem::directory_iterator(Path(""))) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// This needs no fixture: the reason depends on the error number and the fallback text alone, so a
// plain table covers it.
TEST(SaveFailureReason, GivesTheReasonsAPersonUnderstands) {
  struct Case {
    int err;
    std::string reason;
  };
  // Several error numbers share one reason, such as ENOSPC and EDQUOT for a full disk. The last
  // row has error number 0, which names no system error, so the text passed in must come back as
  // it is.
  std::vector<Case> cases = {{EACCES, kSaveNoPermissionText},
                             {EPERM, kSaveNoPermissionText},
                             {EROFS, kSaveReadOnlyDiskText},
                             {ENOSPC, kSaveDiskFullText},
                             {EDQUOT, kSaveDiskFullText},
                             {ENOENT, kSaveNoFolderText},
                             {ENOTDIR, kSaveNoFolderText},
                             {ENAMETOOLONG, kSaveNameTooLongText},
                             {EIO, kSaveDiskErrorText},
                             {EISDIR, kSaveFolderInTheWayText},
                             {EMFILE, "troppi file aperti dal programma"},
                             {0, "cartella: non e' un file"}};
  // Without words of the save's own: the system's reason, in Italian.
  for (const test::SystemErrorReason& c : test::kSystemErrorReasons)
    cases.push_back({c.err, c.reason});
  for (const Case& c : cases) {
    EXPECT_EQ(detail::SaveFailureReason(c.err, "cartella: non e' un file"), c.reason) << c.err;
  }
}

// The start-up's new document reads its database on a worker: the document starts with an empty
// one, whatever asks for the database waits for the reading, and the finish puts it in place and
// refreshes the views; a database loaded meanwhile drops the reading; one that cannot be read
// leaves an empty database for region 0 and a failure for the shell to tell.
TEST_F(QornDocObjectTest, TheDatabaseReadOnAWorkerTakesTheEmptyOnesPlace) {
  WriteDatabaseFile(InstallDatabasePath());
  WriteDatabaseFile(Path("db.tdb"));
  CQornDoc doc(&shell_);
  shell_.stored = NewDocumentChoice{0, false};
  const int day = Today();
  // The counter is atomic because the end of the reading is told from the worker while the test
  // thread looks at it.
  std::atomic<int> finished{0};
  // This only arms the reading; the new document that follows starts it.
  doc.ReadNextDatabaseInBackground([&finished] { ++finished; });
  ASSERT_TRUE(doc.OnNewDocument());
  // GetDatabase must not be called at this point: it waits for the reading and would hide the
  // state being checked.
  EXPECT_TRUE(doc.IsReadingDatabase());
  EXPECT_EQ(shell_.updates, std::vector<int>{1227});
  // The shell may wait for the end a while (before its window shows).
  ASSERT_TRUE(doc.WaitForDatabaseRead(std::chrono::minutes(1)));
  // The end of the wait does not promise that the callback has already run, so the counter gets a
  // wait of its own before it is compared.
  ASSERT_TRUE(test::WaitUntil([&finished] { return finished.load() != 0; }));
  ASSERT_EQ(finished.load(), 1);
  // FinishDatabaseRead gives 1 when the database read is in place, 0 when it could not be read and
  // -1 when there is nothing to finish, as the second call below shows.
  EXPECT_EQ(doc.FinishDatabaseRead(), 1);
  EXPECT_FALSE(doc.IsReadingDatabase());
  EXPECT_FALSE(doc.WaitForDatabaseRead(std::chrono::milliseconds(0)));  // none is under way
  EXPECT_EQ(shell_.updates, (std::vector<int>{1227, 1227}));
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 12);
  EXPECT_EQ(doc.GetClubs()->ClubCount(), 3);
  EXPECT_EQ(doc.GetDatabaseState(0), 1);
  ExpectDatabaseAgeSince(day);
  EXPECT_EQ(doc.FinishDatabaseRead(), -1);

  // Asked for before the finish, the database is waited for; the finish then only refreshes.
  SetSilentNewDocument(true);
  doc.ReadNextDatabaseInBackground(nullptr);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 12);
  EXPECT_FALSE(doc.IsReadingDatabase());
  // GetDatabase has already waited and put the database in place, yet the finish is still owed for
  // the views, so it answers 1 here and not -1.
  EXPECT_EQ(doc.FinishDatabaseRead(), 1);

  // A database loaded meanwhile drops the reading.
  SetSilentNewDocument(true);
  doc.ReadNextDatabaseInBackground(nullptr);
  ASSERT_TRUE(doc.OnNewDocument());
  // The count of 4 is region 5 of db.tdb, while the reading under way is the whole file with 12
  // players. The finish has to answer -1, or the late result would overwrite the database loaded
  // by hand.
  EXPECT_EQ(doc.LoadPlayerDatabase(Path("db.tdb"), 5, false), 1);
  EXPECT_FALSE(doc.IsReadingDatabase());
  EXPECT_EQ(doc.FinishDatabaseRead(), -1);
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 4);

  // A database that cannot be read.
  std::filesystem::remove(InstallDatabasePath());
  SetSilentNewDocument(true);
  shell_.stored = NewDocumentChoice{5, false};
  doc.ReadNextDatabaseInBackground(nullptr);
  ASSERT_TRUE(doc.OnNewDocument());
  // The chosen region holds while the reading is open; the failure shows at the finish, which
  // moves the region back to 0 together with the empty database.
  EXPECT_EQ(ActiveRegionIndex(), 5);
  EXPECT_EQ(doc.FinishDatabaseRead(), 0);
  EXPECT_EQ(ActiveRegionIndex(), 0);
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 0);
  EXPECT_EQ(doc.GetUnreportedDatabaseFailure(), kDbCannotOpen);
}

// The worker's reading throws, whatever it throws (a standard exception that is not a lack of
// memory, or anything else): the worker ends as a reading that failed, its end is told, and the
// document goes on with an empty database and a failure for the shell to tell.
TEST_F(QornDocObjectTest, ADatabaseReadingThatThrowsFailsAsADatabaseNotRead) {
  WriteDatabaseFile(InstallDatabasePath());
  // The second fault throws an int, which a handler for std::exception does not catch. An
  // exception that left the worker's thread function would end the whole program.
  const std::function<void()> faults[] = {[] { throw std::runtime_error("lettura guasta"); },
                                          [] { throw 7; }};
  for (const std::function<void()>& fault : faults) {
    // The fault must be in place before the reading is constructed, since the worker may reach it
    // at once. It serves both the bare reading and the document further down in the same round.
    SetDatabaseReadingFaultForTesting(fault);
    std::atomic<int> finished{0};
    {
      CDatabaseReading reading(InstallDatabasePath(), 0, [&finished] { ++finished; });
      reading.Wait();
      EXPECT_TRUE(reading.Done());
      EXPECT_EQ(reading.code, 0);
    }
    // The counter is checked after the reading object is gone. Exactly one call is wanted: none
    // would leave a waiting shell stuck, two would finish twice.
    EXPECT_EQ(finished.load(), 1);

    CQornDoc doc(&shell_);
    shell_.stored = NewDocumentChoice{0, false};
    SetSilentNewDocument(true);
    doc.ReadNextDatabaseInBackground(nullptr);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.FinishDatabaseRead(), 0);
    EXPECT_EQ(doc.GetDatabase()->MemberCount(), 0);
    EXPECT_NE(doc.GetUnreportedDatabaseFailure(), 1);
  }
  // The fault outlives this test's objects, so it is cleared for the readings of later tests.
  SetDatabaseReadingFaultForTesting(nullptr);
}

// ---- The player database ----

TEST_F(QornDocObjectTest, LoadingAPlayerDatabaseReplacesItOrRestoresTheRegion) {
  WriteDatabaseFile(Path("db.tdb"));
  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  // The pointer is kept to show that a failed load leaves the same database object in place, not
  // merely an equal one.
  CDataBase* before = doc.GetDatabase();
  SetActiveRegionIndex(3);
  // The load is asked for region 7 while region 3 is active. Whatever the load sets on its way, 3
  // must be back when it fails. The broken file below tries the same with a file that opens but
  // cannot be read.
  EXPECT_EQ(doc.LoadPlayerDatabase(Path("manca.tdb"), 7, false), 0);
  EXPECT_EQ(ActiveRegionIndex(), 3);
  EXPECT_EQ(doc.GetDatabase(), before);
  EXPECT_EQ(DaysSinceDbUpdate(), -1);
  ASSERT_TRUE(WriteFileAtomic(Path("rotto.tdb"), "DBPK rotto"));
  EXPECT_EQ(doc.LoadPlayerDatabase(Path("rotto.tdb"), 5, true), 0);
  EXPECT_EQ(ActiveRegionIndex(), 3);

  const int day = Today();
  EXPECT_EQ(doc.LoadPlayerDatabase(Path("db.tdb"), 5, false), 1);
  EXPECT_EQ(ActiveRegionIndex(), 5);
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 4);
  EXPECT_EQ(doc.GetClubs()->ClubCount(), 1);
  EXPECT_EQ(doc.GetClubName(doc.GetDatabase()->MemberAt(0)->GetClubId()), "Gamma");
  ExpectDatabaseAgeSince(day);

  // Only the first database gives the age; the file's region wins when asked.
  SetDaysSinceDbUpdate(99);
  // With the last argument true, the 5 passed in gives way to the region stored in the file, which
  // is 0, so all 12 players are kept instead of 4.
  EXPECT_EQ(doc.LoadPlayerDatabase(Path("db.tdb"), 5, true), 1);
  EXPECT_EQ(ActiveRegionIndex(), 0);
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 12);
  EXPECT_EQ(DaysSinceDbUpdate(), 99);

  // Linking takes the registry's names and counts the clubs' players again.
  CMember* first = doc.GetDatabase()->MemberAt(0);
  const int32_t club = first->GetClubId();
  ASSERT_EQ(doc.GetClubs()->UpdateClub("Alfa Nuova", 3, 0, club, 0), 1);
  // Players carry their own copy of the club's name, so a change in the registry does not reach
  // them until the database is linked again.
  EXPECT_NE(first->GetClubNameText(), "Alfa Nuova");
  doc.LinkDatabaseToClubs();
  EXPECT_EQ(first->GetClubNameText(), "Alfa Nuova");
  CSocieta::CSocRecord record;
  ASSERT_TRUE(doc.GetClubs()->GetClub(club, &record));
  EXPECT_EQ(record.players, 4);

  // The states of the two parts.
  EXPECT_EQ(doc.GetDatabaseState(0), 1);
  EXPECT_EQ(doc.GetDatabaseState(1), 1);
  // Parts are marked separately: 0 is the database, 1 the clubs. A mark moves a loaded part from 1
  // to 2, and a second mark leaves it at 2.
  doc.MarkDatabaseChanged(1);
  EXPECT_EQ(doc.GetDatabaseState(0), 1);
  EXPECT_EQ(doc.GetDatabaseState(1), 2);
  doc.MarkDatabaseChanged(0);
  doc.MarkDatabaseChanged(0);
  EXPECT_EQ(doc.GetDatabaseState(0), 2);
  doc.CreateEmptyDatabase();
  // An empty database has state 0, and marking it changed leaves it there.
  doc.MarkDatabaseChanged(0);
  EXPECT_EQ(doc.GetDatabaseState(0), 0);

  // Clearing the model drops both parts and the competitions.
  AddGara(doc.Meeting(), "SMN", "S1");
  doc.DeleteContents();
  EXPECT_EQ(doc.GetDatabase(), nullptr);
  EXPECT_EQ(doc.GetClubs(), nullptr);
  EXPECT_EQ(doc.Meeting().Gare().Count(), 0);
}

// ---- The draw check ----

TEST_F(QornDocObjectTest, TheDrawNeedsTwoEntriesOfTheRightShape) {
  CQornDoc doc(&shell_);
  CManifestazione& meeting = doc.Meeting();
  // No competition exists yet, so the form without an argument has none selected and must answer
  // false.
  EXPECT_FALSE(doc.CanCreateDraw());
  std::vector<CMember*> people;
  for (int i = 0; i < 6; ++i) people.push_back(NewPlayer(StringFormat("P%d", i), i + 1, 1, 3));

  CGara* singles = AddGara(meeting, "SMN", "S1");
  Enter(singles, people[0]);
  EXPECT_FALSE(doc.CanCreateDraw(singles));
  Enter(singles, people[1]);
  EXPECT_TRUE(doc.CanCreateDraw(singles));
  ASSERT_TRUE(meeting.Gare().SetCurrent(0));
  EXPECT_EQ(doc.GetSelectedGara(), singles);
  EXPECT_TRUE(doc.CanCreateDraw());
  // Two valid entries are no longer enough once the competition has a tournament: the draw exists
  // already.
  singles->SetTournament(std::make_unique<test::FakeTournament>());
  EXPECT_FALSE(doc.CanCreateDraw(singles));

  CGara* unknown = AddGara(meeting, "SMN", "S2");
  // The entries are good here, so the refusal comes from the type alone, which is not a known one.
  unknown->SetTypeId(99999);
  Enter(unknown, people[0]);
  Enter(unknown, people[1]);
  EXPECT_FALSE(doc.CanCreateDraw(unknown));

  CGara* doubles = AddGara(meeting, "DMN", "D1");
  CLeader* pair = NewTeam({people[0], people[1]}, 2);
  // A team with room for two and just one player in it. Entered beside a complete pair it makes
  // the whole doubles competition refuse the draw, and further down it does the same among teams.
  CLeader* single = NewTeam({people[2]}, 2);
  Enter(doubles, pair);
  Enter(doubles, single);
  EXPECT_FALSE(doc.CanCreateDraw(doubles));
  CGara* doubles2 = AddGara(meeting, "DMN", "D2");
  CLeader* pair2 = NewTeam({people[2], people[3]}, 2);
  Enter(doubles2, pair);
  Enter(doubles2, pair2);
  EXPECT_TRUE(doc.CanCreateDraw(doubles2));
  CGara* withPlayer = AddGara(meeting, "DMN", "D3");
  Enter(withPlayer, pair);
  // A plain player among pairs has the wrong shape for doubles, even though the number of entries
  // is right.
  Enter(withPlayer, people[4]);
  EXPECT_FALSE(doc.CanCreateDraw(withPlayer));

  CGara* teams = AddGara(meeting, "TMG", "T1");
  CLeader* team = NewTeam({people[0], people[1], people[2]}, 4);
  Enter(teams, team);
  Enter(teams, single);
  EXPECT_FALSE(doc.CanCreateDraw(teams));
  CGara* teams2 = AddGara(meeting, "TMG", "T2");
  // Three players out of a possible four are accepted, and so is pair2 with two, where `single`
  // with one was refused above: a team need not be full.
  Enter(teams2, team);
  Enter(teams2, pair2);
  EXPECT_TRUE(doc.CanCreateDraw(teams2));
  ASSERT_TRUE(meeting.Gare().SetCurrent(meeting.Gare().IndexOf(teams)));
  EXPECT_FALSE(doc.CanCreateDraw());

  // The test holds one reference to each object it made, and the competitions hold their own
  // through the entries. Adopting the raw pointer and resetting it gives back the test's share
  // without adding a new one.
  for (CMember* m : {static_cast<CMember*>(pair), static_cast<CMember*>(pair2),
                     static_cast<CMember*>(single), static_cast<CMember*>(team)}) {
    CMemberRef::Adopt(m).Reset();
  }
  for (CMember* m : people) CMemberRef::Adopt(m).Reset();
}

// ---- Services ----

TEST_F(QornDocObjectTest, SmallServices) {
  CQornDoc doc(&shell_);
  // With no registry loaded the name falls back to a text built from the number, so callers get
  // something to show in place of an empty string.
  EXPECT_EQ(doc.GetClubName(42), "N.D. #42");
  EXPECT_EQ(doc.GetRegistryKind(), -1);
  EXPECT_STREQ(doc.GetRegionFieldLabel(), "UnkField");
  doc.CreateEmptyDatabase();
  int32_t id = 0;
  ASSERT_EQ(doc.GetClubs()->AddClub("Circolo", 3, kClubNationItaly, 0, &id), 1);
  EXPECT_EQ(doc.GetClubName(id), "Circolo");
  doc.GetClubs()->SetKind(1);
  EXPECT_STREQ(doc.GetRegionFieldLabel(), "Regione/Provincia");
  doc.GetClubs()->SetKind(2);
  EXPECT_STREQ(doc.GetRegionFieldLabel(), "Nazione");

  EXPECT_STREQ(CQornDoc::GetFolderName(1), "tmp");
  EXPECT_STREQ(CQornDoc::GetFolderName(2), "log");
  EXPECT_STREQ(CQornDoc::GetFolderName(3), "updates");
  EXPECT_STREQ(CQornDoc::GetFolderName(0), ".");
  EXPECT_EQ(CQornDoc::GetDataPath(1, "tmpfile.man"), Path("data/tmp/tmpfile.man"));
  EXPECT_EQ(CQornDoc::GetDataPath(3, "updates.cfg"), Path("data/updates/updates.cfg"));
  // Folder number 7 is unknown and gives ".", so the file lands in the data folder itself, with no
  // "./" left in the path.
  EXPECT_EQ(CQornDoc::GetDataPath(7, "x.txt"), Path("data/x.txt"));
  EXPECT_EQ(CQornDoc::GetDataFolderPath(), Path("data"));
  // Backslashes in the name are turned into slashes, so "data\\ldatabase.tdb" becomes a file in a
  // subfolder and not one with a backslash in its name.
  EXPECT_EQ(CQornDoc::GetDataFolderPath("data\\ldatabase.tdb"), Path("data/data/ldatabase.tdb"));
  EXPECT_EQ(CQornDoc::DefaultDatabasePath(), InstallDatabasePath());
  // The constructor has already made these folders, so this also shows that finding them in place
  // counts as success.
  EXPECT_EQ(CQornDoc::CreateWorkFolders(), 1);

  CCommand* command = doc.NewCommand();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(doc.GetCommand(), command);
  // The pending command holds its members: one reference each, given back when it goes.
  CMember* member = new CMember(1);
  command->AddMember(member);
  EXPECT_EQ(member->GetRefCount(), 2);
  EXPECT_EQ(command->GetMember(0), member);
  EXPECT_EQ(command->GetMember(1), nullptr);
  EXPECT_EQ(command->GetMember(-1), nullptr);
  // A new command replaces the pending one, which is destroyed and gives its member back, hence
  // the count of 1 on the next line. Keeping the old pointer `command` in use after this would be
  // a use after free.
  EXPECT_NE(doc.NewCommand(), nullptr);
  EXPECT_EQ(member->GetRefCount(), 1);
  doc.DeleteCommand();
  EXPECT_EQ(doc.GetCommand(), nullptr);
  CMemberRef::Adopt(member).Reset();

  // The random pool: a new "Stir" value at every stir.
  EXPECT_FALSE(GetProfileBinary("Settings", "Stir"));
  CQornDoc::StirRandomPool();
  // The value is copied out before the second stir overwrites it in the profile, so the two can be
  // compared.
  std::optional<std::string> first = GetProfileBinary("Settings", "Stir");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 20u);
  CQornDoc::StirRandomPool();
  std::optional<std::string> second = GetProfileBinary("Settings", "Stir");
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
}

}  // namespace
}  // namespace qorn
