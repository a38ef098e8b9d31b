// The test upload of "-t": the test file posted as the results upload's form, with the test
// meeting code, test-only set and no password, to the page of the configured test server.
#include <cstdio>
#include <string>

#include "foundation/prng.h"
#include "network/web_sock.h"
#include "updater/updater.h"

namespace qorn {

namespace {

// The reply's markers, tried in this order: the first present decides.
struct CUploadMarker {
  const char* marker;
  int code;
  const char* text;
};
constexpr CUploadMarker kUpdaterUploadMarkers[] = {
    {"<!-- PUBDONE -->", 0, "Dati caricati correttamente"},
    {"<!-- BADFILE -->", -501, "File caricato non valido"},
    {"l<!-- BADPASS -->", -502,
     "Impossibile caricare il file (se possibile aggiornare il programma)"},
    {"<!-- BADCODE -->", -503, "Non si ha l'autorizzazione per pubblicare questo file"},
    {"<!-- INVALID -->", -504, "Nessun file caricato"},
    {"<!-- MNOMORE -->", -505, "I tabelloni non possono più' essere modificati"},
};

// The results upload's form over the HTTP client.
class CUpdaterTestPost : public CWebSock {
 public:
  CWebPostBody BuildPostBody(const CUploadRequest& request, int64_t fileSize) override {
    std::string boundary(27, '-');
    CPRNG* prng = CPRNG::GetInstance();
    for (int i = 0; i < 7; ++i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", prng ? prng->NextByte() & 0xFF : 0);
      boundary += hex;
    }
    std::string bodyHead =
        "--" + boundary + "\r\n" +
        "Content-Disposition: form-data; name=\"MAX_FILE_SIZE\"\r\n\r\n600000\r\n" + "--" +
        boundary + "\r\n" +
        "Content-Disposition: form-data; name=\"userfile\"; "
        "filename=\"stream.bin\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n";
    std::string tail = "\r\n--" + boundary + "\r\n" +
                       "Content-Disposition: form-data; name=\"PWD\"\r\n\r\n" + request.password +
                       "\r\n--" + boundary + "\r\n" +
                       "Content-Disposition: form-data; name=\"TESTONLY\"\r\n\r\n" +
                       (request.testOnly ? "on" : "off") + "\r\n--" + boundary + "\r\n" +
                       "Content-Disposition: form-data; name=\"CODE\"\r\n\r\n" +
                       request.meetingCode + "\r\n--" + boundary + "--\r\n";
    const long long length = static_cast<long long>(bodyHead.size() + tail.size()) + fileSize;
    CWebPostBody body;
    body.head =
        "Accept: */*\r\nAccept-Language: it\r\n"
        "Content-Type: multipart/form-data; boundary=" +
        boundary +
        "\r\nUA-CPU: x86\r\n"
        // The reply is searched as received: it must come unencoded.
        "Accept-Encoding: identity\r\n"
        "User-Agent: QORN/1.2.5.13 [it] (WinALL; U)\r\n"
        "Host: " +
        request.host + "\r\nContent-Length: " + std::to_string(length) +
        "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n" + bodyHead;
    body.tail = tail;
    return body;
  }

  void OnPostReply(const std::string& reply, CUploadRequest& request) override {
    request.resultCode = -500;
    request.resultText = "Errore generico";
    for (const CUploadMarker& m : kUpdaterUploadMarkers) {
      if (reply.find(m.marker) != std::string::npos) {
        request.resultCode = m.code;
        request.resultText = m.text;
        return;
      }
    }
  }
};

}  // namespace

int RunUploadTest(FILE* out) {
  const CUploadTestSettings settings = ReadUploadTestSettings();
  if (!settings.IsComplete()) {
    std::fprintf(out,
                 "Test di upload non configurato: impostare %s e %s nella sezione [Settings] "
                 "delle impostazioni\n",
                 kUploadTestHostKey, kUploadTestCodeKey);
    return 0;
  }
  if (settings.port < 1 || settings.port > 65535) {
    std::fprintf(out, "Test di upload non configurato: %s non valido\n", kUploadTestPortKey);
    return 0;
  }
  return PostUploadTest(settings, kUploadTestFile, out);
}

int PostUploadTest(const CUploadTestSettings& settings, const std::string& file, FILE* out) {
  InitSockets();
  CUpdaterTestPost post;
  post.SetPort(settings.port);
  CUploadRequest request;
  request.host = settings.host;
  request.path = kUploadTestPage;
  request.meetingCode = settings.code;
  request.testOnly = 1;
  if (post.PostFile(request, file) < 1 && request.resultCode == 0) {
    // A failure that left no code of its own is never reported as a success.
    request.resultCode = -500;
    request.resultText = "Errore generico";
  }
  if (request.resultCode != 0)
    std::fprintf(out, "Error code: %d >>> %s\n", request.resultCode, request.resultText.c_str());
  else
    std::fprintf(out, "Ok.\n");
  CleanupSockets();
  return 1;
}

}  // namespace qorn
