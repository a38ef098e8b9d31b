// The console updater built for the tests: the same program, trusting the tests' public key in
// place of the build's, so that the tests can serve files they signed themselves. Never shipped.
#include <fstream>
#include <iterator>
#include <string>

#include "network/update_run.h"
#include "updater/updater.h"

int main(int argc, char** argv) {
  std::ifstream in(QORN_TEST_PUBLIC_KEY_DER, std::ios::binary);
  const std::string der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (der.empty()) return 99;
  qorn::SetUpdatePublicKeyForTesting(der);
  return qorn::UpdaterMain(argc, argv);
}
