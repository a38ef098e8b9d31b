// The document file: the header byte for byte, the load codes and their messages, the password
// prompt, damaged and truncated files, the old format, and whole meetings saved and read back.
#include <cryptopp/default.h>
#include <cryptopp/filters.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>
#include <cryptopp/zinflate.h>
#include <zlib.h>

#include <array>
#include <cstring>

#include "document/aux_document.h"
#include "document/document_test_util.h"
#include "document/password.h"
#include "document/qorn_doc_test_util.h"
#include "foundation/crc32.h"
#include "foundation/prng.h"
#include "foundation/sha.h"
#include "model/member.h"
#include "model/member_record.h"
#include "model/member_ref.h"
#include "model/model_state.h"

namespace qorn {
namespace {

using test::FakeShell;
using test::QornDocTest;
using test::RecordingPrompter;

using test::Int32At;
using test::PutInt32At;

// The key of a file's payload: derived from the password and the header's digest.
std::array<unsigned char, 24> PayloadPassphrase(const std::vector<unsigned char>& file,
                                                const std::string& password) {
  std::array<unsigned char, 24> passphrase{};
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256>().DeriveKey(
      passphrase.data(), passphrase.size(), 0,
      reinterpret_cast<const CryptoPP::byte*>(password.data()), password.size(),
      file.data() + kDocumentDigestOffset, 20, 200);
  return passphrase;
}

// The plain body of a file, deciphered and inflated without the document's code.
std::vector<unsigned char> DecipherPayload(const std::vector<unsigned char>& file,
                                           const std::string& password) {
  const std::array<unsigned char, 24> passphrase = PayloadPassphrase(file, password);
  std::string plain;
  size_t length = static_cast<size_t>(Int32At(file, kDocumentLengthOffset));
  CryptoPP::StringSource source(
      file.data() + kDocumentHeaderSize, length, true,
      new CryptoPP::LegacyDecryptor(passphrase.data(), passphrase.size(),
                                    new CryptoPP::Inflator(new CryptoPP::StringSink(plain))));
  return std::vector<unsigned char>(plain.begin(), plain.end());
}

// What the cipher library says of a file without a password cut to its first `length` bytes,
// deciphering what is left of the payload (nothing inflated): its own text, or nothing where it
// reads the cut payload through.
std::string CipherRefusal(const std::vector<unsigned char>& file, size_t length) {
  const std::array<unsigned char, 24> passphrase = PayloadPassphrase(file, "");
  try {
    std::string plain;
    CryptoPP::StringSource source(
        file.data() + kDocumentHeaderSize, length - kDocumentHeaderSize, true,
        new CryptoPP::LegacyDecryptor(passphrase.data(), passphrase.size(),
                                      new CryptoPP::StringSink(plain)));
  } catch (const CryptoPP::Exception& e) {
    return e.what();
  }
  return {};
}

class DocumentFileTest : public QornDocTest {
 protected:
  // A document with an empty database and registry.
  std::unique_ptr<CQornDoc> EmptyDocument() {
    auto doc = std::make_unique<CQornDoc>(&shell_);
    doc->CreateEmptyDatabase();
    return doc;
  }
  std::unique_ptr<CQornDoc> FilledDocument() {
    auto doc = std::make_unique<CQornDoc>(&shell_);
    FillDocument(*doc);
    return doc;
  }
  // A document whose meeting carries a name, to see whether a failed load changed it.
  std::unique_ptr<CQornDoc> MarkedDocument() {
    auto doc = EmptyDocument();
    doc->Meeting().SetName("Aperto");
    doc->SetPassword("vecchia");
    return doc;
  }
  void ExpectUnchanged(const CQornDoc& doc) {
    EXPECT_EQ(doc.Meeting().GetName(), "Aperto");
    EXPECT_EQ(doc.GetPassword(), "vecchia");
    EXPECT_TRUE(doc.GetPathName().empty());
  }
  void ExpectError(const std::string& text) {
    prompter_.ExpectMessage(text, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  }
  void ExpectPasswordPrompt(std::optional<std::string> answer) {
    prompter_.ExpectTextPrompt(kPasswordPromptTitle, std::move(answer))
        .Masked()
        .WithLabel(kPasswordPromptText);
  }
};

// ---- The header ----

TEST_F(DocumentFileTest, HeaderIsWrittenByteForByte) {
  for (const std::string password : {"", "Segreto!"}) {
    SCOPED_TRACE(password);
    auto doc = EmptyDocument();
    doc->Meeting().SetName("Prova");
    doc->SetPassword(password);
    const std::string path = Path("header.man");
    CPRNG::GetInstance()->Seed("header", 6);
    ASSERT_EQ(doc->SaveCopyToFile(path), 1);
    CPRNG::GetInstance()->Seed("header", 6);
    unsigned char random[64];
    CPRNG::GetInstance()->FillBytes(reinterpret_cast<char*>(random), 64);

    std::vector<unsigned char> file = ReadBytes(path);
    ASSERT_GT(file.size(), 123u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 16), "QORN_MG_KVZ58113");
    EXPECT_EQ(Int32At(file, 16), 0x40034);
    EXPECT_EQ(file[20], 0);
    EXPECT_EQ(file[21], 0);
    EXPECT_EQ(Int32At(file, 22), 0x0102050D);
    EXPECT_EQ(Int32At(file, 26), 0x0102042D);
    EXPECT_EQ(Int32At(file, 30), static_cast<int32_t>(file.size() - 119 - 4));
    EXPECT_EQ(file[34], password.empty() ? 0 : 1);
    EXPECT_EQ(std::memcmp(file.data() + 35, random, 64), 0);
    unsigned char digest[20];
    Sha1Context sha;
    Sha1Init(&sha);
    Sha1Update(&sha, random, 64);
    if (!password.empty())
      Sha1Update(&sha, password.data(), static_cast<unsigned>(password.size()));
    Sha1Final(digest, &sha);
    EXPECT_EQ(std::memcmp(file.data() + 99, digest, 20), 0);

    // The payload is the body, deflated and enciphered with the key derived from the password
    // and the digest; the trailer is the CRC-32 of the plain body.
    std::vector<unsigned char> body = DecipherPayload(file, password);
    EXPECT_EQ(body, PlainBody(*doc));
    EXPECT_EQ(static_cast<uint32_t>(Int32At(file, file.size() - 4)),
              Crc32(body.data(), static_cast<int>(body.size())));
    ASSERT_GT(body.size(), 20u);
    EXPECT_EQ(Int32At(body, 0), 0x0102050D);
    EXPECT_EQ(Int32At(body, 4), 0);
    EXPECT_EQ(Int32At(body, 8), 0x10002);
    EXPECT_EQ(std::string(body.begin() + 12, body.begin() + 16), "SCHD");
    EXPECT_EQ(std::string(body.end() - 6, body.end()), std::string("\0\0ENDP", 6));
  }
}

TEST_F(DocumentFileTest, TwoSavesOfTheSameMeetingDifferAndBothLoad) {
  auto doc = FilledDocument();
  ASSERT_EQ(doc->SaveCopyToFile(Path("a.man")), 1);
  ASSERT_EQ(doc->SaveCopyToFile(Path("b.man")), 1);
  std::vector<unsigned char> a = ReadBytes(Path("a.man"));
  std::vector<unsigned char> b = ReadBytes(Path("b.man"));
  ASSERT_EQ(a.size() > 119 && b.size() > 119, true);
  EXPECT_NE(std::vector<unsigned char>(a.begin() + 35, a.begin() + 99),
            std::vector<unsigned char>(b.begin() + 35, b.begin() + 99));
  EXPECT_NE(a, b);
  const std::vector<unsigned char> body = PlainBody(*doc);
  for (const char* name : {"a.man", "b.man"}) {
    CQornDoc reader(&shell_);
    ASSERT_TRUE(reader.OnOpenDocument(Path(name))) << name;
    EXPECT_EQ(PlainBody(reader), body);
  }
}

TEST_F(DocumentFileTest, ALargeDatabaseLoadsFieldForField) {
  // Enough players that their records run across many pieces of the stream's output.
  WriteDatabaseFile(Path("large.tdb"), 3000);
  auto doc = std::make_unique<CQornDoc>(&shell_);
  ASSERT_EQ(doc->LoadPlayerDatabase(Path("large.tdb"), 0, false), 1);
  FillDocument(*doc);
  ASSERT_EQ(doc->SaveCopyToFile(Path("large.man")), 1);
  const int live = LivePersonCount();
  {
    CQornDoc reader(&shell_);
    ASSERT_TRUE(reader.OnOpenDocument(Path("large.man")));
    ASSERT_EQ(reader.GetDatabase()->MemberCount(), 3000);
    EXPECT_EQ(PlainBody(reader), PlainBody(*doc));
    // The database's players and the meeting's pairs and teams.
    EXPECT_EQ(LivePersonCount(), live + 3000 + 4);
  }
  EXPECT_EQ(LivePersonCount(), live);
}

// ---- Load codes ----

TEST_F(DocumentFileTest, HeaderCodesGiveTheirMessagesAndLeaveTheDocument) {
  auto source = EmptyDocument();
  ASSERT_EQ(source->SaveCopyToFile(Path("good.man")), 1);
  const std::vector<unsigned char> good = ReadBytes(Path("good.man"));

  struct Case {
    const char* what;
    void (*edit)(std::vector<unsigned char>&);
    int code;
  };
  const Case cases[] = {
      {"tag", [](std::vector<unsigned char>& f) { f[3] = 'X'; }, kDocBadFormat},
      {"empty file", [](std::vector<unsigned char>& f) { f.clear(); }, kDocBadFormat},
      {"family", [](std::vector<unsigned char>& f) { PutInt32At(f, 16, 0x50034); }, kDocBadVersion},
      {"reader", [](std::vector<unsigned char>& f) { PutInt32At(f, 26, 0x0102050E); },
       kDocBadVersion},
      {"length 0", [](std::vector<unsigned char>& f) { PutInt32At(f, 30, 0); }, kDocUnfinishedSave},
      {"old and short",
       [](std::vector<unsigned char>& f) {
         PutInt32At(f, 16, 0x40001);
         f.resize(24);
       },
       kDocBadFormat},
      {"cut header", [](std::vector<unsigned char>& f) { f.resize(60); }, kDocBadFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = good;
    c.edit(bytes);
    WriteBytes(Path("bad.man"), bytes);
    auto doc = MarkedDocument();
    SetLoadedFileVersion(0x40020);
    SetSilentNewDocument(false);
    SetActiveRegionIndex(4);
    shell_.splashCloses = 0;
    ExpectError(DocumentLoadMessage(c.code));
    EXPECT_FALSE(doc->OnOpenDocument(Path("bad.man")));
    prompter_.Verify();
    ExpectUnchanged(*doc);
    EXPECT_EQ(LoadedFileVersion(), 0x40020);
    EXPECT_FALSE(IsSilentNewDocument());
    EXPECT_EQ(ActiveRegionIndex(), 4);
    EXPECT_EQ(shell_.splashCloses, 1);
  }
  EXPECT_STREQ(DocumentLoadMessage(kDocBadPassword), "Errore: password non corretta");
  EXPECT_STREQ(DocumentLoadMessage(kDocStoppedByUser),
               "Errore: operazione interrotta su richiesta dell'utente");
  EXPECT_STREQ(DocumentLoadMessage(99), "Errore: apertura dell'archivio fallita");

  // A file that is not there.
  auto doc = MarkedDocument();
  ExpectError("Errore: apertura dell'archivio fallita\n\"" + Path("manca.man") +
              "\": il file o la cartella non esiste");
  EXPECT_FALSE(doc->OnOpenDocument(Path("manca.man")));
  ExpectUnchanged(*doc);
}

TEST_F(DocumentFileTest, ANewerFormatAsksWhetherToStop) {
  auto source = FilledDocument();
  ASSERT_EQ(source->SaveCopyToFile(Path("newer.man")), 1);
  std::vector<unsigned char> bytes = ReadBytes(Path("newer.man"));
  PutInt32At(bytes, 16, 0x40035);
  WriteBytes(Path("newer.man"), bytes);
  const std::string question =
      "Il formato dell'archivio che si sta caricando e' stato creato con una versione piu' "
      "recente di questo programma.\nNon ci sono garanzie che il file possa essere letto "
      "correttamente e anche nel caso i dati vengano caricati e' possibile che si verifichino "
      "degli errori, crash del programma e altre anomalie la cui conseguenza e' difficile da "
      "prevedere.\n\nSi consiglia pertanto di aggiornare il programma all'ultima versione "
      "disponibile prima di utilizzare i dati contenuti di questa manifestazione.\n\nSi desidera "
      "alla luce di cio' interrompere il caricamento dei dati ?";

  auto doc = MarkedDocument();
  prompter_.ExpectMessage(question, MessageKind::Plain, MessageButtons::YesNo, Answer::Yes);
  ExpectError("Errore: operazione interrotta su richiesta dell'utente");
  EXPECT_FALSE(doc->OnOpenDocument(Path("newer.man")));
  ExpectUnchanged(*doc);

  prompter_.ExpectMessage(question, MessageKind::Plain, MessageButtons::YesNo, Answer::No);
  EXPECT_TRUE(doc->OnOpenDocument(Path("newer.man")));
  EXPECT_EQ(LoadedFileVersion(), 0x40035);
  EXPECT_EQ(PlainBody(*doc), PlainBody(*source));
}

TEST_F(DocumentFileTest, PasswordPromptAllowsThreeTries) {
  auto source = FilledDocument();
  source->SetPassword("Giusta");
  ASSERT_EQ(source->SaveCopyToFile(Path("p.man")), 1);
  const char* retry = "Password non corretta, riprovare ?";

  // Three wrong passwords.
  auto doc = MarkedDocument();
  ExpectPasswordPrompt("a");
  prompter_.ExpectMessage(retry, MessageKind::Plain, MessageButtons::YesNo, Answer::Yes);
  ExpectPasswordPrompt("giusta");
  prompter_.ExpectMessage(retry, MessageKind::Plain, MessageButtons::YesNo, Answer::Yes);
  ExpectPasswordPrompt("Giusta ");
  ExpectError("Errore: password non corretta");
  EXPECT_FALSE(doc->OnOpenDocument(Path("p.man")));
  prompter_.Verify();
  ExpectUnchanged(*doc);

  // Cancel, and No to trying again.
  ExpectPasswordPrompt(std::nullopt);
  ExpectError("Errore: password non corretta");
  EXPECT_FALSE(doc->OnOpenDocument(Path("p.man")));
  ExpectPasswordPrompt("x");
  prompter_.ExpectMessage(retry, MessageKind::Plain, MessageButtons::YesNo, Answer::No);
  ExpectError("Errore: password non corretta");
  EXPECT_FALSE(doc->OnOpenDocument(Path("p.man")));
  prompter_.Verify();
  ExpectUnchanged(*doc);

  // Right on the third try: the document takes the password.
  ExpectPasswordPrompt("b");
  prompter_.ExpectMessage(retry, MessageKind::Plain, MessageButtons::YesNo, Answer::Yes);
  ExpectPasswordPrompt("c");
  prompter_.ExpectMessage(retry, MessageKind::Plain, MessageButtons::YesNo, Answer::Yes);
  ExpectPasswordPrompt("Giusta");
  EXPECT_TRUE(doc->OnOpenDocument(Path("p.man")));
  EXPECT_EQ(doc->GetPassword(), "Giusta");
  EXPECT_EQ(PlainBody(*doc), PlainBody(*source));

  // A file without a password clears it.
  source->SetPassword("");
  ASSERT_EQ(source->SaveCopyToFile(Path("q.man")), 1);
  EXPECT_TRUE(doc->OnOpenDocument(Path("q.man")));
  EXPECT_EQ(doc->GetPassword(), "");
}

TEST_F(DocumentFileTest, PasswordDigestAndPreferencePage) {
  unsigned char random[64];
  for (int i = 0; i < 64; ++i) random[i] = static_cast<unsigned char>(i * 7);
  unsigned char digest[20];
  ComputePasswordDigest(random, "abc", digest);
  EXPECT_TRUE(CQornDoc::CheckPassword(random, digest, "abc"));
  EXPECT_FALSE(CQornDoc::CheckPassword(random, digest, "abd"));
  EXPECT_FALSE(CQornDoc::CheckPassword(random, digest, ""));
  ComputePasswordDigest(random, "", digest);
  EXPECT_TRUE(CQornDoc::CheckPassword(random, digest, ""));

  CPasswordBox off("", false);
  EXPECT_FALSE(off.Protect());
  EXPECT_FALSE(off.EditsEnabled());
  EXPECT_EQ(off.Confirmation(), "");
  CPasswordBox on("segreto", true);
  EXPECT_TRUE(on.Protect());
  EXPECT_TRUE(on.EditsEnabled());
  EXPECT_EQ(on.Confirmation(), "segreto");
  EXPECT_TRUE(on.SaveBackup());
  std::string message;
  EXPECT_TRUE(on.Apply(&message));
  on.SetConfirmation("segretO");
  EXPECT_FALSE(on.Apply(&message));
  EXPECT_EQ(message, "Le password digitate non corrispondono");
  on.SetPassword("");
  on.SetConfirmation("");
  EXPECT_FALSE(on.Apply(&message));
  EXPECT_EQ(message, "La password non può essere una stringa vuota");
  on.SetPassword("x");
  on.SetConfirmation("y");
  on.SetProtect(false);
  EXPECT_EQ(on.Password(), "");
  EXPECT_EQ(on.Confirmation(), "");
  EXPECT_TRUE(on.Apply(&message));
  on.SetProtect(true);
  on.SetPassword(std::string(300, 'a'));
  EXPECT_EQ(on.Password().size(), 256u);
  EXPECT_EQ(std::string(CPasswordBox::kCipherNote).find("168"), std::string::npos);
}

// ---- Damaged files ----

TEST_F(DocumentFileTest, DamagedPayloadTrailerAndTruncationGiveTheCorruptFileMessages) {
  auto source = FilledDocument();
  ASSERT_EQ(source->SaveCopyToFile(Path("good.man")), 1);
  const std::vector<unsigned char> good = ReadBytes(Path("good.man"));

  // The trailer: the CRC message, then the corrupt-archive message.
  {
    std::vector<unsigned char> bytes = good;
    bytes.back() ^= 0x01;
    WriteBytes(Path("bad.man"), bytes);
    auto doc = MarkedDocument();
    ExpectError("Errore: fallito controllo ridondanza ciclica, file non conforme");
    ExpectError("Errore: dati non conformi / archivio corrotto");
    EXPECT_FALSE(doc->OnOpenDocument(Path("bad.man")));
    prompter_.Verify();
    ExpectUnchanged(*doc);
  }
  // A payload byte, the end of the payload, a cut inside the payload: one error message each,
  // the cipher library's text or the program's.
  const size_t payloadEnd = good.size() - 4;
  for (size_t cut : {size_t{200}, payloadEnd - 1, payloadEnd / 2 + 60}) {
    for (int mode = 0; mode < 2; ++mode) {
      SCOPED_TRACE(testing::Message() << "at " << cut << (mode ? " cut" : " flip"));
      std::vector<unsigned char> bytes = good;
      if (mode == 0) {
        bytes[cut] ^= 0x20;
      } else {
        bytes.resize(cut);
      }
      WriteBytes(Path("bad.man"), bytes);
      auto doc = MarkedDocument();
      RecordingPrompter recorder;
      EXPECT_FALSE(doc->OnOpenDocument(Path("bad.man")));
      ASSERT_GE(recorder.messages.size(), 1u);
      ASSERT_LE(recorder.messages.size(), 2u);
      for (const MessageRequest& m : recorder.messages) EXPECT_EQ(m.kind, MessageKind::Error);
      EXPECT_EQ(recorder.messages.back().text.empty(), false);
      ExpectUnchanged(*doc);
    }
  }
  // Cut within the trailer.
  std::vector<unsigned char> bytes = good;
  bytes.resize(good.size() - 2);
  WriteBytes(Path("bad.man"), bytes);
  auto doc = MarkedDocument();
  ExpectError("Errore: fallito controllo ridondanza ciclica, file non conforme");
  ExpectError("Errore: dati non conformi / archivio corrotto");
  EXPECT_FALSE(doc->OnOpenDocument(Path("bad.man")));
  ExpectUnchanged(*doc);
}

// A file cut short, where the cipher library stops reading it: the person reads in Italian that
// the file is damaged or incomplete, the library's own text after it for support; the open
// meeting stays as it was, and the merge's reading of the file says the same.
TEST_F(DocumentFileTest, ACutFileSaysInItalianThatItIsDamagedOrIncomplete) {
  auto source = FilledDocument();
  ASSERT_EQ(source->SaveCopyToFile(Path("good.man")), 1);
  const std::vector<unsigned char> good = ReadBytes(Path("good.man"));
  const size_t payload = good.size() - kDocumentHeaderSize - 4;
  ASSERT_GT(payload, 200u);
  // The cipher's blocks are 8 bytes: the payload is whole blocks of 8, its length changing from one
  // save to the next (16 held only for some of them).
  ASSERT_EQ(payload % 8, 0u);
  // A cut on a block's end leaves a last block whose bytes the library takes for the padding: the
  // key is new at each save, and now and then those bytes happen to be a padding it accepts (the
  // inflation then finds the body cut short). The cut is taken where this file's own bytes make
  // the library refuse the padding: its last 100 bytes, or a few blocks more.
  const char* const kBadPadding = "StreamTransformationFilter: invalid PKCS #7 block padding found";
  size_t wholeBlocks = good.size() - 100;
  while (wholeBlocks > kDocumentHeaderSize + payload / 2 &&
         CipherRefusal(good, wholeBlocks) != kBadPadding)
    wholeBlocks -= 8;
  ASSERT_EQ(CipherRefusal(good, wholeBlocks), kBadPadding);
  struct Cut {
    size_t length;
    const char* library;
  } cuts[] = {
      // Inside a cipher block.
      {kDocumentHeaderSize + payload / 2 / 16 * 16 + 7,
       "StreamTransformationFilter: ciphertext length is not a multiple of block size"},
      // Whole blocks, the padding lost.
      {wholeBlocks, kBadPadding},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.length);
    const std::string expected = StringFormat(kDocDamagedFormat, cut.library);
    EXPECT_EQ(expected.rfind("Errore: archivio danneggiato o incompleto", 0), 0u);
    WriteBytes(Path("cut.man"),
               std::vector<unsigned char>(good.begin(), good.begin() + cut.length));
    auto doc = MarkedDocument();
    ExpectError(expected);
    EXPECT_FALSE(doc->OnOpenDocument(Path("cut.man")));
    prompter_.Verify();
    ExpectUnchanged(*doc);

    ExpectError(expected);
    CFdFile file;
    ASSERT_TRUE(file.Open(Path("cut.man"), O_RDONLY));
    CAuxDocumentData merged;
    EXPECT_NE(doc->LoadAuxDocument(file, merged), 1);
    prompter_.Verify();
    ExpectUnchanged(*doc);
  }
}

// Raw deflate of `in` ending on a byte boundary (sync flush) or with the final block. With
// `afterOnes`, the compressor knows that the output so far ends in a byte 01, so that a run of
// them compresses to almost nothing from its first byte.
std::vector<unsigned char> DeflatePiece(const std::vector<unsigned char>& in, bool last,
                                        bool afterOnes) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, afterOnes ? Z_RLE : Z_DEFAULT_STRATEGY);
  if (afterOnes) {
    const Bytef one = 1;
    deflateSetDictionary(&z, &one, 1);
  }
  std::vector<unsigned char> out(deflateBound(&z, in.size()) + 64);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST_F(DocumentFileTest, ABodyInflatingToGigabytesIsRefusedAsADamagedFile) {
  // A document whose body's last chunk list runs on for 2 GB of bytes 01 (chunks of 257 bytes,
  // each announced by the length 01 01): a file of a few MB, with the right length and CRC.
  auto source = EmptyDocument();
  ASSERT_EQ(source->SaveCopyToFile(Path("small.man")), 1);
  std::vector<unsigned char> file = ReadBytes(Path("small.man"));
  std::vector<unsigned char> body = DecipherPayload(file, "");
  ASSERT_EQ(std::string(body.end() - 6, body.end()), std::string("\0\0ENDP", 6));
  body.resize(body.size() - 6);
  const std::vector<unsigned char> end = {0, 0, 'E', 'N', 'D', 'P'};
  const std::vector<unsigned char> ones(16 << 20, 1);
  const int pieces = 128;
  std::vector<unsigned char> compressed = DeflatePiece(body, false, false);
  const std::vector<unsigned char> run = DeflatePiece(ones, false, true);
  for (int i = 0; i < pieces; ++i) compressed.insert(compressed.end(), run.begin(), run.end());
  const std::vector<unsigned char> tail = DeflatePiece(end, true, true);
  compressed.insert(compressed.end(), tail.begin(), tail.end());
  uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
  const uLong onesCrc = crc32(0, ones.data(), static_cast<uInt>(ones.size()));
  for (int i = 0; i < pieces; ++i)
    crc = crc32_combine(crc, onesCrc, static_cast<z_off_t>(ones.size()));
  crc = crc32(crc, end.data(), static_cast<uInt>(end.size()));

  unsigned char passphrase[24];
  const CryptoPP::byte noPassword = 0;
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256>().DeriveKey(
      passphrase, sizeof passphrase, 0, &noPassword, 0, file.data() + kDocumentDigestOffset, 20,
      200);
  std::string payload;
  CryptoPP::StringSource cipher(compressed.data(), compressed.size(), true,
                                new CryptoPP::LegacyEncryptor(passphrase, sizeof passphrase,
                                                              new CryptoPP::StringSink(payload)));
  file.resize(kDocumentHeaderSize);
  file.insert(file.end(), payload.begin(), payload.end());
  PutInt32At(file, kDocumentLengthOffset, static_cast<int32_t>(payload.size()));
  file.resize(file.size() + 4);
  PutInt32At(file, file.size() - 4, static_cast<int32_t>(crc));
  ASSERT_LT(file.size(), 8u << 20);
  WriteBytes(Path("bomb.man"), file);

  auto doc = MarkedDocument();
  ExpectError("Errore: dati non conformi / archivio corrotto");
  EXPECT_FALSE(doc->OnOpenDocument(Path("bomb.man")));
  prompter_.Verify();
  ExpectUnchanged(*doc);
}

TEST_F(DocumentFileTest, ABodyBeyondTheStoredBodyLimitIsADamagedFile) {
  auto source = FilledDocument();
  ASSERT_EQ(source->SaveCopyToFile(Path("filled.man")), 1);
  const size_t bodySize = DecipherPayload(ReadBytes(Path("filled.man")), "").size();
  SetStoredBodyLimit(static_cast<int64_t>(bodySize) - 1);
  {
    auto doc = MarkedDocument();
    ExpectError("Errore: dati non conformi / archivio corrotto");
    EXPECT_FALSE(doc->OnOpenDocument(Path("filled.man")));
    prompter_.Verify();
    ExpectUnchanged(*doc);
  }
  SetStoredBodyLimit(static_cast<int64_t>(bodySize));
  auto doc = MarkedDocument();
  EXPECT_TRUE(doc->OnOpenDocument(Path("filled.man")));
  EXPECT_EQ(doc->Meeting().GetName(), source->Meeting().GetName());
}

// A synthetic file of the first format: no key, a plain body and a CRC over every byte.
TEST_F(DocumentFileTest, AnOldFormatFileLoads) {
  test::MemoryStream out;
  ASSERT_EQ(out.WriteTag("QORN_MG_KVZ58113"), 1);
  out.WriteInt32(0x40001);
  out.WriteInt16(4);  // one header chunk, skipped
  out.WriteInt32(0x12345678);
  out.WriteEndMarker();
  out.WriteInt32(0x01020000);  // writer version
  out.WriteInt32(0);           // region
  CSocieta clubs;
  int32_t club = 0;
  ASSERT_EQ(clubs.AddClub("Vecchio Club", 3, kClubNationItaly, 0, &club), 1);
  ASSERT_EQ(clubs.WriteSection(out), 1);  // the registry format is not stored before 0x40025
  // The pool: two database players, in the records of the time (without ranking positions).
  out.WriteTag("SRLZ");
  out.WriteInt32(2);
  out.WriteInt32(2);
  for (int i = 0; i < 2; ++i) {
    CMember* m = test::NewPlayer(i == 0 ? "Anziani" : "Bruni", 700 + i, club, 3, 1500 - i);
    m->SetSerialIndex(i);
    ASSERT_EQ(WriteMemberRecord(out, *m, false), 1);
    CMemberRef::Adopt(m).Reset();
  }
  out.WriteEndMarker();
  CDataBase header;
  header.SetName("Database storico");
  ASSERT_EQ(header.WriteHeader(out), 1);
  // The root and the meeting of the time: texts, ids, the options byte and no competitions.
  out.WriteTag("BGSH");
  out.WriteInt32(0);
  out.WriteEndMarker();
  out.WriteTag("MNFH");
  for (const char* text : {"Ente", "Torneo storico", "Luogo", "1/1/2005", "COD", "Note"}) {
    out.WriteString(text);
  }
  out.WriteInt32(2004);
  out.WriteInt32(3);
  out.WriteInt32(9);
  out.WriteInt8(1);
  out.WriteEndMarker();
  out.WriteTag("GTHD");
  out.WriteInt32(0);
  out.WriteEndMarker();
  out.WriteEndMarker();
  out.WriteTag("ENDP");
  std::vector<unsigned char> bytes = out.Bytes();
  uint32_t crc = Crc32(bytes.data(), static_cast<int>(bytes.size()));
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(crc >> (8 * i)));
  WriteBytes(Path("old.man"), bytes);

  auto doc = MarkedDocument();
  ASSERT_TRUE(doc->OnOpenDocument(Path("old.man")));
  EXPECT_EQ(LoadedFileVersion(), 0x40001);
  EXPECT_EQ(doc->Meeting().GetName(), "Torneo storico");
  EXPECT_EQ(doc->Meeting().GetYearId(), 2004);
  EXPECT_EQ(doc->GetPassword(), "");
  ASSERT_NE(doc->GetDatabase(), nullptr);
  ASSERT_EQ(doc->GetDatabase()->MemberCount(), 2);
  EXPECT_EQ(doc->GetDatabase()->MemberAt(1)->GetSurname(), "Bruni");
  EXPECT_EQ(doc->GetClubName(club), "Vecchio Club");

  // A damaged byte is caught by the CRC over the whole file.
  bytes[40] ^= 0x01;
  WriteBytes(Path("old.man"), bytes);
  RecordingPrompter recorder;
  EXPECT_FALSE(doc->OnOpenDocument(Path("old.man")));
  ASSERT_FALSE(recorder.messages.empty());
  EXPECT_EQ(recorder.messages.back().text, "Errore: dati non conformi / archivio corrotto");
}

// ---- Whole meetings ----

TEST_F(DocumentFileTest, AMeetingSavesAndLoadsBackEqualWithAndWithoutPassword) {
  auto source = FilledDocument();
  SetActiveRegionIndex(0);
  const std::vector<unsigned char> body = PlainBody(*source);
  for (const std::string password : {"", "Parola d'ordine"}) {
    SCOPED_TRACE(password);
    source->SetPassword(password);
    source->SetModifiedFlag(true);
    source->SetSaveBackupFile(false);
    ASSERT_TRUE(source->OnSaveDocument(Path("torneo.man")));
    EXPECT_FALSE(source->IsModified());
    EXPECT_EQ(source->GetPathName(), Path("torneo.man"));

    CQornDoc doc(&shell_);
    doc.CreateEmptyDatabase();
    SetSilentNewDocument(true);
    SetNextBibNumber(1);
    shell_.updates.clear();
    if (!password.empty()) ExpectPasswordPrompt(password);
    ASSERT_TRUE(doc.OnOpenDocument(Path("torneo.man")));
    EXPECT_EQ(doc.GetPassword(), password);
    EXPECT_EQ(doc.GetPathName(), Path("torneo.man"));
    EXPECT_FALSE(IsSilentNewDocument());
    EXPECT_EQ(shell_.updates, std::vector<int>{kRefreshViewsHint});
    EXPECT_EQ(PlainBody(doc), body);

    const CGare& gare = doc.Meeting().Gare();
    ASSERT_EQ(gare.Count(), 3);
    EXPECT_EQ(gare.GetAt(0)->CountEntries(), 6);
    EXPECT_EQ(gare.GetAt(2)->Entries().GetEntryPtr(1)->member->ComponentCount(), 3);
    // The entries of the singles competition are the database's own players.
    EXPECT_EQ(gare.GetAt(0)->Entries().GetEntryPtr(0)->member, doc.GetDatabase()->MemberAt(0));
    EXPECT_EQ(doc.GetDatabase()->MemberCount(), 12);
    EXPECT_EQ(doc.GetClubName(doc.GetDatabase()->MemberAt(11)->GetClubId()), "Gamma");
    // The six players of the singles competition took bib numbers 1 to 6 when entered.
    EXPECT_EQ(NextBibNumber(), 7);
  }
}

TEST_F(DocumentFileTest, ARegionalDocumentKeepsItsRegion) {
  auto source = std::make_unique<CQornDoc>(&shell_);
  WriteDatabaseFile(Path("db.tdb"));
  ASSERT_EQ(source->LoadPlayerDatabase(Path("db.tdb"), 5, false), 1);
  ASSERT_EQ(source->GetDatabase()->MemberCount(), 4);
  ASSERT_EQ(source->SaveCopyToFile(Path("reg.man")), 1);
  SetActiveRegionIndex(0);
  CQornDoc doc(&shell_);
  ASSERT_TRUE(doc.OnOpenDocument(Path("reg.man")));
  EXPECT_EQ(ActiveRegionIndex(), 5);
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 4);
  EXPECT_EQ(doc.GetDatabase()->GetRegionIndex(), 5);
  EXPECT_EQ(doc.GetClubs()->ClubCount(), 1);
}

TEST_F(DocumentFileTest, SavingWithoutRegistryOrFileFailsAndSaysWhy) {
  auto doc = FilledDocument();
  ASSERT_TRUE(doc->OnSaveDocument(Path("keep.man")));
  const std::vector<unsigned char> before = ReadBytes(Path("keep.man"));
  doc->SetModifiedFlag(true);

  // Without registry: "Archivio corrotto"; the previous file and the modified state stay.
  doc->DestroyDatabase();
  prompter_.ExpectMessage("Archivio corrotto", MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(doc->OnSaveDocument(Path("keep.man")));
  EXPECT_EQ(ReadBytes(Path("keep.man")), before);
  EXPECT_TRUE(doc->IsModified());
  prompter_.ExpectMessage("Archivio corrotto", MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(doc->SaveCopyToFile(Path("copy.man")), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("copy.man")));
  prompter_.Verify();

  // A folder that does not exist: the reason in the person's words.
  doc->CreateEmptyDatabase();
  const std::string missing = Path("manca/x.man");
  {
    RecordingPrompter recorder;
    EXPECT_FALSE(doc->OnSaveDocument(missing));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Error);
    const std::string& text = recorder.messages[0].text;
    EXPECT_EQ(text.rfind("Impossibile salvare il file \"" + missing + "\":\n", 0), 0u) << text;
    EXPECT_EQ(text, "Impossibile salvare il file \"" + missing + "\":\n" + kSaveNoFolderText);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->SaveCopyToFile(missing), 0);
    EXPECT_EQ(recorder.messages.size(), 1u);
  }

  // Serialize without a file.
  ExpectError("Errore interno !");
  EXPECT_FALSE(doc->Serialize(nullptr, true));
}

TEST_F(DocumentFileTest, AFullDiskIsAFailedSave) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  auto doc = FilledDocument();
  CFdFile full;
  ASSERT_TRUE(full.Open("/dev/full", O_WRONLY));
  EXPECT_FALSE(doc->Serialize(&full, true));
}

// ---- A fixed-seed corruption loop ----

TEST_F(DocumentFileTest, DamagedFilesNeverCrashTheLoader) {
  auto source = FilledDocument();
  source->SetPassword("pw");
  ASSERT_EQ(source->SaveCopyToFile(Path("good.man")), 1);
  const std::vector<unsigned char> good = ReadBytes(Path("good.man"));
  const std::vector<unsigned char> body = PlainBody(*source);

  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  doc.Meeting().SetName("Aperto");
  RecordingPrompter recorder;
  uint32_t state = 20240611;
  auto next = [&state](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  int loaded = 0;
  for (int round = 0; round < 160; ++round) {
    std::vector<unsigned char> bytes;
    const int kind = round % 4;
    if (kind < 2) {
      // The stored file: flipped bytes, or a cut.
      bytes = good;
      if (kind == 0) {
        for (int k = 0; k < 1 + static_cast<int>(next(3)); ++k) {
          bytes[next(static_cast<uint32_t>(bytes.size()))] ^=
              static_cast<unsigned char>(1 + next(255));
        }
      } else {
        bytes.resize(next(static_cast<uint32_t>(bytes.size())));
      }
      WriteBytes(Path("fuzz.man"), bytes);
    } else {
      // The plain body, enciphered again with a matching CRC: the record readers see the damage.
      std::vector<unsigned char> plain = body;
      if (kind == 2) {
        for (int k = 0; k < 1 + static_cast<int>(next(4)); ++k) {
          plain[next(static_cast<uint32_t>(plain.size()))] ^=
              static_cast<unsigned char>(1 + next(255));
        }
      } else {
        plain.resize(next(static_cast<uint32_t>(plain.size())));
      }
      WriteFramed(*source, Path("fuzz.man"), plain);
    }
    recorder.textAnswers.assign(1, "pw");
    recorder.textPrompts = 0;
    bool ok = doc.OnOpenDocument(Path("fuzz.man"));
    if (ok) {
      ++loaded;
      doc.Meeting().SetName("Aperto");
    } else {
      EXPECT_EQ(doc.Meeting().GetName(), "Aperto") << "round " << round;
    }
  }
  // Some damage lands where nothing checks it (a name, a point count); most is refused.
  EXPECT_LT(loaded, 160);
}

}  // namespace
}  // namespace qorn
