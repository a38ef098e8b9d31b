#include "network/update_run.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "foundation/log_channels.h"

namespace qorn {

namespace {

int g_updateLogChannel = CLogChannels::kConsole;
CResultsUploader& Uploader() {
  static CResultsUploader uploader;
  return uploader;
}

}  // namespace

void SetUpdateLogChannel(int channel) { g_updateLogChannel = channel; }
int GetUpdateLogChannel() { return g_updateLogChannel; }
void SetResultsUploader(CResultsUploader uploader) { Uploader() = std::move(uploader); }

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

class CUpdateRun::CTransport {};

CUpdateRun::CUpdateRun() : cancel_(std::make_shared<std::atomic<bool>>(false)) {}
CUpdateRun::CUpdateRun(std::string dataFolder)
    : CUpdateAgent(std::move(dataFolder)), cancel_(std::make_shared<std::atomic<bool>>(false)) {}
CUpdateRun::~CUpdateRun() = default;

int CUpdateRun::RunJob() { return RunUpdate() > 0 ? 1 : -200; }
int CUpdateRun::RunUpdate() { return SetError(0, 0, "Errore generico"); }
int CUpdateRun::GetResultFlags() const {
  return (entries_[1].done ? kResultDatabaseInstalled : 0) |
         (entries_[2].done ? kResultProgramInstalled : 0);
}
std::string CUpdateRun::GetLastErrorLine() const {
  return lastText_ + " [" + std::to_string(lastResult_) + ":" + std::to_string(lastCode_) + "]";
}
int CUpdateRun::SetError(int result, int code, const std::string& text) {
  lastResult_ = result;
  lastCode_ = code;
  lastText_ = text.substr(0, 4095);
  return result;
}
int CUpdateRun::ReportNetworkError(int code) { return SetError(0, code, NetworkErrorText(code)); }
void CUpdateRun::RequestCancel() { cancel_->store(true); }
bool CUpdateRun::CancelRequested() const { return cancel_->load(); }
int CUpdateRun::OnProgress(int64_t, int64_t) { return 1; }
void CUpdateRun::OnProgressColour(int) {}
void CUpdateRun::OnStatus(int, const std::string&, int) {}
void CUpdateRun::OnLogLine(const std::string& line) {
  CLogChannels* logs = CLogChannels::GetInstance();
  if (logs != nullptr) logs->Printf(g_updateLogChannel, "%s\n", line.c_str());
}
int CUpdateRun::ProcessMainReference(const std::string&) { return 0; }
int CUpdateRun::UpdateFile(CUpdateFile&) { return 0; }
int CUpdateRun::InstallFile(const std::string&, const std::string&) { return 0; }
int CUpdateRun::CompareFileDigest(const CUpdateFile&, const std::string&) { return -1; }
int CUpdateRun::Download(const std::string&, int, const std::string&, const std::string&, int64_t) {
  return 0;
}
std::string CUpdateRun::BuildRequestHeaders(const std::string&) { return {}; }
void CUpdateRun::Log(const char* format, ...) {
  char buf[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  OnLogLine(buf);
}
int CUpdateRun::ReadRefSection(void*, const char*, CUpdateFileRef&) { return 0; }
int CUpdateRun::RunLocked() { return 0; }

void SetUpdatePublicKeyForTesting(const std::string&) {}
const std::string& GetUpdatePublicKey() {
  static const std::string key;
  return key;
}
struct CRSACodeVerifier::CImpl {};
CRSACodeVerifier::CRSACodeVerifier(const std::string&) {}
CRSACodeVerifier::~CRSACodeVerifier() = default;
bool CRSACodeVerifier::IsValid() const { return false; }
int CRSACodeVerifier::Verify(const unsigned char*, int, const unsigned char*, int*) { return -2; }
int Sha1OfFile(const std::string&, unsigned char*, int64_t*) { return 0; }
std::string ReadDatabaseStamp(const std::string&) { return {}; }
bool IsOlderVersion(const CMyVersion&, const CMyVersion&) { return false; }
std::string HexString(const unsigned char* bytes, int count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

}  // namespace qorn
