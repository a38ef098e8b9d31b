// The results upload: the meeting's publication file posted to the results site's upload page
// as a multipart form (the file, the upload password, the test flag and the meeting's code), and
// the six comment markers of the reply page that give the outcome. The form and the reply table
// are plain functions here; the update agent's publish mode sends the form over its HTTP client.
//
// The upload password is a setting (profile "Settings", key "UploadPassword"), empty until the
// person enters one: no password is built in. It is stored in its protected form (readable only
// with this data folder's key), never logged, and a real publication is refused while it is
// empty (a test upload needs none).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "network/web_sock.h"

namespace qorn {

// One marker of the reply page and what it means.
struct CUploadMarker {
  const char* marker;
  int code;
  const char* text;
};

// Searched in this order; the first one present decides (not the first by position).
inline constexpr CUploadMarker kUploadMarkers[] = {
    {"<!-- PUBDONE -->", 0, "Dati caricati correttamente"},
    {"<!-- BADFILE -->", -501, "File caricato non valido"},
    {"l<!-- BADPASS -->", -502,
     "Impossibile caricare il file (se possibile aggiornare il programma)"},
    {"<!-- BADCODE -->", -503, "Non si ha l'autorizzazione per pubblicare questo file"},
    {"<!-- INVALID -->", -504, "Nessun file caricato"},
    {"<!-- MNOMORE -->", -505, "I tabelloni non possono più' essere modificati"},
};
inline constexpr int kUploadGenericError = -500;
inline constexpr char kUploadGenericErrorText[] = "Errore generico";

// Refusals made before anything is sent (codes of their own, beside the transport's and the
// server's): no password for a real publication; a value that would break the form (CR, LF or
// NUL in the code, the password or the host, or a code that is not 12 letters and digits).
inline constexpr int kUploadNoPassword = -510;
inline constexpr char kUploadNoPasswordText[] =
    "Password di pubblicazione non impostata: inserirla nella finestra \"Pubblicazione "
    "risultati\" prima di inviare i risultati al server";
inline constexpr int kUploadBadField = -511;
inline constexpr char kUploadBadFieldText[] =
    "Dati della richiesta di pubblicazione non validi (codice manifestazione o password)";

// The form's fixed parts.
inline constexpr char kUploadMaxFileSize[] = "600000";
inline constexpr char kUploadFileName[] = "stream.bin";
inline constexpr char kUploadReplyLogRelName[] = "updates\\lastpostreply.log";
inline constexpr char kUploadPasswordKey[] = "UploadPassword";
inline constexpr char kPostUploadModeKey[] = "PostUploadMode";

// The position of the first occurrence of marker in reply, or -1 (also for an empty marker).
int64_t FindInReply(const std::string& reply, const std::string& marker);
// The outcome a reply gives: the first marker of the table found anywhere in it (status line and
// headers included), else kUploadGenericError and its text.
void ParseUploadReplyText(const std::string& reply, int* code, std::string* text);

// A fresh boundary: 27 '-' and 14 lower-case hexadecimal digits of 7 random bytes.
std::string MakeUploadBoundary();

// True when value holds no CR, LF or NUL (it may go into a header or a form field as it is).
bool IsSafeRequestValue(const std::string& value);

// What is sent for one upload around the file's bytes.
struct CUploadForm {
  std::vector<std::string> headers;  // the header lines, without their CR LF, in order
  std::string bodyHead;              // the form up to the file's first byte
  std::string bodyTail;              // the form after the file's last byte
  // The header lines each ended by CR LF, the empty line, then the body head.
  std::string HeadText() const;
  // The number of body bytes: head, file and tail.
  int64_t ContentLength(int64_t fileSize) const;
};

// The form for host (as it goes into "Host: "), with the boundary, the password, the test flag
// ("on"/"off") and the meeting's code. The reply is asked uncompressed ("Accept-Encoding:
// identity"): the markers are searched in the raw bytes.
CUploadForm BuildUploadFormParts(const std::string& boundary, const std::string& host,
                                 const std::string& password, bool testOnly,
                                 const std::string& meetingCode, int64_t fileSize);

// Checks the values of an upload before anything is sent: 0, kUploadNoPassword (a real
// publication without a password) or kUploadBadField, with the text.
int CheckUploadValues(const std::string& host, const std::string& password, bool testOnly,
                      const std::string& meetingCode, std::string* text);

// The HTTP client of an upload: the form above around the file, the reply's markers into the
// request's result code and text. Progress goes to the given hook (the run's: below 1 cancels).
class CResultsUploadSock : public CWebSock {
 public:
  using ProgressHook = std::function<int(int64_t done, int64_t total)>;
  explicit CResultsUploadSock(ProgressHook progress = {});

  CWebPostBody BuildPostBody(const CUploadRequest& request, int64_t fileSize) override;
  void OnPostReply(const std::string& reply, CUploadRequest& request) override;
  int OnProgress(int64_t done, int64_t total) override;

  // The boundary of the last form built.
  const std::string& LastBoundary() const { return boundary_; }

 private:
  ProgressHook progress_;
  std::string boundary_;
};

// One upload: the values checked first (CheckUploadValues; a refusal sends nothing), then the
// POST. The outcome is in the request's result code and text; 1 when the code is 0, else 0.
int PostResults(CResultsUploadSock& sock, CUploadRequest& request, const std::string& filePath);

class CUpdateRun;
struct CUpdateFile;
// The publish mode's upload for an update run: the entry's host, port and path ("[Publish]"),
// the run's upload fields, the reply saved to "updates\lastpostreply.log" of the run's data
// folder. The run's last error takes the outcome (code 0 and "Dati caricati correttamente" on
// success); one log line "Codice di errore: %d >>> %s" or "Ok.". 1 when the code is 0, else 0.
int UploadResults(CUpdateRun& run, CUpdateFile& entry);
// Makes UploadResults the update runs' uploader (SetResultsUploader); may be called again.
void InstallResultsUploader();

// The upload password setting: read (a protected value deciphered with the data folder's key; a
// plain one, written by hand, as it stands; one that cannot be read is empty) and written
// (protected; false when it cannot be protected or written).
std::string GetUploadPassword();
bool SetUploadPassword(const std::string& password);

}  // namespace qorn
