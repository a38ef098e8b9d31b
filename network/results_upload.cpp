/*
 * Sends a meeting's results file as a multipart form and turns the reply page into a code and a
 * text. UploadResults fills a request from the update run and its entry and passes it to
 * PostResults, which checks the values and only then lets the socket post the file. BuildPostBody
 * frames the file's bytes, and OnPostReply writes the outcome into the same request, where code 0
 * means success. The last two functions read and write the upload password in the profile.
 */
#include "network/results_upload.h"

#include <string>
#include <utility>

#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "network/data_folder.h"
#include "network/update_run.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace qorn {

namespace {

constexpr char kSettingsSection[] = "Settings";
constexpr char kCrLf[] = "\r\n";

// The host as it goes into "Host: " (a scheme in front is not part of it).
std::string HostHeaderValue(const std::string& host) {
  for (const char* scheme : {"http://", "https://"}) {
    if (StartsWith(ToLowerString(host.substr(0, 8)), scheme)) {
      return host.substr(std::char_traits<char>::length(scheme));
    }
  }
  return host;
}

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

int64_t FindInReply(const std::string& reply, const std::string& marker) {
  if (marker.empty()) return -1;
  const size_t at = reply.find(marker);
  return at == std::string::npos ? -1 : static_cast<int64_t>(at);
}

// The generic error is set before the search, so a reply with no known marker, an empty one
// included, still ends as a failure with a text.
void ParseUploadReplyText(const std::string& reply, int* code, std::string* text) {
  *code = kUploadGenericError;
  *text = kUploadGenericErrorText;
  for (const CUploadMarker& m : kUploadMarkers) {
    if (FindInReply(reply, m.marker) >= 0) {
      *code = m.code;
      *text = m.text;
      return;
    }
  }
}

std::string MakeUploadBoundary() {
  std::string boundary(27, '-');
  CPRNG* prng = CPRNG::GetInstance();
  for (int i = 0; i < 7; ++i) {
    const int byte = prng != nullptr ? prng->NextByte() : 0;
    // The mask keeps each value to two digits: 10 gives "0a", and seven rounds add exactly 14
    // characters.
    boundary += StringFormat("%02x", byte & 0xFF);
  }
  return boundary;
}

bool IsSafeRequestValue(const std::string& value) {
  // The explicit length 3 is needed: without it the set would end before the NUL, and a value
  // holding a NUL would pass.
  return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::string CUploadForm::HeadText() const {
  std::string text;
  for (const std::string& line : headers) text += line + kCrLf;
  text += kCrLf;
  text += bodyHead;
  return text;
}

// The header lines and the empty line that HeadText puts first are not counted. A head of 300
// bytes, a file of 1000 and a tail of 400 give 1700.
int64_t CUploadForm::ContentLength(int64_t fileSize) const {
  return static_cast<int64_t>(bodyHead.size()) + fileSize + static_cast<int64_t>(bodyTail.size());
}

CUploadForm BuildUploadFormParts(const std::string& boundary, const std::string& host,
                                 const std::string& password, bool testOnly,
                                 const std::string& meetingCode, int64_t fileSize) {
  CUploadForm form;
  // These two dashes belong to the delimiter and not to the boundary named in the Content-Type
  // header, so the delimiter is 43 characters for a boundary of 41.
  const std::string dashB = "--" + boundary;
  form.bodyHead = dashB + kCrLf + "Content-Disposition: form-data; name=\"MAX_FILE_SIZE\"" + kCrLf +
                  kCrLf + kUploadMaxFileSize + kCrLf + dashB + kCrLf +
                  "Content-Disposition: form-data; name=\"userfile\"; filename=\"" +
                  kUploadFileName + "\"" + kCrLf + "Content-Type: application/octet-stream" +
                  kCrLf + kCrLf;
  // The leading CR LF is part of the delimiter, not of the file: without it the boundary would not
  // start a line and would be read as file data. The two dashes after the last boundary close the
  // form.
  form.bodyTail = std::string(kCrLf) + dashB + kCrLf +
                  "Content-Disposition: form-data; name=\"PWD\"\r\n\r\n" + password + kCrLf +
                  dashB + kCrLf + "Content-Disposition: form-data; name=\"TESTONLY\"\r\n\r\n" +
                  (testOnly ? "on" : "off") + kCrLf + dashB + kCrLf +
                  "Content-Disposition: form-data; name=\"CODE\"\r\n\r\n" + meetingCode + kCrLf +
                  dashB + "--" + kCrLf;
  // The headers come last because Content-Length needs both body parts complete.
  form.headers = {
      "Accept: */*",
      "Accept-Language: it",
      "Content-Type: multipart/form-data; boundary=" + boundary,
      "UA-CPU: x86",
      "Accept-Encoding: identity",
      StringFormat("User-Agent: QORN/%d.%d.%d.%d [it] (WinALL; U)", kBuildVersionMajor,
                   kBuildVersionMinor, kBuildVersionRelease, kBuildVersionBuild),
      "Host: " + host,
      StringFormat("Content-Length: %lld", static_cast<long long>(form.ContentLength(fileSize))),
      "Cache-Control: no-cache",
      "Connection: close",
  };
  return form;
}

int CheckUploadValues(const std::string& host, const std::string& password, bool testOnly,
                      const std::string& meetingCode, std::string* text) {
  // The start value settles the empty code, for which the loop below never runs.
  bool codeOk = !meetingCode.empty();
  for (char c : meetingCode) codeOk = codeOk && IsAsciiAlnum(c);
  if (!codeOk || !IsSafeRequestValue(password) || !IsSafeRequestValue(host) || host.empty()) {
    *text = kUploadBadFieldText;
    return kUploadBadField;
  }
  // An empty password passes the field test above, so a real publication is stopped here. When a
  // field is bad as well, the bad field is the one reported.
  if (!testOnly && password.empty()) {
    *text = kUploadNoPasswordText;
    return kUploadNoPassword;
  }
  text->clear();
  return 0;
}

CResultsUploadSock::CResultsUploadSock(ProgressHook progress) : progress_(std::move(progress)) {}

CWebPostBody CResultsUploadSock::BuildPostBody(const CUploadRequest& request, int64_t fileSize) {
  // The boundary is stored before use so that the header, the form and LastBoundary agree.
  boundary_ = MakeUploadBoundary();
  const CUploadForm form =
      BuildUploadFormParts(boundary_, HostHeaderValue(request.host), request.password,
                           request.testOnly != 0, request.meetingCode, fileSize);
  return CWebPostBody{form.HeadText(), form.bodyTail};
}

void CResultsUploadSock::OnPostReply(const std::string& reply, CUploadRequest& request) {
  ParseUploadReplyText(reply, &request.resultCode, &request.resultText);
}

int CResultsUploadSock::OnProgress(int64_t done, int64_t total) {
  return progress_ ? progress_(done, total) : 1;
}

int PostResults(CResultsUploadSock& sock, CUploadRequest& request, const std::string& filePath) {
  std::string text;
  const int check = CheckUploadValues(HostHeaderValue(request.host), request.password,
                                      request.testOnly != 0, request.meetingCode, &text);
  if (check != 0) {
    request.resultCode = check;
    request.resultText = text;
    return 0;
  }
  const int posted = sock.PostFile(request, filePath);
  if (posted != 1 && request.resultCode == 0) {
    // The client refused at once (a transfer of this object had failed): never a success.
    request.resultCode = kUploadGenericError;
    request.resultText = kUploadGenericErrorText;
  }
  return request.resultCode == 0 ? 1 : 0;
}

int UploadResults(CUpdateRun& run, CUpdateFile& entry) {
  // A cancel request is answered with 0 before the run's own progress is asked. Holding the run by
  // reference works because the socket ends with this function.
  CResultsUploadSock sock([&run](int64_t done, int64_t total) {
    return run.CancelRequested() ? 0 : run.OnProgress(done, total);
  });
  sock.SetPort(entry.port);
  CUploadRequest request;
  request.host = entry.host;
  request.path = entry.path;
  request.meetingCode = run.Upload().meetingCode;
  request.testOnly = run.Upload().testOnly;
  request.password = run.Upload().password;
  request.replyLogPath = JoinNative(run.GetDataFolder(), kUploadReplyLogRelName);
  // The return value can be dropped, since the request's result code carries the same outcome.
  PostResults(sock, request, run.Upload().filePath);
  run.SetError(0, request.resultCode, request.resultText);
  if (request.resultCode != 0) {
    run.Log("Codice di errore: %d >>> %s", request.resultCode, request.resultText.c_str());
  } else {
    run.Log("Ok.");
  }
  return request.resultCode == 0 ? 1 : 0;
}

void InstallResultsUploader() { SetResultsUploader(&UploadResults); }

std::string GetUploadPassword() {
  const std::string stored = GetProfileString(kSettingsSection, kUploadPasswordKey, "");
  if (stored.empty()) return stored;
  std::string folder;
  std::string plain;
  // The folder must be known first, as the deciphering depends on it; a failure of either gives an
  // empty password.
  if (GetProgramDataFolder(&folder) < 1 || !UnprotectSecret(folder, stored, &plain)) return {};
  return plain;
}

bool SetUploadPassword(const std::string& password) {
  std::string folder;
  // An empty password is stored as it is, without protection, because GetUploadPassword takes an
  // empty setting to mean none. Clearing it therefore works even when the data folder cannot be
  // found.
  if (password.empty()) return WriteProfileString(kSettingsSection, kUploadPasswordKey, "");
  if (GetProgramDataFolder(&folder) < 1) return false;
  bool ok = false;
  const std::string sealed = ProtectSecret(folder, password, &ok);
  // An empty sealed value is refused too, since storing it would silently erase the old password.
  if (!ok || sealed.empty()) return false;
  return WriteProfileString(kSettingsSection, kUploadPasswordKey, sealed);
}

}  // namespace qorn
