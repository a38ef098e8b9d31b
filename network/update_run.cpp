/*
 * Brings the rankings database and the program installer up to date from a server, or hands a
 * results file to an uploader. RunJob reads the settings, RunUpdate takes a lock on the updates
 * folder, and RunLocked downloads a main reference file that names a host, port and path per
 * section. ProcessMainReference then takes the sections the mode needs; for each file to update,
 * UpdateFile fetches a second reference, checks its signature and age, and downloads the file, and
 * InstallFile puts it in place. The steps share the entries, the last error and a remembered
 * transfer error. The proxy has to be set before the first download, and the digest checked before
 * anything is installed.
 */
#include "network/update_run.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "foundation/gparser.h"
#include "foundation/log_channels.h"
#include "foundation/sha.h"
#include "network/file_encryptor.h"
#include "network/installer.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

namespace qorn {

namespace {

// Shared by the runs of the whole process, not kept per object; OnLogLine reads it for each line
// it prints.
int g_updateLogChannel = CLogChannels::kConsole;

// Holds the one uploader of the process, built on the first call. It is returned by reference so
// that the setter and the reset can assign through it.
CResultsUploader& Uploader() {
  static CResultsUploader uploader;
  return uploader;
}

constexpr const char* kDashLine = "---------------------------------------------";
// The brackets belong to the names: they are passed to FindSection as they stand, and KindOf
// strips them to make file names and record keys.
constexpr const char* kSectionDatabase = "[NorbaDB]";
constexpr const char* kSectionProgram = "[Vandrel]";
constexpr const char* kSectionPublish = "[Publish]";
constexpr const char* kReferenceErrorText = "Errore interpretazione dati scaricati";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly 2 * count hexadecimal digits into bytes.
bool ReadHex(const std::string& text, unsigned char* bytes, size_t count) {
  // The length must match exactly, so a 20-byte digest needs 40 digits and a 128-byte signature
  // 256; shorter or longer text is refused before anything is written.
  if (text.size() != 2 * count) return false;
  for (size_t i = 0; i < count; ++i) {
    const int hi = HexDigit(text[2 * i]);
    const int lo = HexDigit(text[2 * i + 1]);
    // A bad digit stops the loop with the earlier bytes already stored, so a caller must not use
    // the buffer after false.
    if (hi < 0 || lo < 0) return false;
    // The first digit is the high half: "4f" gives 4 * 16 + 15 = 79.
    bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return true;
}

// Two lower-case hexadecimal digits per byte.
std::string LowerHex(const unsigned char* bytes, int count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(static_cast<size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    // The byte 0xA7 gives index 10 for its high half and 7 for its low half, hence "a7".
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Checks only for 14 digits, not for a real date. The fixed width is what lets UpdateFile order
// two stamps by plain text comparison.
bool IsStamp(const std::string& text) {
  if (text.size() != 14) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The target with its extension replaced by ".bak" (".b01" when it is ".bak" already).
std::string BackupNameFor(const std::string& target) {
  const size_t slash = target.rfind('/');
  const size_t dot = target.rfind('.');
  std::string base = target;
  std::string ext;
  // The dot counts only inside the last path component and not as its first character: "/d.x/rank"
  // and "/d/.rank" have no extension and get ".bak" appended.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    base = target.substr(0, dot);
    ext = target.substr(dot);
  }
  std::string lower = ext;
  for (char& c : lower) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
  // The backup name must differ from the target, because InstallFile deletes the backup first. So
  // "/d/rank.dat" gives "/d/rank.bak", while "/d/rank.BAK" gives "/d/rank.b01".
  return base + (lower == ".bak" ? ".b01" : ".bak");
}

// The remembered installed files: one line per kind, "<kind> <digest> <stamp or version>".
struct CInstalledRecord {
  std::string digestHex;
  std::string stamp;
};

// Returns the first line of the kind that has three fields; false covers both an unreadable file
// and a kind with no such line. The fields are split at white space, so none of them may contain a
// space.
bool ReadInstalledRecord(const std::string& path, const std::string& kind, CInstalledRecord* out) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, 65536)) return false;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string k;
    CInstalledRecord r;
    if (fields >> k >> r.digestHex >> r.stamp && k == kind) {
      *out = r;
      return true;
    }
  }
  return false;
}

bool WriteInstalledRecord(const std::string& path, const std::string& kind,
                          const CInstalledRecord& record) {
  std::string bytes;
  // The result is not checked because the file does not exist before the first installation; the
  // record is then started from whatever bytes holds.
  ReadWholeFile(path, &bytes, 65536);
  std::istringstream in(bytes);
  std::string out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string k;
    // Drops the old line of this kind and blank lines, and keeps the other kinds. Saving "NorbaDB"
    // leaves the "Vandrel" line as it was and appends the new "NorbaDB" line after it.
    if (fields >> k && k != kind) out += line + "\n";
  }
  out += kind + " " + record.digestHex + " " + record.stamp + "\n";
  return WriteFileAtomic(path, out);
}

// "NorbaDB" of "[NorbaDB]".
std::string KindOf(const std::string& section) {
  // Cuts the first and last character without looking at them: "[Vandrel]" has 9, so 7 are taken
  // from index 1. Text under 2 characters comes back whole, since size() - 2 would wrap round.
  return section.size() >= 2 ? section.substr(1, section.size() - 2) : section;
}

}  // namespace

void SetUpdateLogChannel(int channel) { g_updateLogChannel = channel; }
int GetUpdateLogChannel() { return g_updateLogChannel; }
void SetResultsUploader(CResultsUploader uploader) { Uploader() = std::move(uploader); }

// Puts back the process-wide state, which would otherwise carry over from one run to the next.
void ResetUpdateRunState() {
  g_updateLogChannel = CLogChannels::kConsole;
  Uploader() = nullptr;
  SetUpdatePublicKeyForTesting("");
}

// The default also serves 0 (an empty body) and -1 (a failure without a code), which Download can
// return.
const char* NetworkErrorText(int code) {
  switch (code) {
    case kNetCancelled:
      return "Operazione interrotta dall'utente";
    case kNetCannotWrite:
      return "Impossibile scrivere i dati sul disco locale";
    case kNetSendFailed:
      return "Errore durante la richiesta di invio dei dati (send)";
    case kNetCannotConnect:
      return "Impossibile contattare il server";
    case kNetNoAddress:
      return "Errore nella risoluzione del nome (DNS)";
    default:
      return "Errore generico durante il download dei dati";
  }
}

// ---------------------------------------------------------------------------------------------
// File helpers.

int Sha1OfFile(const std::string& path, unsigned char digest[20], int64_t* size) {
  // Returns 1 only when the whole file was read. On a read error the digest has still been written
  // but covers just part of the file, and size is left alone.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  Sha1Context ctx;
  Sha1Init(&ctx);
  unsigned char piece[4096];
  int64_t total = 0;
  for (;;) {
    const size_t n = std::fread(piece, 1, sizeof piece, f);
    if (n == 0) break;
    Sha1Update(&ctx, piece, static_cast<unsigned>(n));
    total += static_cast<int64_t>(n);
  }
  // The error flag has to be read before fclose, after which f is no longer valid. It tells a read
  // error from the end of the file, since fread returns 0 for both.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  Sha1Final(digest, &ctx);
  if (failed) return 0;
  if (size != nullptr) *size = total;
  return 1;
}

// Gives three kinds of answer: empty when the file cannot be opened or has fewer than 32 bytes, 14
// zeros when no usable stamp is found, otherwise the 14 characters of the stamp.
std::string ReadDatabaseStamp(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  char head[32];
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n < sizeof head) return {};
  std::string stamp;
  // The stamp's place depends on the mark: bytes 6 to 19 after "DBPJ", bytes 10 to 23 after
  // "DBPK". Both ranges lie inside the 32 bytes read.
  if (std::memcmp(head, "DBPJ", 4) == 0) {
    stamp.assign(head + 6, 14);
  } else if (std::memcmp(head, "DBPK", 4) == 0) {
    stamp.assign(head + 10, 14);
  }
  // Fourteen zeros sort before any other 14-digit stamp, so UpdateFile sees such a database as out
  // of date.
  if (stamp.empty() || stamp[0] != '2') return "00000000000000";
  return stamp;
}

// A strict order: equal versions give false both ways, which UpdateFile uses to recognise the same
// version.
bool IsOlderVersion(const CMyVersion& a, const CMyVersion& b) {
  const int pa[] = {a.Major(), a.Minor(), a.Release(), a.Build()};
  const int pb[] = {b.Major(), b.Minor(), b.Release(), b.Build()};
  for (int i = 0; i < 4; ++i) {
    if (pa[i] != pb[i]) return pa[i] < pb[i];
  }
  if (a.Rc() == b.Rc()) return false;
  // With the four parts equal, two candidates compare by number, so candidate 1 is older than
  // candidate 2; an Rc of 0 stands for the final release.
  if (a.Rc() != 0 && b.Rc() != 0) return a.Rc() < b.Rc();
  return a.Rc() != 0;  // a candidate is older than the final release
}

// ---------------------------------------------------------------------------------------------
// The transfer.

class CUpdateRun::CTransport : public CWebSock {
 public:
  explicit CTransport(CUpdateRun& run) : run_(run) {}
  int OnProgress(int64_t done, int64_t total) override {
    // The cancel flag is looked at first, so an overridden OnProgress of the run cannot answer for
    // a cancelled transfer.
    if (run_.CancelRequested()) return 0;
    return run_.OnProgress(done, total);
  }

 private:
  // The run owns this transport through transport_, so the reference stays valid as long as the
  // transport is in use.
  CUpdateRun& run_;
};

// The flag is atomic, so RequestCancel may be called from another thread while a run is working.
CUpdateRun::CUpdateRun() : cancel_(std::make_shared<std::atomic<bool>>(false)) {}
CUpdateRun::CUpdateRun(std::string dataFolder)
    : CUpdateAgent(std::move(dataFolder)), cancel_(std::make_shared<std::atomic<bool>>(false)) {}
// Defined here, after CTransport, because destroying transport_ needs the complete type.
CUpdateRun::~CUpdateRun() = default;

// Each header ends with CR LF, and no blank line closes the block.
std::string CUpdateRun::BuildRequestHeaders(const std::string& host) {
  char line[160];
  std::snprintf(line, sizeof line, "User-Agent: QORN/%d.%d.%d.%d [it] (WinALL; U)\r\n",
                kBuildVersionMajor, kBuildVersionMinor, kBuildVersionRelease, kBuildVersionBuild);
  std::string h = line;
  h += "Host: " + host + "\r\n";
  h += "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, image/png, */*\r\n";
  h += "Accept-Language: en\r\n";
  h += "Accept-Charset: iso-8859-1,*\r\n";
  // The same identifier that RunLocked writes to the log, sent with each request made through the
  // built-in transport.
  h += "IdentString: " + LowerHex(MachineId(), kMachineIdSize) + "\r\n";
  h += "Connection: close\r\n";
  return h;
}

int CUpdateRun::Download(const std::string& host, int port, const std::string& path,
                         const std::string& localPath, int64_t maxBytes) {
  // A transfer error below -1 is remembered: later downloads of this object return it at once,
  // without contacting a server.
  if (transferError_ != 0) return transferError_;
  if (CancelRequested()) {
    transferError_ = kNetCancelled;
    return kNetCancelled;
  }
  int result = 0;
  // An installed downloader_ takes the place of the socket transport and must keep its result
  // rule: above 0 for success, anything lower for failure, after which the local file is removed.
  if (downloader_) {
    result = downloader_(host, port, path, localPath, maxBytes);
    if (result < 1) std::remove(localPath.c_str());
  } else {
    if (!transport_) transport_ = std::make_unique<CTransport>(*this);
    transport_->SetPort(port);
    transport_->SetMaxBodySize(maxBytes);
    const std::string headers = BuildRequestHeaders(host);
    const int n = transport_->Download(host, path, localPath, headers.c_str());
    if (n > 0) {
      result = n;
    } else {
      // The transport's own code wins when there is one; without it a negative result becomes -1
      // and an empty body stays 0.
      result = transport_->GetErrorCode() != 0 ? transport_->GetErrorCode() : (n < 0 ? -1 : 0);
      if (n == 0) std::remove(localPath.c_str());  // an empty body is no file
    }
  }
  // Results of 0 and -1 are not remembered, so a later download can still be tried after them.
  if (result < -1) transferError_ = result;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Errors, hooks and the log.

int CUpdateRun::GetResultFlags() const {
  // The indices follow the order of the sections array in RunLocked: 1 is the database and 2 the
  // program. Entry 0, publishing, has no flag here.
  return (entries_[1].done ? kResultDatabaseInstalled : 0) |
         (entries_[2].done ? kResultProgramInstalled : 0);
}

std::string CUpdateRun::GetLastErrorLine() const {
  // Gives "text [result:code]"; a lock file that cannot be opened with errno 13 ends in " [0:13]".
  return lastText_ + " [" + std::to_string(lastResult_) + ":" + std::to_string(lastCode_) + "]";
}

// Hands result back so that a failing step can record and return in one statement. Each call
// replaces the previous error, so the last one made is what the caller sees.
int CUpdateRun::SetError(int result, int code, const std::string& text) {
  lastResult_ = result;
  lastCode_ = code;
  lastText_ = text.substr(0, 4095);
  return result;
}

int CUpdateRun::ReportNetworkError(int code) { return SetError(0, code, NetworkErrorText(code)); }

void CUpdateRun::RequestCancel() { cancel_->store(true); }
bool CUpdateRun::CancelRequested() const { return cancel_->load(); }

// The default hooks let the transfer go on and show nothing; a derived class overrides them to
// display progress.
int CUpdateRun::OnProgress(int64_t, int64_t) { return 1; }
void CUpdateRun::OnProgressColour(int) {}
void CUpdateRun::OnStatus(int, const std::string&, int) {}

void CUpdateRun::OnLogLine(const std::string& line) {
  CLogChannels* logs = CLogChannels::GetInstance();
  // The line is passed as an argument, not as the format, so a percent sign in a path or in server
  // text is printed as it is.
  if (logs != nullptr) logs->Printf(g_updateLogChannel, "%s\n", line.c_str());
}

void CUpdateRun::Log(const char* format, ...) {
  char buf[4096];
  va_list args;
  va_start(args, format);
  // Cuts a line to 4095 characters, then hands it to OnLogLine, which an override can redirect.
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  OnLogLine(buf);
}

std::string CUpdateRun::InstalledRecordPath() const {
  return JoinNative(GetDataFolder(), "updates\\installed.txt");
}

// ---------------------------------------------------------------------------------------------
// The run.

int CUpdateRun::RunJob() {
  const std::string path = JoinNative(GetDataFolder(), kUpdatesConfigRelName);
  const int r = ReadConfig(path);
  if (r != 1) {
    SetError(r, 0, GetErrorText().empty() ? kConfigParseErrorText : GetErrorText());
    // Shifts configuration failures to -100 and below, apart from update failures: 0 becomes -100,
    // and a parser result of -1 becomes -101.
    return r - 100;
  }
  const int c = RunUpdate();
  // RunUpdate fails with 0, which becomes -200.
  return c > 0 ? 1 : c - 200;
}

int CUpdateRun::RunUpdate() {
  const std::string updates = JoinNative(GetDataFolder(), kUpdatesFolderRelName);
  if (GetDataFolder().empty() || !CreateFolders(updates)) {
    return SetError(0, 0, "Impossibile accedere alla cartella dati condivisi");
  }
  ::chmod(updates.c_str(), 0700);
  const std::string lockPath = JoinNative(GetDataFolder(), "updates\\update.lock");
  // The lock protects the fixed file names in the updates folder, which two runs at once would
  // overwrite for each other. The file itself stays after the run; only the flock on it counts.
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return SetError(0, errno, kUpdateBusyText);
  bool locked = false;
  // A steady clock keeps the wait right when the system time is changed. The deadline is tested
  // after an attempt, so a wait of 0 still tries once.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs_);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      locked = true;
      break;
    }
    // Only a lock held elsewhere or an interrupted call is worth another try; other errors end the
    // wait at once.
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!locked) {
    ::close(fd);
    Log("%s", kUpdateBusyText);
    return SetError(0, 0, kUpdateBusyText);
  }
  const int r = RunLocked();
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return r;
}

int CUpdateRun::RunLocked() {
  const CConnectionSettings& s = Settings();
  // The order must match the indices that GetResultFlags reads: publishing 0, database 1, program
  // 2.
  const char* sections[3] = {kSectionPublish, kSectionDatabase, kSectionProgram};
  for (int i = 0; i < 3; ++i) {
    CUpdateFile& e = entries_[i];
    // A fresh entry clears the done flag, stamps and paths of an earlier run on the same object,
    // so the result flags speak for this run alone.
    e = CUpdateFile();
    e.section = sections[i];
  }
  DatabaseEntry().enabled = s.updateDb;
  DatabaseEntry().targetPath = DatabasePath();
  // skipProgram_ overrides the setting for this object without changing the stored settings.
  ProgramEntry().enabled = skipProgram_ ? 0 : s.updatePrg;
  ProgramEntry().targetPath = InstallerPath();
  SetError(0, 0, "");

  OnProgressColour(kPhaseStart);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The tm fields count months from 0 and years from 1900, hence the + 1 and + 1900.
  Log("%02d/%02d/%04d - %02d:%02d:%02d - aggiornamento in esecuzione", tm.tm_mday, tm.tm_mon + 1,
      tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  Log("Stringa identificativa programma: %s", LowerHex(MachineId(), kMachineIdSize).c_str());

  const std::string mainRef = JoinNative(GetDataFolder(), "updates\\up_mainfile.txt");
  Log("Download file coi riferimenti principali in corso");
  OnStatus(0, "Connessione al server in corso", 0);
  // The proxy of the settings carries the main reference too.
  if (s.useProxy) {
    SetProxy(s.proxyAddress, s.proxyPort);
    if (s.useAuthentication) {
      SetProxyCredentials(s.proxyUser, s.proxyPassword);
    } else {
      EnableProxyAuthentication(false);
    }
  } else {
    EnableProxy(false);
  }
  const int n =
      Download(s.serverAddress, s.serverPort, s.serverPagePath, mainRef, kMaxReferenceFileSize);
  if (n < 1) {
    Log("Impossibile acquisire i dati del file di riferimento principale");
    return ReportNetworkError(n);
  }
  const int r = ProcessMainReference(mainRef);
  Log("Rimozione file: %s", mainRef.c_str());
  // The reference file is removed whether or not it was processed well; the result in r is looked
  // at only afterwards.
  std::remove(mainRef.c_str());
  // Lower results of the parser are folded into 0 here; the details stay in the last error.
  if (r < 1) return 0;
  Log("Procedura di aggiornamento completata.");
  return 1;
}

// The parser comes as an untyped pointer and is cast back without a check, so a caller must pass a
// GParser. On failure the entry may be partly filled, and the error is already set.
int CUpdateRun::ReadRefSection(void* parserPtr, const char* name, CUpdateFileRef& entry) {
  GParser& parser = *static_cast<GParser*>(parserPtr);
  entry.section = name;
  GParser::CSection* section = parser.FindSection(name);
  if (section == nullptr) {
    Log("Errore: impossibile trovare la sezione: %s", name);
    return SetError(0, 0, kReferenceErrorText);
  }
  if (!section->GetString("Host", &entry.host)) {
    Log("Errore: nella sesione %s, parametro %s non definito", name, "Host");
    return SetError(0, 0, kReferenceErrorText);
  }
  if (!section->GetInt("Port", &entry.port)) {
    Log("Errore: nella sesione %s, parametro %s non definito", name, "Port");
    return SetError(0, 0, kReferenceErrorText);
  }
  if (entry.port < 1 || entry.port > 65535) {
    Log("Errore: nella sesione %s, parametro %s non valido", name, "Port");
    return SetError(0, 0, kReferenceErrorText);
  }
  if (!section->GetString("Path", &entry.path)) {
    Log("Errore: nella sesione %s, parametro %s non definito", name, "Path");
    return SetError(0, 0, kReferenceErrorText);
  }
  return 1;
}

namespace {

void DumpRef(CUpdateRun& run, const CUpdateFileRef& e) {
  run.Log("---------%s---------", e.section.c_str());
  run.Log("Host       : %s", e.host.c_str());
  run.Log("Port       : %d", e.port);
  run.Log("Path       : %s", e.path.c_str());
  run.Log("%s", kDashLine);
}

void DumpFile(CUpdateRun& run, const CUpdateFile& e) {
  run.Log("LastUpdate : %s", e.lastUpdate.c_str());
  run.Log("Digest     : %s", LowerHex(e.digest, 20).c_str());
  run.Log("%s", kDashLine);
}

}  // namespace

// Returns 1 when the mode's work ended, otherwise a value below 1. In update mode the database
// comes first, and a failure there ends the run before the program is looked at.
int CUpdateRun::ProcessMainReference(const std::string& localPath) {
  Log("Lettura e interpretazione del file in corso");
  GParser parser;
  const int parsed = parser.ParseFile(localPath.c_str());
  if (parsed < 1) {
    SetError(0, 0, "Errore durante lettura del file di riferimento principale");
    return parsed;
  }
  const CConnectionSettings& s = Settings();
  Log("Impostazione parametri in corso");
  if (s.useProxy) {
    Log("Utilizzo proxy, indirizzo: %s, porta: %d", s.proxyAddress.c_str(), s.proxyPort);
    SetProxy(s.proxyAddress, s.proxyPort);
    if (s.useAuthentication) {
      Log("Utilizzo credenziali di autenticazione fornite");
      SetProxyCredentials(s.proxyUser, s.proxyPassword);
    } else {
      EnableProxyAuthentication(false);
    }
  } else {
    Log("Accesso diretto alla rete (no proxy)");
    EnableProxy(false);
  }

  if (mode_ == kRunModeUpdate) {
    Log("Inizio fase aggiornamento file");
    CUpdateFile& db = DatabaseEntry();
    if (db.enabled) {
      OnProgressColour(kPhaseDatabase);
      Log("Controllo file classifiche");
      OnStatus(0, "Download database classifiche", 0);
      const std::string stamp = ReadDatabaseStamp(db.targetPath);
      Log("Data del database corrente: %s", stamp.empty() ? "<non disponibile>" : stamp.c_str());
      // Without a 14-character stamp installedStamp is not set, and UpdateFile takes the
      // difference in length as a need to update.
      if (stamp.size() == 14) db.installedStamp = stamp;
      if (ReadRefSection(&parser, kSectionDatabase, db) < 1) return 0;
      DumpRef(*this, db);
      const int u = UpdateFile(db);
      if (u < 1) return 0;
      // Only 1 means a verified download is waiting; 2 means nothing to do, so done stays 0 and
      // the run goes on.
      if (u == 1) {
        if (InstallFile(db.targetPath, db.downloadedPath) < 1) return 0;
        db.done = 1;
        // Written only after the installation worked, so a failed one does not make the next run
        // treat this digest as already installed.
        WriteInstalledRecord(InstalledRecordPath(), KindOf(db.section),
                             {LowerHex(db.digest, 20), db.lastUpdate});
      }
    }
    CUpdateFile& prg = ProgramEntry();
    if (prg.enabled) {
      OnProgressColour(kPhaseProgram);
      Log("Controllo programma principale");
      OnStatus(0, "Download aggiornamento programma", 0);
      prg.installedStamp = GetBuildStamp();
      prg.isProgram = true;
      // The installed version is that of the running build, with candidate number 0, so a server
      // candidate of the same four numbers counts as older and is not fetched.
      prg.installedVersion.Set(kBuildVersionMajor, kBuildVersionMinor, kBuildVersionRelease,
                               kBuildVersionBuild, 0);
      if (ReadRefSection(&parser, kSectionProgram, prg) < 1) return 0;
      DumpRef(*this, prg);
      const int u = UpdateFile(prg);
      if (u < 1) return 0;
      if (u == 1) {
        if (InstallFile(prg.targetPath, prg.downloadedPath) < 1) return 0;
        // Stores the digest and the 128-byte signature for the installer file. A failure is logged
        // but does not undo the installation.
        if (!WriteInstallerRecord(prg.targetPath, prg.digest, prg.signature, 128)) {
          Log("Impossibile registrare l'impronta del programma scaricato");
        }
        prg.done = 1;
        WriteInstalledRecord(InstalledRecordPath(), KindOf(prg.section),
                             {LowerHex(prg.digest, 20), prg.serverVersion.Format()});
      }
    }
    return 1;
  }
  if (mode_ == kRunModePublish) {
    Log("Inizio fase upload file");
    OnProgressColour(kPhaseUpload);
    OnStatus(0, "Upload risultati manifestazione", 0);
    CUpdateFile& pub = PublishEntry();
    if (ReadRefSection(&parser, kSectionPublish, pub) < 1) return 0;
    DumpRef(*this, pub);
    pub.downloadedPath = upload_.filePath;
    if (!Uploader()) {
      Log("%s", kNoUploaderText);
      return SetError(0, 0, kNoUploaderText);
    }
    // Only the answer 1 sets done; the return value below does not carry the uploader's outcome.
    if (Uploader()(*this, pub) == 1) pub.done = 1;
    return 1;
  }
  Log("Richiesta procedura di aggiornamento sconosciuta");
  return 0;
}

// Returns 1 when a file with the declared digest lies at downloadedPath, 2 when nothing needs
// doing, and below 1 on failure with the error set. Cheap checks come first: the large file is
// requested only after the fields, signature and age have passed.
int CUpdateRun::UpdateFile(CUpdateFile& entry) {
  const std::string kind = KindOf(entry.section);
  const std::string refPath = JoinNative(GetDataFolder(), "updates\\" + kind + ".txt");
  Log("Download file: %s", refPath.c_str());
  const int n = Download(entry.host, entry.port, entry.path, refPath, kMaxReferenceFileSize);
  if (n < 1) {
    Log("Download del file di riferimento secondario fallito");
    return ReportNetworkError(n);
  }
  Log("Controllo dati di riferimento del file");
  GParser parser;
  const int parsed = parser.ParseFile(refPath.c_str());
  Log("Rimozione file: %s", refPath.c_str());
  // Removed before the result is examined, so a file that fails to parse is not left behind.
  std::remove(refPath.c_str());
  if (parsed < 1) {
    SetError(0, 0, "Impossibile interpretare i dati ricevuti dal server");
    return parsed;
  }
  const char* name = entry.section.c_str();
  GParser::CSection* section = parser.FindSection(name);
  if (section == nullptr) {
    Log("Errore: impossibile trovare la sezione: %s", name);
    return SetError(0, 0, kReferenceErrorText);
  }
  struct {
    const char* key;
    std::string* value;
  } keys[] = {{"Filepath", &entry.filePath},
              {"LastUpdate", &entry.lastUpdate},
              {"FileHash", &entry.fileHash},
              {"Signature", &entry.signatureText}};
  for (auto& k : keys) {
    // The four keys are required for both kinds of file; the first one missing ends the update.
    if (!section->GetString(k.key, k.value)) {
      Log("Errore: nella sesione %s, parametro %s non definito", name, k.key);
      return SetError(0, 0, kReferenceErrorText);
    }
  }
  if (entry.isProgram) {
    std::string version;
    if (!section->GetString("FileVersion", &version)) {
      Log("Errore: nella sesione %s, parametro %s non definito", name, "FileVersion");
      return SetError(0, 0, kReferenceErrorText);
    }
    if (entry.serverVersion.Parse(version.c_str()) != 1) {
      Log("Problema nella validazione del tag FileVersion");
      SetError(0, 0, "Problema nella validazione dei dati ricevuti dal server");
      return -1;
    }
  }
  // The fields themselves.
  std::string upperSignature = entry.signatureText;
  for (char& c : upperSignature) c = static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
  // Fills digest and signature while checking them. They are used below only when the stamp has 14
  // digits, the hash 40 and the signature 256.
  if (!IsStamp(entry.lastUpdate) || !ReadHex(entry.fileHash, entry.digest, 20) ||
      !ReadHex(upperSignature, entry.signature, 128)) {
    Log("Problema nella validazione dei dati");
    return SetError(0, 0, "Problema nella validazione dei dati ricevuti dal server");
  }

  DumpFile(*this, entry);
  if (entry.isProgram) {
    Log("Versione del programma installato: %s", entry.installedVersion.Format().c_str());
    Log("Versione del programma sul server: %s", entry.serverVersion.Format().c_str());
  } else {
    Log("Data di compilazione del file installato: %s", entry.installedStamp.c_str());
    Log("Data di compilazione del file sul server: %s", entry.lastUpdate.c_str());
  }

  OnLogLine("Controllo firma elettronica: ");
  CRSACodeVerifier verifier(GetUpdatePublicKey());
  int sigLength = 128;
  // The signature is checked over the 20 digest bytes, not over the file; CompareFileDigest later
  // ties the downloaded file to that digest.
  if (verifier.Verify(entry.digest, 20, entry.signature, &sigLength) != 1) {
    Log("Fallito (operazione interrotta)");
    return SetError(0, 0, "Firma elettronica dei dati ricevuti dal server non valida");
  }
  Log("Ok.");

  // Never back to an older file, nor the same one again.
  CInstalledRecord last;
  // With no record of this kind, as before the first installation, the comparison is skipped and
  // only the installed stamp or version decides.
  if (ReadInstalledRecord(InstalledRecordPath(), kind, &last)) {
    const std::string digestHex = LowerHex(entry.digest, 20);
    bool older = false;
    bool sameStampOtherFile = false;
    if (entry.isProgram) {
      CMyVersion lastVersion;
      // A remembered version that does not parse leaves both flags false, so it blocks nothing.
      if (lastVersion.Parse(last.stamp.c_str()) == 1) {
        older = IsOlderVersion(entry.serverVersion, lastVersion);
        // Neither version being older means they are equal; the same version with another digest
        // is then refused, as a changed file has to carry a newer version.
        sameStampOtherFile = !older && !IsOlderVersion(lastVersion, entry.serverVersion) &&
                             digestHex != last.digestHex;
      }
    } else {
      // Works as a date order because the stamps have equal length: "20240105000000" sorts before
      // "20240201000000" at the sixth character.
      older = entry.lastUpdate < last.stamp;
      sameStampOtherFile = entry.lastUpdate == last.stamp && digestHex != last.digestHex;
    }
    if (older || sameStampOtherFile) {
      Log("%s", kDowngradeText);
      return SetError(0, 0, kDowngradeText);
    }
    if (digestHex == last.digestHex) {
      // Already installed once: again only to repair a database that is no longer that file.
      unsigned char installed[20];
      const bool intact = !entry.isProgram &&
                          Sha1OfFile(entry.targetPath, installed, nullptr) == 1 &&
                          std::memcmp(installed, entry.digest, 20) == 0;
      // A program with a remembered digest is not fetched again: the running build stays older
      // until the new one is installed, so the version test below would ask for it in each run.
      if (entry.isProgram || intact) {
        Log("Il programma non necessita di aggiornare questo file");
        return 2;
      }
    }
  }

  bool needed;
  if (entry.isProgram) {
    needed = IsOlderVersion(entry.installedVersion, entry.serverVersion);
  } else {
    // A different length means no usable installed stamp, so the file is needed; otherwise only a
    // strictly newer server stamp counts.
    needed = entry.installedStamp.size() != entry.lastUpdate.size() ||
             entry.installedStamp < entry.lastUpdate;
  }
  if (!needed) {
    Log("Il programma non necessita di aggiornare questo file");
    return 2;
  }

  // A fixed local name per kind: never a name given by the server.
  const std::string download = JoinNative(GetDataFolder(), "updates\\" + kind + ".download");
  Log("Download aggiornamento file: %s", download.c_str());
  const int got = Download(entry.host, entry.port, entry.filePath, download, maxUpdateFileSize_);
  if (got < 1) {
    if (got == kNetCancelled) {
      Log("Download interrotto dall'utente, codice errore: %d", got);
    } else {
      Log("Download fallito, codice errore: %d", got);
    }
    return ReportNetworkError(got);
  }
  Log("Controllo impronta digitale del file");
  const int d = CompareFileDigest(entry, download);
  // downloadedPath is set only here, after the digest matched, so InstallFile does not receive an
  // unchecked file from the update path.
  if (d == 1) {
    entry.downloadedPath = download;
    Log("Aggiornamento file completato");
    return 1;
  }
  std::remove(download.c_str());
  if (d == 0) {
    Log("Impronta non riconosciuta, file scartato");
    return SetError(0, 0, "I dati non sono conformi a quelli dichiarati dal server");
  }
  Log("Errore di I/O nella lettura del file");
  return SetError(0, 0, "I dati non sono conformi a quelli dichiarati dal server (codice #2)");
}

// Returns 1 for a match, 0 for a difference and -1 when the file cannot be read. The digest covers
// the bytes as downloaded, before InstallFile decrypts them.
int CUpdateRun::CompareFileDigest(const CUpdateFile& entry, const std::string& path) {
  unsigned char digest[20];
  if (Sha1OfFile(path, digest, nullptr) != 1) return -1;
  return std::memcmp(digest, entry.digest, 20) == 0 ? 1 : 0;
}

// Moves the old file to the backup name, writes the new one, and copies the backup back if that
// fails. The downloaded file is consumed: its removal is attempted on each way out.
int CUpdateRun::InstallFile(const std::string& target, const std::string& downloaded) {
  const std::string backup = BackupNameFor(target);
  const size_t slash = target.rfind('/');
  if (slash != std::string::npos) CreateFolders(target.substr(0, slash));
  Log("Eventuale rimozione del file di backup: %s", backup.c_str());
  // A missing backup is the normal case at first installation, so ENOENT is no error; otherwise
  // the old target is still untouched when this step gives up.
  if (std::remove(backup.c_str()) != 0 && errno != ENOENT) {
    Log("Impossibile rimuovere il file (probabile attributo sola lettura o simile)");
    std::remove(downloaded.c_str());
    return SetError(0, 0, "Non e' possibile cancellare un vecchio file che deve essere aggiornato");
  }
  Log("Rinomino eventuale file %s in %s", target.c_str(), backup.c_str());
  bool hadTarget = true;
  if (std::rename(target.c_str(), backup.c_str()) != 0) {
    if (errno != ENOENT) {
      Log("Impossibile rimuovere il file (probabile attributo sola lettura o simile)");
      std::remove(downloaded.c_str());
      return SetError(0, 0,
                      "Non e' possibile rinominare un vecchio file che deve essere aggiornato");
    }
    // No old file existed, so a failed copy has nothing to restore; an older backup was already
    // removed above.
    hadTarget = false;
  }
  bool failed = false;
  std::string failText;
  CFileEncryptor encryptor;
  // Only an answer of 1 leads to decryption; any other answer is treated as a plain file and
  // copied.
  if (encryptor.IsEncryptedFile(downloaded) == 1) {
    Log("Copio e decifro file di upgrade %s in %s", downloaded.c_str(), target.c_str());
    const int r = encryptor.DecryptFile(downloaded, target);
    if (r != 1) {
      Log("Copia/decifratura del file fallita, codice errore: %d", r);
      failText = "Fallita la decrittazione dei dati ricevuti dal server";
      failed = true;
    }
  } else {
    Log("Copio file di upgrade %s in %s", downloaded.c_str(), target.c_str());
    std::string error;
    if (!CopyFileChecked(downloaded, target, &error)) {
      Log("Copia del file fallita, errore: %d", errno);
      failText = "Fallita la copia di uno dei file ricevuti dal server";
      failed = true;
    }
  }
  if (failed) {
    Log("Eliminazione eventuale file corrotto: %s", target.c_str());
    // Removes a partly written target first, so that a broken file does not remain even when no
    // backup can be put back.
    std::remove(target.c_str());
    if (hadTarget) {
      Log("Tentativo in corso di ripristinare il vecchio file dal backup");
      // Copied rather than renamed, so the backup also remains after the old file is restored.
      if (!CopyFileChecked(backup, target)) {
        Log("Impossibile ripristinare il vecchio file, possibile malfunzionamento");
      }
    }
  }
  // A leftover download only costs space, so this does not turn a good installation into a
  // failure.
  if (std::remove(downloaded.c_str()) != 0) {
    Log("Impossibile rimuovere il file scaricato, possibile spreco di spazio");
  }
  if (failed) {
    Log("Problema nell'aggiornamento del file");
    Log("%s", "");
    SetError(0, 0, failText);
    Log("%s", failText.c_str());
    // Replaces the specific text as the last error; the exact cause remains in the log line above.
    return SetError(0, 0, "Fallito l'aggiornamento di un file");
  }
  Log("File aggiornato con successo");
  Log("%s", "");
  return 1;
}

}  // namespace qorn
