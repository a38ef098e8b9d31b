/*
 * Reads and writes the update configuration file, and supplies the folder paths and machine id
 * that go with it. ReadConfig parses the sections into settings_, and WriteConfig lays the same
 * keys out again from settings_, so a key renamed in one must be renamed in the other. Secrets are
 * held plain in settings_ and pass through ReadSecret on the way in and ProtectSecret on the way
 * out, both using the data folder. Problems go to the log, and callers get a number where 1 means
 * success.
 */
#include "network/update_agent.h"

#include <string>
#include <utility>

#include "foundation/gparser.h"
#include "foundation/log_sink.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

namespace qorn {

namespace {

// The comment block at the head of the file.
constexpr const char* kHeaderLines[] = {
    ";",
    "; file coi parametri per gli aggiornamenti del programma",
    "; Quorvane (QORN)",
    ";",
    "; Questo file viene aggiornato automaticamente dal programma",
    "; E' dunque consigliabile usare il menu' preferenze del programma piuttosto che",
    "; modificare manualmente i valori qui sotto, perche' il programma controlla",
    "; che i valori inseriti siano consistenti.",
    ";",
};

// One section of the file while it is read: every miss is logged and ends the reading.
class CSectionReader {
 public:
  // Keeps both pointers as given and uses the section without a null test, so callers check the
  // section first.
  CSectionReader(GParser::CSection* section, const char* tag) : section_(section), tag_(tag) {}

  // Reads into a local first, so a missing key leaves the caller's value untouched. Text works the
  // same way.
  bool Int(const char* key, int* value) {
    int v = 0;
    if (!section_->GetInt(key, &v)) return Missing(key);
    *value = v;
    return true;
  }
  bool Text(const char* key, std::string* value) {
    std::string v;
    if (!section_->GetString(key, &v)) return Missing(key);
    *value = v;
    return true;
  }
  // Returns false so that a reader can log the miss and fail in one statement.
  bool Missing(const char* key) {
    LogMessageAlways("Errore: nella sesione %s, parametro %s non definito\n", tag_, key);
    return false;
  }

  GParser::CSection* section_;
  const char* tag_;
};

// required decides only whether an absence is logged; the result is null either way, and the
// caller must test it.
GParser::CSection* Section(GParser& parser, const char* tag, bool required) {
  GParser::CSection* section = parser.FindSection(tag);
  if (section == nullptr && required) {
    LogMessageAlways("Errore: impossibile trovare la sezione: %s\n", tag);
  }
  return section;
}

void Line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}
void Key(std::string& out, const char* key, int value) {
  Line(out, std::string(key) + "=" + std::to_string(value));
}
void Key(std::string& out, const char* key, const std::string& value) {
  Line(out, std::string(key) + "=" + value);
}

// Reads a secret value as the file holds it (plain or protected).
void ReadSecret(const std::string& dataFolder, const char* tag, const char* key,
                std::string* value) {
  std::string plain;
  // A secret that cannot be unprotected is logged by section and key, without its value, and does
  // not end the reading: ReadConfig can still return 1.
  if (!UnprotectSecret(dataFolder, *value, &plain)) {
    LogMessageAlways("Errore: nella sesione %s, parametro %s non leggibile su questo computer\n",
                     tag, key);
  }
  *value = plain;
}

}  // namespace

CUpdateAgent::CUpdateAgent() {
  GetProgramDataFolder(&dataFolder_);
  ReadInstallPath(&installFolder_);
}

CUpdateAgent::CUpdateAgent(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {
  ReadInstallPath(&installFolder_);
}

// The id is loaded on first use and kept. The returned pointer leads into this object, so it must
// not outlive the agent.
const unsigned char* CUpdateAgent::MachineId() {
  if (!machineIdLoaded_) {
    LoadMachineId(dataFolder_, machineId_);
    machineIdLoaded_ = true;
  }
  return machineId_;
}

std::string CUpdateAgent::MachineIdHex() {
  char hex[2 * kMachineIdSize + 1];
  static const char kDigits[] = "0123456789ABCDEF";
  const unsigned char* id = MachineId();
  // Each byte becomes two digits, high half first: 0x3F gives 3 and then 15, written as "3F". The
  // buffer has one extra place for the terminator.
  for (int k = 0; k < kMachineIdSize; ++k) {
    hex[2 * k] = kDigits[id[k] >> 4];
    hex[2 * k + 1] = kDigits[id[k] & 15];
  }
  hex[2 * kMachineIdSize] = '\0';
  return hex;
}

// An empty data folder gives an empty path rather than a name relative to the current folder.
// InstallerPath follows the same rule.
std::string CUpdateAgent::DatabasePath() const {
  return dataFolder_.empty() ? std::string() : JoinNative(dataFolder_, kDatabaseRelName);
}

std::string CUpdateAgent::InstallerPath() const {
  return dataFolder_.empty() ? std::string() : JoinNative(dataFolder_, kInstallerRelName);
}

std::string CUpdateAgent::DefaultConfigPath() {
  const std::string data = DataFolder();
  if (data.empty()) return {};
  return JoinNative(data, kUpdatesConfigRelName);
}

// Returns 1 on success, 0 when a required section or key is missing or the server port is out of
// range, and the parser's own code when parsing gives less than 1.
int CUpdateAgent::ReadConfig(const std::string& path) {
  LogMessageAlways("%s\n", std::string(69, '=').c_str());
  LogMessageAlways("Lettura file principale aggiornamenti: %s\n", path.c_str());
  // Clears the text of an earlier read. It stays empty on a parser failure, where the returned
  // code tells what happened; the later failures set it through fail.
  errorText_.clear();
  GParser parser;
  const int parsed = parser.ParseFile(path.c_str());
  if (parsed < 1) {
    LogMessageAlways("Errore durante la lettura/parsing del file, codice=%d\n", parsed);
    return parsed;
  }
  CConnectionSettings& s = settings_;
  auto fail = [this] {
    errorText_ = kConfigParseErrorText;
    return 0;
  };

  GParser::CSection* control = Section(parser, "[Control]", true);
  if (control == nullptr) return fail();
  CSectionReader c(control, "[Control]");
  // The || stops at the first missing key, so one failed read logs one missing parameter.
  if (!c.Int("UpdateDB", &s.updateDb) || !c.Int("UpdatePrg", &s.updatePrg)) return fail();

  GParser::CSection* updates = Section(parser, "[Updates]", true);
  if (updates == nullptr) return fail();
  CSectionReader u(updates, "[Updates]");
  // Asks the section directly instead of using the reader, because a missing address is not an
  // error: the default host is used and needsRewrite_ records that the file lacks the key.
  if (!updates->GetString("ServerAddress2", &s.serverAddress)) {
    s.serverAddress = kDefaultPortalHost;
    needsRewrite_ = true;
  }
  // The port goes through a local so that an invalid number never reaches the settings: 0 and
  // 65536 are refused, 1 and 65535 accepted.
  int port = 0;
  if (!u.Int("ServerPort", &port)) return fail();
  if (port < 1 || port > 65535) {
    LogMessageAlways("Errore: nella sesione %s, parametro %s non valido\n", "[Updates]",
                     "ServerPort");
    return fail();
  }
  s.serverPort = port;
  if (!u.Text("ServerPagePath", &s.serverPagePath)) return fail();

  // The section may be absent, which leaves the proxy settings as they were. Once present, its six
  // keys are required.
  if (GParser::CSection* proxy = Section(parser, "[Proxy]", false)) {
    CSectionReader p(proxy, "[Proxy]");
    if (!p.Int("UseProxy", &s.useProxy) || !p.Text("ProxyAddress", &s.proxyAddress) ||
        !p.Int("ProxyPort", &s.proxyPort) || !p.Int("UseAuthentication", &s.useAuthentication) ||
        !p.Text("ProxyUser", &s.proxyUser) || !p.Text("ProxyPassword", &s.proxyPassword)) {
      return fail();
    }
    // ReadSecret replaces the value in place, so it has to follow the Text call that fetched the
    // stored form.
    ReadSecret(dataFolder_, "[Proxy]", "ProxyPassword", &s.proxyPassword);
  }
  // Optional like the proxy section, with four required keys when present.
  if (GParser::CSection* hub = Section(parser, "[LiveScores]", false)) {
    CSectionReader h(hub, "[LiveScores]");
    if (!h.Int("EnableLiveScoreHubConnection", &s.enableHub) ||
        !h.Text("HubServerAddress", &s.hubAddress) || !h.Int("HubServerPort", &s.hubPort) ||
        !h.Text("SharedSecret", &s.sharedSecret)) {
      return fail();
    }
    ReadSecret(dataFolder_, "[LiveScores]", "SharedSecret", &s.sharedSecret);
  }
  return 1;
}

int CUpdateAgent::WriteConfig(const std::string& path) {
  const CConnectionSettings& s = settings_;
  // The secrets go out protected, or the file is not written at all.
  bool proxyOk = false;
  bool hubOk = false;
  // The protected forms go into locals, so settings_ keeps the plain secrets for use after the
  // write. Both are made before any output is built, and a failure returns with the existing file
  // untouched.
  const std::string proxyPassword = ProtectSecret(dataFolder_, s.proxyPassword, &proxyOk);
  const std::string sharedSecret = ProtectSecret(dataFolder_, s.sharedSecret, &hubOk);
  if (!proxyOk || !hubOk) {
    LogMessageAlways("Impossibile proteggere le password del file di configurazione\n");
    return 0;
  }
  std::string out;
  for (const char* line : kHeaderLines) Line(out, line);
  Line(out, "");
  Line(out, "[Control]");
  Key(out, "UpdateDB", s.updateDb);
  Key(out, "UpdatePrg", s.updatePrg);
  Line(out, "");
  Line(out, "[Updates]");
  // This is the key ReadConfig looks for before falling back to the default host, so a file
  // written here no longer needs that fallback.
  Key(out, "ServerAddress2", s.serverAddress);
  Key(out, "ServerPort", s.serverPort);
  Key(out, "ServerPagePath", s.serverPagePath);
  Line(out, "");
  Line(out, "[Proxy]");
  Key(out, "UseProxy", s.useProxy);
  Key(out, "ProxyAddress", s.proxyAddress);
  Key(out, "ProxyPort", s.proxyPort);
  Key(out, "UseAuthentication", s.useAuthentication);
  Key(out, "ProxyUser", s.proxyUser);
  Key(out, "ProxyPassword", proxyPassword);
  Line(out, "");
  Line(out, "[LiveScores]");
  Key(out, "EnableLiveScoreHubConnection", s.enableHub);
  Key(out, "HubServerAddress", s.hubAddress);
  Key(out, "HubServerPort", s.hubPort);
  Key(out, "SharedSecret", sharedSecret);
  Line(out, "");
  // The file holds secrets: owner-only, whatever an older file allowed.
  std::string error;
  if (!WriteFileAtomic(path, out, &error, 0600)) {
    LogMessageAlways("Impossibile scrivere il file di configurazione: %s\n", error.c_str());
    return 0;
  }
  return 1;
}

}  // namespace qorn
