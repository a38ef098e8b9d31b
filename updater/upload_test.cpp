// The test upload of "-t": the test file posted as the results upload's form, with the test
// meeting code, test-only set and no password, to the page of the configured test server.
#include <cstdio>
#include <string>

#include "network/results_upload.h"
#include "network/web_sock.h"
#include "updater/updater.h"

namespace qorn {

int RunUploadTest(FILE* out) {
  const CUploadTestSettings settings = ReadUploadTestSettings();
  if (!settings.IsComplete()) {
    SayOnConsole(out,
                 "Test di upload non configurato: impostare %s e %s nella sezione [Settings] "
                 "delle impostazioni\n",
                 kUploadTestHostKey, kUploadTestCodeKey);
    return 0;
  }
  if (settings.port < 1 || settings.port > 65535) {
    SayOnConsole(out, "Test di upload non configurato: %s non valido\n", kUploadTestPortKey);
    return 0;
  }
  return PostUploadTest(settings, kUploadTestFile, out);
}

int PostUploadTest(const CUploadTestSettings& settings, const std::string& file, FILE* out) {
  InitSockets();
  // The results upload's own form and reply markers; a failure that left no code of its own is
  // never reported as a success.
  CResultsUploadSock post;
  post.SetPort(settings.port);
  CUploadRequest request;
  request.host = settings.host;
  request.path = kUploadTestPage;
  request.meetingCode = settings.code;
  request.testOnly = 1;
  PostResults(post, request, file);
  if (request.resultCode != 0)
    std::fprintf(out, "Error code: %d >>> %s\n", request.resultCode,
                 Console().Text(request.resultText).c_str());
  else
    std::fprintf(out, "Ok.\n");
  CleanupSockets();
  return 1;
}

}  // namespace qorn
