#include "network/web_sock.h"

namespace qorn {

CWebSock::CWebSock() = default;
CWebSock::~CWebSock() = default;

CWebPostBody CWebSock::BuildPostBody(const CUploadRequest&, int64_t) { return {}; }
void CWebSock::OnPostReply(const std::string&, CUploadRequest&) {}
int CWebSock::DiscardDownload(const std::string&, int64_t, int64_t) { return -1; }
int CWebSock::OnProgress(int64_t, int64_t) { return 1; }
int CWebSock::Download(const std::string&, const std::string&, const std::string&, const char*) {
  return 0;
}
int CWebSock::PostFile(CUploadRequest&, const std::string&) { return 0; }
bool CWebSock::IsSafeHeaderValue(std::string_view) { return true; }

int InitSockets() { return 1; }
void CleanupSockets() {}
bool EnableProxy(bool) { return false; }
int SetProxy(const std::string&, int) { return 1; }
int SetProxyCredentials(const std::string&, const std::string&) { return 1; }
bool EnableProxyAuthentication(bool) { return false; }
bool IsProxyEnabled() { return false; }
void ResetProxySettings() {}
std::string HexString(const unsigned char*, int) { return {}; }
int WebProgressPercent(int64_t, int64_t) { return -1; }

}  // namespace qorn
