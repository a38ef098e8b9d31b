/*
 * Drives a console run from the command line to the exit code. UpdaterMain sets the console
 * encoding first, reads the options, then prepares folders, sockets and settings in that order,
 * each failure ending the run with its own message. After the update step an unattended run copies
 * the ranking database to the given destination, while an interactive one offers the pending
 * installer. The copy is hashed while it is read and hashed again from disk, so success means that
 * both digests and sizes agree.
 */
#include "updater/updater.h"

#include <cinttypes>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "foundation/prng.h"
#include "foundation/sha.h"
#include "network/data_folder.h"
#include "network/hub_protocol.h"
#include "network/installer.h"
#include "network/web_sock.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace qorn {

namespace {

// High half of each byte first, so 0xA7 is written as "a7" and the 20 bytes give 40 characters.
std::string HexDigest(const unsigned char digest[20]) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 20; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

// Copies source into an atomic save of destination, hashing what was read.
bool CopyFileHashed(const std::string& source, const std::string& destination,
                    unsigned char digest[20], uint64_t* size) {
  FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) return false;
  // Writes go to the atomic save and reach the destination only through Commit; a failure to open,
  // read, write or commit ends in Abort.
  AtomicFile target;
  bool ok = target.Open(destination, kKeepFileMode);
  Sha1Context ctx;
  Sha1Init(&ctx);
  *size = 0;
  char buffer[65536];
  while (ok) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, in);
    // A count of zero means either the end of the file or a read error, and only ferror tells them
    // apart; without it a half-read source would be committed as complete.
    if (got == 0) {
      ok = !std::ferror(in);
      break;
    }
    Sha1Update(&ctx, buffer, static_cast<unsigned>(got));
    *size += got;
    ok = target.Write(buffer, got);
  }
  std::fclose(in);
  // Runs on the failure path too, so digest is always filled once the source has been opened,
  // though it means something only when true is returned.
  Sha1Final(digest, &ctx);
  if (ok) ok = target.Commit();
  if (!ok) target.Abort();
  return ok;
}

}  // namespace

CUploadTestSettings ReadUploadTestSettings() {
  CUploadTestSettings s;
  s.host = GetProfileString("Settings", kUploadTestHostKey);
  s.port = GetProfileInt("Settings", kUploadTestPortKey, 80);
  s.code = GetProfileString("Settings", kUploadTestCodeKey);
  return s;
}

// The line end typed after an answer stays in the input. With "S" and Enter the call returns at
// the letter, and a later question skips the leftover newline like other characters that are
// neither S nor N.
int AskYesNo(const char* prompt, FILE* in, FILE* out) {
  std::fprintf(out, "%s: ", Console().Text(prompt).c_str());
  std::fflush(out);
  for (;;) {
    const int c = std::fgetc(in);
    if (c == EOF) {
      std::fputc('\n', out);
      return 0;
    }
    if (c == 'S' || c == 's') return 1;
    if (c == 'N' || c == 'n') return 0;
  }
}

void PrintUsage(const char* programPath, FILE* out) {
  std::fprintf(out, "Utilizzo: %s\n", programPath ? programPath : "qorn-updater");
}

int ParseRepUpdateOption(int argc, char** argv, CUpdaterOptions* options, FILE* out) {
  if (argc < 3 || argv[2] == nullptr) {
    std::fprintf(out, "?missing destination folder\n");
    return 0;
  }
  options->destination = std::string(argv[2]).substr(0, kUpdaterMaxDestination);
  options->unattended = true;
  return 1;
}

void PrintSettings(const CConnectionSettings& s, FILE* out) {
  std::fprintf(
      out, ";\n; file coi parametri per gli aggiornamenti del programma\n; Quorvane (QORN)\n;\n\n");
  std::fprintf(out, "[Updates]\n");
  std::fprintf(out, "ServerAddress2=%s\n", s.serverAddress.c_str());
  std::fprintf(out, "ServerPort=%d\n", s.serverPort);
  std::fprintf(out, "ServerPagePath=%s\n", s.serverPagePath.c_str());
  std::fprintf(out, "\n[Proxy]\n");
  std::fprintf(out, "UseProxy=%d\n", s.useProxy);
  std::fprintf(out, "ProxyAddress=%s\n", s.proxyAddress.c_str());
  std::fprintf(out, "ProxyPort=%d\n", s.proxyPort);
  std::fprintf(out, "UseAuthentication=%d\n", s.useAuthentication);
  std::fprintf(out, "\n\n");
}

int CopyDatabaseTo(const std::string& source, const std::string& destination, FILE* out) {
  std::fprintf(out, "Copio \"%s\" in \"%s\"\n", source.c_str(), destination.c_str());
  unsigned char readDigest[20];
  uint64_t readSize = 0;
  unsigned char copyDigest[20];
  uint64_t copySize = 0;
  // The order of the conditions matters: the copy is made first, then the finished destination is
  // read back, and the digests are compared only when both steps worked and the sizes match.
  if (!CopyFileHashed(source, destination, readDigest, &readSize) ||
      Sha1File(destination.c_str(), copyDigest, &copySize) != 1 || copySize != readSize ||
      std::memcmp(copyDigest, readDigest, 20) != 0) {
    std::fprintf(out, "?failed to copy file\n");
    return kUpdaterExitCopyFailed;
  }
  std::fprintf(out, "Size: %" PRId64 " bytes, SHA: %s\n", static_cast<int64_t>(copySize),
               HexDigest(copyDigest).c_str());
  std::fprintf(out, "Ok.\n");
  return kUpdaterExitOk;
}

void CConsoleUpdateRun::OnLogLine(const std::string& line) {
  // Uses Line and not Text because a log line may mix program text with file names that are
  // already UTF-8.
  std::fprintf(out_, "%s\n", Console().Line(line).c_str());
}

int UpdaterMain(int argc, char** argv) {
  // A write past the file-size limit fails with EFBIG, which the copy or the hand-off reports
  // and cleans up, rather than ending the program half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  return UpdaterMain(argc, argv, stdin, stdout);
}

int UpdaterMain(int argc, char** argv, FILE* in, FILE* out) {
  // The generator is seeded before anything else in the run can draw from it.
  if (CPRNG* prng = CPRNG::GetInstance()) prng->Seed(nullptr, 0);
  CUpdaterOptions options;

  // Comes before the first message, since until then the console passes Windows-1252 bytes through
  // unconverted.
  SetConsole(CConsoleText(CConsoleText::LocaleCodeset()));
  SayOnConsole(out, "%s", kUpdaterBanner);
  SayOnConsole(out, "Ultima data di compilazione: %s\n",
               GetBuildDateText(ParseBuildTime(__DATE__, __TIME__)).c_str());
  std::fprintf(out, "\n");

  if (argc > 1) {
    const char* option = argv[1];
    // Only the first argument selects the mode. An unknown one prints the usage and fails before
    // any folder or network work.
    if (std::strcmp(option, "-repupdate") == 0) {
      if (!ParseRepUpdateOption(argc, argv, &options, out)) return kUpdaterExitMissingDestination;
    } else if (std::strcmp(option, "-t") == 0) {
      const int r = RunUploadTest(out);
      std::fprintf(out, "Return code: %d\n", r);
      return r == 1 ? kUpdaterExitOk : kUpdaterExitFailure;
    } else {
      PrintUsage(argv[0], out);
      return kUpdaterExitFailure;
    }
  }

  // An unattended run skips this question and later the installer offer, so it never waits for
  // input here.
  if (!options.unattended &&
      !AskYesNo("Collegarsi ad internet per scaricare eventuali aggiornamenti ? (S/N)", in, out)) {
    return kUpdaterExitOk;
  }

  if (CreateProgramDataFolders() < 0) {
    SayOnConsole(out, "Impossibile trasferire i file nella cartella di lavoro\n");
    return kUpdaterExitFailure;
  }
  std::string installFolder;
  if (ReadInstallPath(&installFolder) < 1) {
    SayOnConsole(out, "Impossibile trovare il programma \"Quorvane\" su questo computer\n");
    return kUpdaterExitFailure;
  }
  SayOnConsole(out, "Rilevata installazione del programma QORN in: %s\n", installFolder.c_str());
  std::string dataFolder;
  if (GetProgramDataFolder(&dataFolder) < 1) {
    SayOnConsole(out, "Impossibile accedere alla cartella dati condivisi\n");
    return kUpdaterExitFailure;
  }
  const std::string configPath = JoinNative(dataFolder, GetUpdatesConfigRelPath());

  if (InitSockets() != 1) {
    SayOnConsole(out, "Struttura di rete non funzionante, impossibile continuare\n");
    return kUpdaterExitNoNetwork;
  }
  // Closes the sockets on every return below. It is declared before run, so run is destroyed
  // first, while the network layer is still up.
  struct SocketsCleanup {
    ~SocketsCleanup() { CleanupSockets(); }
  } cleanup;

  CConsoleUpdateRun run(dataFolder, out);
  if (run.ReadConfig(configPath) < 1) {
    SayOnConsole(out, "Errore durante la lettura del file di configurazione: %s\n",
                 configPath.c_str());
    return kUpdaterExitBadConfig;
  }
  PrintSettings(run.Settings(), out);
  std::fflush(out);

  const int ran = RunUpdateStep(run, out);
  std::fflush(out);
  if (ran < 1) {
    SayOnConsole(out, "Aggiornamento fallito\n");
    return kUpdaterExitUpdateFailed;
  }

  if (options.unattended) {
    const std::string databasePath = run.DatabasePath();
    // The update can succeed without leaving a database file on disk, so both the path and the
    // file are checked before the copy.
    if (databasePath.empty() || !std::filesystem::is_regular_file(databasePath)) {
      std::fprintf(out, "?internal error\n");
      return kUpdaterExitNoDatabase;
    }
    return CopyDatabaseTo(databasePath, options.destination, out);
  }
  OfferPendingInstaller(dataFolder, in, out);
  return kUpdaterExitOk;
}

}  // namespace qorn
