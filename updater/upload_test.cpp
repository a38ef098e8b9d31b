#include <cstdio>

#include "updater/updater.h"

namespace qorn {

int PostUploadTest(const CUploadTestSettings& settings, const char* file, FILE* out);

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

}  // namespace qorn
