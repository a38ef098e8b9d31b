// The results upload's own parts: the reply markers and their order, the form's bytes around the
// file, the boundary, the values refused before anything is sent, and the password setting kept
// protected in the profile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "network/data_folder.h"
#include "network/results_upload.h"
#include "platform/profile.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Each reply goes through ParseUploadReplyText, which must fill both outputs whether or not a
// marker is found. A reply cut off inside a marker, such as "<!-- PUBDONE --", counts as having
// none and gives -500.
TEST(UploadReplyTest, MarkersGiveCodeAndTextInTableOrder) {
  struct Case {
    std::string reply;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {"HTTP/1.0 200 OK\r\n\r\n<html><!-- PUBDONE --></html>", 0, "Dati caricati correttamente"},
      {"<!-- BADFILE -->", -501, "File caricato non valido"},
      {"<p>l<!-- BADPASS --></p>", -502,
       "Impossibile caricare il file (se possibile aggiornare il programma)"},
      {"<!-- BADCODE -->", -503, "Non si ha l'autorizzazione per pubblicare questo file"},
      {"<!-- INVALID -->", -504, "Nessun file caricato"},
      {"x<!-- MNOMORE -->", -505, "I tabelloni non possono più' essere modificati"},
      // The table's order decides, not the position in the reply.
      {"<!-- BADFILE --> ... <!-- PUBDONE -->", 0, "Dati caricati correttamente"},
      // Without its leading letter the password marker is not one.
      {"<!-- BADPASS -->", -500, "Errore generico"},
      {"<!-- BADPASS --><!-- INVALID -->", -504, "Nessun file caricato"},
      // A marker in the headers counts too; nothing at all is the generic error.
      {"HTTP/1.0 500 Error\r\nX: <!-- BADCODE -->\r\n\r\n", -503,
       "Non si ha l'autorizzazione per pubblicare questo file"},
      {"", -500, "Errore generico"},
      {"<html>proxy error</html>", -500, "Errore generico"},
      {"<!-- PUBDONE --", -500, "Errore generico"},
  };
  for (const Case& c : cases) {
    // Starts at 1, a code no case expects, so a parser that left it untouched would fail.
    int code = 1;
    std::string text;
    ParseUploadReplyText(c.reply, &code, &text);
    EXPECT_EQ(code, c.code) << c.reply;
    EXPECT_EQ(text, c.text) << c.reply;
  }
  // The text has 19 characters and the marker 16, so 3 is the last possible start; a search bound
  // one too small would miss it.
  EXPECT_EQ(FindInReply("abc<!-- PUBDONE -->", "<!-- PUBDONE -->"), 3);  // at the very end
  // An empty marker is reported as not found, where std::string::find would return 0.
  EXPECT_EQ(FindInReply("abc", ""), -1);
  // The explicit length keeps the zero byte in the string: the search must go past index 1 to find
  // "b" at 2.
  EXPECT_EQ(FindInReply(std::string("a\0b", 3), "b"), 2);
}

TEST(UploadFormTest, FormBytesAroundTheFile) {
  // A fixed boundary in the shape MakeUploadBoundary gives, 27 dashes and 14 hex digits, so the
  // whole form can be compared byte for byte.
  const std::string b = std::string(27, '-') + "0123456789abcd";
  // The last argument, 10, is the file's length: it enters only Content-Length, and the file's
  // bytes are in neither bodyHead nor bodyTail.
  const CUploadForm form =
      BuildUploadFormParts(b, "risultati.example", "pw", false, "ABCdef123456", 10);
  // Each delimiter is "--" plus the boundary, so 29 dashes in a row. The head ends with the empty
  // line after which the file's bytes start.
  const std::string head =
      "--" + b + "\r\nContent-Disposition: form-data; name=\"MAX_FILE_SIZE\"\r\n\r\n600000\r\n--" +
      b +
      "\r\nContent-Disposition: form-data; name=\"userfile\"; filename=\"stream.bin\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n";
  // The leading line break ends the file's content and belongs to the delimiter, not to the file.
  // The final delimiter has "--" after it too, which closes the form.
  const std::string tail =
      "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"PWD\"\r\n\r\npw\r\n--" + b +
      "\r\nContent-Disposition: form-data; name=\"TESTONLY\"\r\n\r\noff\r\n--" + b +
      "\r\nContent-Disposition: form-data; name=\"CODE\"\r\n\r\nABCdef123456\r\n--" + b + "--\r\n";
  EXPECT_EQ(form.bodyHead, head);
  EXPECT_EQ(form.bodyTail, tail);
  const std::string headers =
      "Accept: */*\r\nAccept-Language: it\r\nContent-Type: multipart/form-data; boundary=" + b +
      "\r\nUA-CPU: x86\r\nAccept-Encoding: identity\r\nUser-Agent: QORN/1.2.5.13 [it] (WinALL; "
      "U)\r\n"
      "Host: risultati.example\r\nContent-Length: " +
      std::to_string(head.size() + 10 + tail.size()) +
      "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  // HeadText is all that precedes the file: the headers, their empty line and bodyHead.
  EXPECT_EQ(form.HeadText(), headers + head);
  EXPECT_EQ(form.ContentLength(10), static_cast<int64_t>(head.size() + 10 + tail.size()));

  // A test upload turns TESTONLY to "on", and its empty password still leaves a PWD part, with an
  // empty value.
  const CUploadForm test = BuildUploadFormParts(b, "h", "", true, "ABCdef123456", 0);
  EXPECT_THAT(test.bodyTail, HasSubstr("name=\"TESTONLY\"\r\n\r\non\r\n"));
  EXPECT_THAT(test.bodyTail, HasSubstr("name=\"PWD\"\r\n\r\n\r\n"));
}

TEST(UploadFormTest, BoundaryIsFreshEachTime) {
  const std::string a = MakeUploadBoundary();
  const std::string b = MakeUploadBoundary();
  // MatchesRegex must match the whole string, so exactly 41 characters are accepted.
  EXPECT_THAT(a, MatchesRegex("-{27}[0-9a-f]{14}"));
  EXPECT_THAT(b, MatchesRegex("-{27}[0-9a-f]{14}"));
  // Two calls in a row must differ, so a value fixed for the process would fail.
  EXPECT_NE(a, b);
}

TEST(UploadFormTest, ValuesAreCheckedBeforeSending) {
  struct Case {
    const char* host;
    // A std::string, unlike the host, because one case holds a zero byte that a C string would end
    // at.
    std::string password;
    bool testOnly;
    std::string code;
    int result;
  };
  // "ABC-def12345" has 12 characters like the accepted code, so it is the dash that gets it
  // refused, not its length. Line breaks are refused in host, password and code alike, since these
  // values are written straight into header lines and form parts.
  const Case cases[] = {
      {"h", "pw", false, "ABCdef123456", 0},
      {"h", "", true, "ABCdef123456", 0},  // a test needs no password
      {"h", "", false, "ABCdef123456", kUploadNoPassword},
      {"h", "pw\r\nX-Evil: 1", false, "ABCdef123456", kUploadBadField},
      {"h", std::string("p\0w", 3), false, "ABCdef123456", kUploadBadField},
      {"h", "pw", false, "ABC\r\n123456", kUploadBadField},
      {"h", "pw", false, "", kUploadBadField},
      {"h", "pw", false, "ABC-def12345", kUploadBadField},
      {"h\nx", "pw", true, "ABCdef123456", kUploadBadField},
      {"", "pw", true, "ABCdef123456", kUploadBadField},
  };
  for (const Case& c : cases) {
    // Starts non-empty so that a success proves the text is cleared.
    std::string text = "x";
    EXPECT_EQ(CheckUploadValues(c.host, c.password, c.testOnly, c.code, &text), c.result)
        << c.host << "|" << c.password << "|" << c.code;
    if (c.result == kUploadNoPassword) {
      EXPECT_EQ(text, kUploadNoPasswordText);
    }
    if (c.result == 0) {
      EXPECT_EQ(text, "");
    }
  }
}

TEST(UploadPasswordTest, SettingIsEmptyByDefaultAndStoredProtected) {
  test::TempFolder dir;
  test::ScopedEnv env;
  // Settings and data get separate folders, so the data folder can be changed below while the
  // profile holding the stored value stays the same.
  env.Set("QORN_CONFIG_HOME", dir / "config");
  env.Set("QORN_DATA_HOME", dir / "data");
  EXPECT_EQ(GetUploadPassword(), "");
  ASSERT_TRUE(SetUploadPassword("segreto-upload"));
  // Reads the raw profile value, without the decoding GetUploadPassword does.
  const std::string stored = GetProfileString("Settings", kUploadPasswordKey);
  EXPECT_TRUE(IsProtectedSecret(stored));
  EXPECT_EQ(stored.find("segreto-upload"), std::string::npos);
  EXPECT_EQ(GetUploadPassword(), "segreto-upload");
  // Another data folder (another machine) cannot read it.
  env.Set("QORN_DATA_HOME", dir / "other");
  // A value that cannot be decoded reads as empty, just like one never set; CheckUploadValues then
  // answers kUploadNoPassword for a real upload.
  EXPECT_EQ(GetUploadPassword(), "");
  ASSERT_TRUE(SetUploadPassword(""));
  // An empty password is stored as an empty string, not as a protected one. The default "x" tells
  // an empty key from a missing one.
  EXPECT_EQ(GetProfileString("Settings", kUploadPasswordKey, "x"), "");
}

}  // namespace
}  // namespace qorn
