// The merge's framing: auxiliary data written as a document file and read back, and documents
// read into auxiliary data without touching the open document.
#include "document/aux_document.h"

#include <fcntl.h>

#include <stdexcept>

#include "document/meeting.h"
#include "document/password.h"
#include "document/qorn_doc_test_util.h"
#include "model/model_state.h"
#include "model/sectors.h"

namespace qorn {
namespace {

using test::QornDocTest;
using test::RecordingPrompter;

// Saves documents to temporary files, reads them into a separate data holder through a second
// document, and checks both the holder and the document that did the reading. The usual path is
// SaveCopyToFile, then Load, then Write, then OnOpenDocument on the written file. Several values,
// such as the active region and the next bib number, are process-wide and shared by the documents
// in a test, so the order of the setters and saves decides what a file carries and what a reading
// could disturb. Prompter expectations are queued before the call that asks for them.
class AuxDocumentTest : public QornDocTest {
 protected:
  int Load(CQornDoc& doc, const std::string& path, CAuxDocumentData& data) {
    CFdFile file;
    EXPECT_TRUE(file.Open(path, O_RDONLY));
    return doc.LoadAuxDocument(file, data);
  }
  int Write(CQornDoc& doc, const std::string& path, CAuxDocumentData& data) {
    CFdFile file;
    EXPECT_TRUE(file.Open(path, O_RDWR | O_CREAT | O_TRUNC, 0600));
    int result = doc.WriteAuxDocument(file, data);
    // Close is checked here because the callers open the same path again straight afterwards.
    EXPECT_TRUE(file.Close());
    return result;
  }
};

TEST_F(AuxDocumentTest, AnAuxFileOpensAsADocumentWithTheCurrentPassword) {
  CQornDoc source(&shell_);
  FillDocument(source);
  ASSERT_EQ(source.SaveCopyToFile(Path("copia.man")), 1);

  // Read for a merge, then written back with the document's password.
  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  doc.SetPassword("Unione");
  CAuxDocumentData data;
  ASSERT_EQ(Load(doc, Path("copia.man"), data), 1);
  ASSERT_NE(data.GetDatabase(), nullptr);
  ASSERT_NE(data.GetClubs(), nullptr);
  EXPECT_EQ(data.GetDatabase()->MemberCount(), 12);
  EXPECT_EQ(data.Meeting().Gare().Count(), 3);
  EXPECT_EQ(data.Meeting().GetName(), "Torneo di prova");
  ASSERT_EQ(Write(doc, Path("unione.man"), data), 1);

  CQornDoc reader(&shell_);
  prompter_.ExpectTextPrompt(kPasswordPromptTitle, std::string("Unione")).Masked();
  ASSERT_TRUE(reader.OnOpenDocument(Path("unione.man")));
  EXPECT_EQ(reader.GetPassword(), "Unione");
  // Equal bodies show that the trip through the holder lost nothing, although this file was
  // written under a password and by a different document.
  EXPECT_EQ(PlainBody(reader), PlainBody(source));

  // A selection writes only the chosen competitions.
  data.saveSelection.emplace();
  // The selection holds pointers to competitions of this same holder, so the entry must come from
  // data.Meeting(), not from source. Index 1 is the second of the three, the one with the sigla
  // D1.
  data.saveSelection->insert(data.Meeting().Gare().GetAt(1));
  doc.SetPassword("");
  ASSERT_EQ(Write(doc, Path("scelta.man"), data), 1);
  ASSERT_TRUE(reader.OnOpenDocument(Path("scelta.man")));
  // The reader still held the three competitions of the earlier file, so a count of 1 also shows
  // that a second open replaces what was there.
  ASSERT_EQ(reader.Meeting().Gare().Count(), 1);
  EXPECT_EQ(reader.Meeting().Gare().GetAt(0)->GetSigla(), "D1");
}

TEST_F(AuxDocumentTest, ReadingForAMergeLeavesTheOpenDocumentAsItWas) {
  CQornDoc source(&shell_);
  WriteDatabaseFile(Path("db.tdb"));
  ASSERT_EQ(source.LoadPlayerDatabase(Path("db.tdb"), 5, false), 1);
  source.Meeting().SetName("Regionale");
  SetLiveScoreOptions(kLiveScoreOn);
  SetPublishLogistics(true);
  ASSERT_EQ(source.SaveCopyToFile(Path("regionale.man")), 1);
  source.SetPassword("Chiave");
  ASSERT_EQ(source.SaveCopyToFile(Path("protetto.man")), 1);

  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  doc.SetPassword("Mia");
  // These setters run after both saves, since source and doc share the values. They differ from
  // what was in force at the saves: region 0 against 5, live score 0 against on, logistics false
  // against true. A value leaking out of the file would therefore show.
  SetActiveRegionIndex(0);
  SetLoadedFileVersion(0x40030);
  SetLiveScoreOptions(0);
  SetPublishLogistics(false);
  SelectSectorRules(0);
  SetNextBibNumber(17);
  // Captures by reference, so each call reads the values as they are after the latest load,
  // whether that load succeeded or was refused.
  auto expectUntouched = [&]() {
    EXPECT_EQ(doc.GetPassword(), "Mia");
    EXPECT_EQ(ActiveRegionIndex(), 0);
    EXPECT_EQ(LoadedFileVersion(), 0x40030);
    EXPECT_EQ(GetLiveScoreOptions(), 0u);
    EXPECT_FALSE(GetPublishLogistics());
    EXPECT_EQ(GetSectorRules(), 0);
    EXPECT_EQ(NextBibNumber(), 17);
    EXPECT_EQ(doc.Meeting().GetName(), "");
  };

  CAuxDocumentData plain;
  ASSERT_EQ(Load(doc, Path("regionale.man"), plain), 1);
  expectUntouched();
  EXPECT_EQ(plain.Meeting().GetName(), "Regionale");
  EXPECT_EQ(plain.GetDatabase()->GetRegionIndex(), 5);
  EXPECT_EQ(plain.GetDatabase()->MemberCount(), 4);

  // A protected file asks for its password, which stays the file's own.
  CAuxDocumentData locked;
  prompter_.ExpectTextPrompt(kPasswordPromptTitle, std::string("Chiave")).Masked();
  ASSERT_EQ(Load(doc, Path("protetto.man"), locked), 1);
  expectUntouched();
  EXPECT_EQ(locked.GetDatabase()->MemberCount(), 4);

  // No text is given at the prompt here. The load must then report the wrong password, and the
  // process-wide values must be back even on this failing path.
  CAuxDocumentData refused;
  prompter_.ExpectTextPrompt(kPasswordPromptTitle, std::nullopt).Masked();
  prompter_.ExpectMessage("Errore: password non corretta", MessageKind::Error, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_EQ(Load(doc, Path("protetto.man"), refused), kDocBadPassword);
  expectUntouched();
}

// A reading for a merge that ends by a throw (here the damaged file's message itself) still
// puts back the process-wide values the file's reading set, as does a document's own open.
TEST_F(AuxDocumentTest, AReadingThatThrowsStillPutsTheOpenDocumentsValuesBack) {
  CQornDoc source(&shell_);
  WriteDatabaseFile(Path("db.tdb"));
  ASSERT_EQ(source.LoadPlayerDatabase(Path("db.tdb"), 5, false), 1);
  SetNextBibNumber(40);
  ASSERT_EQ(source.SaveCopyToFile(Path("regionale.man")), 1);
  std::vector<unsigned char> bytes = ReadBytes(Path("regionale.man"));
  bytes.back() ^= 0x80;  // read whole, refused at its check sum
  WriteBytes(Path("danneggiato.man"), bytes);

  // Throws from inside the load, at the moment the error message is shown. Values can then be put
  // back only while the stack unwinds, not by code after the message.
  struct ThrowingPrompter : NullPrompter {
    Answer ShowMessage(const MessageRequest&) override { throw std::runtime_error("finestra"); }
  } thrower;
  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  SetActiveRegionIndex(0);
  SetNextBibNumber(17);
  SetCurrentPrompter(&thrower);
  CAuxDocumentData merged;
  EXPECT_THROW(Load(doc, Path("danneggiato.man"), merged), std::runtime_error);
  EXPECT_EQ(ActiveRegionIndex(), 0);
  EXPECT_EQ(NextBibNumber(), 17);

  CQornDoc opened(&shell_);
  EXPECT_THROW(opened.OnOpenDocument(Path("danneggiato.man")), std::runtime_error);
  // The current prompter points at a local object, so it is replaced before the test ends. No
  // ASSERT stands between the two switches, so this line is reached even when a check fails.
  SetCurrentPrompter(&prompter_);
  EXPECT_EQ(ActiveRegionIndex(), 0);
  EXPECT_EQ(NextBibNumber(), 17);
}

TEST_F(AuxDocumentTest, DamagedFilesGiveNegativeResultsAfterTheirMessage) {
  CQornDoc source(&shell_);
  FillDocument(source);
  ASSERT_EQ(source.SaveCopyToFile(Path("good.man")), 1);
  std::vector<unsigned char> good = ReadBytes(Path("good.man"));
  CQornDoc doc(&shell_);

  std::vector<unsigned char> bytes = good;
  // Flipping one bit changes the byte whatever its value was, while the length stays the same.
  bytes.back() ^= 0x80;
  WriteBytes(Path("crc.man"), bytes);
  CAuxDocumentData a;
  prompter_.ExpectMessage("Errore: fallito controllo ridondanza ciclica, file non conforme",
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(Load(doc, Path("crc.man"), a), kDocBadCrc);
  // Verifying after each case ties a message that never came to the damage that should have caused
  // it.
  prompter_.Verify();

  bytes = good;
  bytes[0] = 'X';
  WriteBytes(Path("tag.man"), bytes);
  CAuxDocumentData b;
  prompter_.ExpectMessage("Errore: formato file archivio non valido", MessageKind::Error,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(Load(doc, Path("tag.man"), b), kDocBadFormat);
  prompter_.Verify();

  bytes = good;
  bytes.resize(good.size() / 2);
  WriteBytes(Path("cut.man"), bytes);
  CAuxDocumentData c;
  {
    RecordingPrompter recorder;
    // Where the cut falls depends on the file's length, so only a negative result and a single
    // error message are asked for, not a particular code or text.
    EXPECT_LT(Load(doc, Path("cut.man"), c), 0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Error);
  }
  // A failed load leaves the holder without a database and without competitions; nothing half read
  // is handed over.
  EXPECT_EQ(c.GetDatabase(), nullptr);
  EXPECT_EQ(c.Meeting().Gare().Count(), 0);
}

TEST_F(AuxDocumentTest, DataWithoutRegistryIsNotWritten) {
  CQornDoc doc(&shell_);
  CAuxDocumentData data;
  data.SetDatabase(std::make_unique<CDataBase>());
  // The refusal is 0, not a negative code. The helper has already created the file by then, and
  // the second write truncates it before filling it.
  EXPECT_EQ(Write(doc, Path("vuoto.man"), data), 0);
  data.SetClubs(std::make_unique<CSocieta>());
  EXPECT_EQ(Write(doc, Path("vuoto.man"), data), 1);
  CQornDoc reader(&shell_);
  ASSERT_TRUE(reader.OnOpenDocument(Path("vuoto.man")));
  EXPECT_EQ(reader.GetDatabase()->MemberCount(), 0);
}

}  // namespace
}  // namespace qorn
