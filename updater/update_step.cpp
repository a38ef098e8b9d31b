/*
 * Holds the two steps around the download: running the update with the configured proxy, and
 * afterwards offering to start a program installer that is waiting.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "network/installer.h"
#include "network/web_sock.h"
#include "updater/updater.h"

namespace qorn {

int RunUpdateStep(CUpdateRun& run, FILE* out) {
  const CConnectionSettings& s = run.Settings();
  if (s.useProxy) {
    // The proxy has to be in place before RunUpdate opens its connections; credentials are set
    // only when both the proxy and its authentication are switched on.
    SetProxy(s.proxyAddress, s.proxyPort);
    if (s.useAuthentication) SetProxyCredentials(s.proxyUser, s.proxyPassword);
  }
  SetUpdateLogChannel(-1);
  run.SetMode(kRunModeUpdate);
  // Empties the buffer so that text already printed shows before the run starts.
  std::fflush(out);
  return run.RunUpdate() < 1 ? 0 : 1;
}

void OfferPendingInstaller(const std::string& dataFolder, FILE* in, FILE* out) {
  if (!IsProgramUpdatePending(dataFolder)) return;
  if (!AskYesNo("Installare l'aggiornamento del programma QORN ? (S/N)", in, out)) return;
  std::string error;
  int code = -1;
  if (!RunDownloadedInstaller(dataFolder, &error, &code)) {
    SayOnConsole(out, "Fallito l'avvio dell'aggiornamento. Codice di errore: %d\n", code);
    // SayOnConsole converts only its format, so the error text is converted first and passed as an
    // argument, where a percent sign in it is harmless.
    if (!error.empty()) SayOnConsole(out, "%s\n", Console().Text(error).c_str());
  }
}

}  // namespace qorn
