// The choice of the competitions to merge and "Import gare/risultati" from the file question to
// the merged file, on documents made through the program's wiring.
#include "exchange/import_meeting.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/aux_document.h"
#include "document/document_test_util.h"
#include "document/full_simulation.h"
#include "document/meeting.h"
#include "document/password.h"
#include "document/wired_doc_test_util.h"
#include "engines/grouped_matches.h"
#include "exchange/merge_selection.h"
#include "foundation/log_levels.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/my_file.h"
#include "model/tournament.h"
#include "platform/regular_file.h"
#include "support/not_a_file.h"

namespace qorn {
namespace {

constexpr const char* kMergeCmdFilter = "File manifestazione (*.man)|*.man||";

class MergeCmdTest : public test::WiredDocTest {
 protected:
  MergeCmdTest() : WiredDocTest("mergecmd.tdb", 30, "Regionale di prova") {}

  CGara* Singles(const char* sigla, int firstPlayer, bool draw) {
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetFormula(kFormulaSingleGroup, 0, 0);
    for (int i = firstPlayer; i < firstPlayer + 5; ++i) {
      EXPECT_EQ(gara->AddEntry(doc_->GetDatabase()->MemberAt(i), -1.0), 1);
    }
    if (draw) {
      EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
      EXPECT_GE(gara->GetTournament()->StepForward(), 0);
    }
    return gara;
  }
  int Load(const std::string& path, CAuxDocumentData& data) {
    CFdFile file;
    EXPECT_TRUE(file.Open(path, O_RDONLY));
    return doc_->LoadAuxDocument(file, data);
  }
  void Write(const std::string& path, CAuxDocumentData& data) {
    CFdFile file;
    ASSERT_TRUE(file.Open(path, O_RDWR | O_CREAT | O_TRUNC, 0600));
    ASSERT_EQ(doc_->WriteAuxDocument(file, data), 1);
    ASSERT_TRUE(file.Close());
  }
  static CGara* Find(const CGare& gare, const std::string& sigla) {
    for (CGara* g : gare.GetAll()) {
      if (g->GetSigla() == sigla) return g;
    }
    return nullptr;
  }
  // The open meeting with "GU" and "GD" drawn; "other.man" is the same meeting in which "GD" was
  // played to the end on the other computer; "GU" is then played here.
  void MakeTwoComputers() {
    Singles("GU", 0, true);
    Singles("GD", 5, true);
    ASSERT_EQ(doc_->SaveCopyToFile(Path("base.man")), 1);
    CAuxDocumentData other;
    ASSERT_EQ(Load(Path("base.man"), other), 1);
    ASSERT_EQ(SimulateGaraToEnd(*Find(other.Meeting().Gare(), "GD")), 1);
    Write(Path("other.man"), other);
    ASSERT_EQ(SimulateGaraToEnd(*Find(doc_->Meeting().Gare(), "GU")), 1);
  }
  // A chooser that confirms the proposed set and remembers the rows it was shown.
  CompetitionChooser Confirming() {
    return [this](CSelectiveMergeRules& rules, std::vector<CGara*>& chosen) {
      shown_ = rules.Rows();
      return rules.Confirm(chosen);
    };
  }

  std::vector<CSelectiveMergeRow> shown_;
};

TEST_F(MergeCmdTest, TheProposedSetFollowsCodeIdAndPhaseState) {
  Singles("CO", 0, true);    // concluded here, drawn there
  Singles("AP", 5, true);    // drawn on both sides, open here
  Singles("IS", 10, false);  // still taking entries on both sides
  Singles("SD", 15, false);  // not drawn here, drawn there
  Singles("ID", 20, false);  // same code, another competition there
  ASSERT_EQ(doc_->SaveCopyToFile(Path("base.man")), 1);
  CAuxDocumentData dst, src;
  ASSERT_EQ(Load(Path("base.man"), dst), 1);
  ASSERT_EQ(Load(Path("base.man"), src), 1);
  ASSERT_EQ(SimulateGaraToEnd(*Find(dst.Meeting().Gare(), "CO")), 1);
  CGara* sd = Find(src.Meeting().Gare(), "SD");
  ASSERT_EQ(sd->CreateTournament(), 1);
  Find(src.Meeting().Gare(), "ID")->SetId(9999);
  CGara* fresh = test::AddGara(src.Meeting(), "SMN", "NU");

  struct Case {
    const char* sigla;
    bool proposed;
  } cases[] = {{"CO", false}, {"AP", true},  {"IS", false},
               {"SD", true},  {"ID", false}, {"NU", true}};
  CSelectiveMergeRules rules;
  rules.SetUp(src.Meeting().Gare(), dst.Meeting().Gare());
  ASSERT_EQ(rules.Rows().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].sigla);
    EXPECT_EQ(rules.Rows()[i].sigla, cases[i].sigla);
    EXPECT_EQ(rules.Rows()[i].checked, cases[i].proposed);
  }
  EXPECT_EQ(rules.Rows()[2].status, "fase iscrizioni");
  EXPECT_EQ(rules.Rows()[5].gara, fresh);

  // The user may still check the concluded one; the chosen list keeps the list order.
  rules.SetChecked(0, true);
  std::vector<CGara*> chosen;
  ASSERT_TRUE(rules.Confirm(chosen));
  ASSERT_EQ(chosen.size(), 4u);
  EXPECT_EQ(chosen[0]->GetSigla(), "CO");
  EXPECT_EQ(chosen[3], fresh);

  // Nothing checked: the message, and the choice stays open.
  for (size_t i = 0; i < rules.Rows().size(); ++i) rules.SetChecked(i, false);
  prompter_.ExpectMessage("Nessuna gara selezionata", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(rules.Confirm(chosen));
  EXPECT_TRUE(rules.CanConfirm());

  CSelectiveMergeRules empty;
  CGare none;
  empty.SetUp(none, dst.Meeting().Gare());
  EXPECT_TRUE(empty.Rows().empty());
  EXPECT_FALSE(empty.CanConfirm());
}

TEST_F(MergeCmdTest, BothComputersResultsReachTheMergedFileUnderTheOpenPassword) {
  MakeTwoComputers();
  doc_->SetPassword("segreta");
  const std::string merged = Path("unione.man");
  prompter_.ExpectOpenFile(kMergeCmdFilter, Path("other.man"));
  // The copy of the open meeting is protected by its password.
  prompter_.ExpectTextPrompt(kPasswordPromptTitle, std::string("segreta")).Masked();
  prompter_.ExpectSaveFile(kMergeCmdFilter, merged).WithInitialName("-merged");
  prompter_.ExpectMessage("File salvato correttamente. Caricarlo ora?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::Yes);
  const CImportMeetingOutcome outcome = RunImportMeeting(*doc_, 3, Confirming());
  prompter_.Verify();
  EXPECT_TRUE(outcome.saved);
  EXPECT_TRUE(outcome.openNow);
  EXPECT_EQ(outcome.mergedPath, merged);
  // Only the competition played there was proposed.
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_FALSE(shown_[0].checked);
  EXPECT_TRUE(shown_[1].checked);
  EXPECT_EQ(shown_[1].status, "terminata");

  // The open document was only read.
  EXPECT_FALSE(Find(doc_->Meeting().Gare(), "GD")->IsConcluded());
  EXPECT_EQ(doc_->GetPassword(), "segreta");
  EXPECT_FALSE(std::filesystem::exists(CQornDoc::GetDataPath(1, "tmpfile.man")));
  const std::string log = ReadText(CQornDoc::GetDataPath(2, "lastimport.log"));
  EXPECT_NE(log.find("Inizio logging import gare"), std::string::npos);
  EXPECT_NE(log.find("scrittura dati completata correttamente"), std::string::npos);

  // Created as any saved meeting: as the umask says.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(merged.c_str(), &st), 0);
  EXPECT_EQ(static_cast<int>(st.st_mode & 07777), 0666 & ~static_cast<int>(mask));

  CQornDoc reader(&shell_);
  prompter_.ExpectTextPrompt(kPasswordPromptTitle, std::string("segreta")).Masked();
  ASSERT_TRUE(reader.OnOpenDocument(merged));
  EXPECT_TRUE(Find(reader.Meeting().Gare(), "GU")->IsConcluded());
  EXPECT_TRUE(Find(reader.Meeting().Gare(), "GD")->IsConcluded());
  EXPECT_EQ(reader.GetPassword(), "segreta");
}

// "Import gare/risultati" of a name that is not a regular file: refused, naming it, without
// waiting (a FIFO), and nothing changes.
TEST_F(MergeCmdTest, ANameThatIsNotAFileIsRefusedWithoutWaiting) {
  Singles("GU", 0, true);
  doc_->SetModifiedFlag(false);
  for (const test::NotAFile& name : test::MakeNamesThatAreNotFiles(Path("nomi"))) {
    SCOPED_TRACE(name.kind);
    prompter_.ExpectOpenFile(kMergeCmdFilter, name.path);
    prompter_.ExpectMessage(CannotOpenFileText(name.path, name.reason), MessageKind::Plain,
                            MessageButtons::Ok, Answer::Ok);
    prompter_.ExpectMessage("Si desidera visualizzare file di log?", MessageKind::Question,
                            MessageButtons::YesNo, Answer::No);
    CImportMeetingOutcome outcome;
    EXPECT_TRUE(test::ReturnsWithoutAWriter(
        test::FifoOf(Path("nomi")), [&] { outcome = RunImportMeeting(*doc_, 0, Confirming()); }));
    prompter_.Verify();
    EXPECT_FALSE(outcome.saved);
    EXPECT_TRUE(shown_.empty());
    EXPECT_FALSE(doc_->IsModified());
    EXPECT_EQ(doc_->Meeting().Gare().Count(), 1);
  }
}

TEST_F(MergeCmdTest, ADamagedSourceChangesNothingAndOffersTheLog) {
  MakeTwoComputers();
  std::vector<unsigned char> bytes = ReadBytes(Path("other.man"));
  ASSERT_GT(bytes.size(), 16u);
  bytes.back() ^= 0x5a;  // the CRC trailer no longer matches
  WriteBytes(Path("other.man"), bytes);
  prompter_.ExpectOpenFile(kMergeCmdFilter, Path("other.man"));
  prompter_.ExpectMessage(kDocCrcFailedText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  prompter_.ExpectMessage("Si desidera visualizzare file di log?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::No);
  const CImportMeetingOutcome outcome = RunImportMeeting(*doc_, 0, Confirming());
  prompter_.Verify();
  EXPECT_FALSE(outcome.saved);
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(doc_->Meeting().Gare().Count(), 2);
  EXPECT_TRUE(Find(doc_->Meeting().Gare(), "GU")->IsConcluded());
  EXPECT_FALSE(Find(doc_->Meeting().Gare(), "GD")->IsConcluded());
  // Level 0 keeps only the failures.
  const std::string log = ReadText(CQornDoc::GetDataPath(2, "lastimport.log"));
  EXPECT_NE(log.find("fallito caricamento file"), std::string::npos);
  EXPECT_EQ(log.find("Inizio logging"), std::string::npos);
}

// A file whose drawn singles competition is typed as a team competition, under a code new to the
// open meeting (two bytes of a saved file: its type and its code): the import refuses the file
// as damaged, where the copy of its draw used to throw out of the command; the open meeting stays
// as it was.
TEST_F(MergeCmdTest, AFileWhoseEntriesDoNotFitTheirTypeIsRefusedAndChangesNothing) {
  Singles("S1", 0, true);
  ASSERT_EQ(SimulateGaraToEnd(*Find(doc_->Meeting().Gare(), "S1")), 1);
  ASSERT_EQ(doc_->SaveCopyToFile(Path("base.man")), 1);
  CAuxDocumentData other;
  ASSERT_EQ(Load(Path("base.man"), other), 1);
  CGara* retyped = Find(other.Meeting().Gare(), "S1");
  retyped->SetTypeId(test::TypeIdOf("TFU"));
  retyped->SetSigla("S\xFF");
  Write(Path("other.man"), other);
  doc_->SetModifiedFlag(false);

  prompter_.ExpectOpenFile(kMergeCmdFilter, Path("other.man"));
  prompter_.ExpectMessage(kDocCorruptText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  prompter_.ExpectMessage("Si desidera visualizzare file di log?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::No);
  // At the level that keeps the errors: the log names the competition and the entry.
  const CImportMeetingOutcome outcome = RunImportMeeting(*doc_, kLogError, Confirming());
  prompter_.Verify();
  EXPECT_FALSE(outcome.saved);
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(doc_->IsModified());
  ASSERT_EQ(doc_->Meeting().Gare().Count(), 1);
  EXPECT_TRUE(Find(doc_->Meeting().Gare(), "S1")->IsConcluded());
  const std::string log = ReadText(CQornDoc::GetDataPath(2, "lastimport.log"));
  EXPECT_NE(log.find("non e' del tipo della gara"), std::string::npos) << log;
  EXPECT_NE(log.find("fallito caricamento file"), std::string::npos) << log;
}

TEST_F(MergeCmdTest, CancellingTheChoiceFailsTheImport) {
  MakeTwoComputers();
  prompter_.ExpectOpenFile(kMergeCmdFilter, Path("other.man"));
  prompter_.ExpectMessage("Import dati fallito", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  prompter_.ExpectMessage("Si desidera visualizzare file di log?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::No);
  const CImportMeetingOutcome outcome =
      RunImportMeeting(*doc_, 0, [](CSelectiveMergeRules&, std::vector<CGara*>&) { return false; });
  EXPECT_FALSE(outcome.saved);
  EXPECT_FALSE(std::filesystem::exists(CQornDoc::GetDataPath(1, "tmpfile.man")));
  const std::string log = ReadText(CQornDoc::GetDataPath(2, "lastimport.log"));
  EXPECT_NE(log.find("selezione gare da importare interrotta su richiesta dell'utente"),
            std::string::npos);
}

TEST_F(MergeCmdTest, AConflictingResultFailsTheImportAndTheLogSaysWhyAndWhere) {
  // The same match of "GU" was given different results on the two computers.
  Singles("GU", 0, true);
  ASSERT_EQ(doc_->SaveCopyToFile(Path("base.man")), 1);
  CAuxDocumentData other;
  ASSERT_EQ(Load(Path("base.man"), other), 1);
  CTMatch* there = Find(other.Meeting().Gare(), "GU")->GetTournament()->GetGroup(0)->GetMatch(0);
  ASSERT_TRUE(there->ApplySetScoresText("11-5, 11-5, 11-5", true));
  Write(Path("other.man"), other);
  CTMatch* here = Find(doc_->Meeting().Gare(), "GU")->GetTournament()->GetGroup(0)->GetMatch(0);
  ASSERT_TRUE(here->ApplySetScoresText("5-11, 5-11, 5-11", true));

  const std::string logPath = CQornDoc::GetDataPath(2, "lastimport.log");
  prompter_.ExpectOpenFile(kMergeCmdFilter, Path("other.man"));
  prompter_.ExpectMessage("Import dati fallito", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  prompter_.ExpectMessage("Si desidera visualizzare file di log?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::Yes);
  // No application shows text files on this machine: the person is told where the log is.
  prompter_.ExpectOpen(logPath, false);
  prompter_.ExpectMessage(StringFormat(kImportLogNotShownFormat, logPath.c_str()),
                          MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
  // At the default level (0), where the log keeps only the failures.
  const CImportMeetingOutcome outcome = RunImportMeeting(*doc_, 0, Confirming());
  prompter_.Verify();
  EXPECT_FALSE(outcome.saved);
  EXPECT_FALSE(doc_->IsModified());
  const std::string log = ReadText(logPath);
  EXPECT_EQ(log.find("inizio fusione gara"), std::string::npos) << log;
  // Why, then where: the competition and the match as each computer has it, named once although
  // every step that the failure ends records it again.
  const size_t why = log.find("Motivo: risultati differenti (codice: -13)");
  ASSERT_NE(why, std::string::npos) << log;
  const size_t gara = log.find("gara: Gara GU [GU]", why);
  ASSERT_NE(gara, std::string::npos) << log;
  const std::string number = here->GetNumberText();
  const std::string sides = here->GetParticipant(0)->GetFullDisplayName();
  const size_t open = log.find("incontro nella manifestazione aperta: " + number, gara);
  ASSERT_NE(open, std::string::npos) << log;
  const std::string openLine = log.substr(open, log.find('\n', open) - open);
  EXPECT_NE(openLine.find(sides), std::string::npos) << openLine;
  EXPECT_NE(openLine.find("0-3"), std::string::npos) << openLine;
  const size_t imported = log.find("incontro nel file importato: " + number, open);
  ASSERT_NE(imported, std::string::npos) << log;
  const std::string importedLine = log.substr(imported, log.find('\n', imported) - imported);
  EXPECT_NE(importedLine.find(sides), std::string::npos) << importedLine;
  EXPECT_NE(importedLine.find("3-0"), std::string::npos) << importedLine;
  EXPECT_EQ(log.find("gara: Gara GU", gara + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("incontro nella manifestazione aperta", open + 1), std::string::npos) << log;
  EXPECT_NE(log.find("fusione girone unico fallita"), std::string::npos) << log;
  EXPECT_NE(log.find("fusione dati fallita, codice: 0"), std::string::npos) << log;
}

TEST(MergeCmdName, TheSuggestionKeepsNameAndExtension) {
  EXPECT_EQ(MergedFileSuggestion("/a/open2024.man"), "open2024-merged.man");
  EXPECT_EQ(MergedFileSuggestion(""), "-merged");
}

}  // namespace
}  // namespace qorn
