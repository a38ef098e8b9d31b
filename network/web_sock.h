// The program's small HTTP/1.0 client: downloads one resource into a local file (GET) and posts
// one local file as a multipart form (POST), directly or through an HTTP proxy with Basic
// authentication, on libcurl. No redirection, no keep-alive. The update agent derives from it and
// supplies the extra request headers, the upload form and the reply parser through its virtual
// operations; the progress dialog supplies progress and cancel.
//
// Outside input is held to limits: the reply's header block is capped (kWebMaxHeaderBytes), the
// body of a download is capped by the caller (SetMaxBodySize), a server that stops sending ends
// the transfer after the receive time-out, and a non-2xx status is a failed download (the file
// is deleted). CR, LF and NUL are refused in every value placed into a request line, a header or
// a form field. "https://" at the head of a host (any case) makes the transfer use TLS.
//
// The proxy settings are process-wide (one set for every CWebSock); InitSockets/CleanupSockets
// bracket the program's (or the updater's) use of the network.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace qorn {

// Download error codes (the object's error code; sticky once set).
inline constexpr int kWebErrNone = 0;
inline constexpr int kWebErrNoSocket = -2;
inline constexpr int kWebErrResolve = -3;
inline constexpr int kWebErrConnect = -4;
inline constexpr int kWebErrSend = -5;
inline constexpr int kWebErrLocalFile = -6;
// The server answered with a status outside 200-299 (the file is deleted).
inline constexpr int kWebErrHttpStatus = -7;
// The reply's header block exceeded kWebMaxHeaderBytes.
inline constexpr int kWebErrHeaderTooLarge = -8;
// The body exceeded the caller's maximum (SetMaxBodySize).
inline constexpr int kWebErrBodyTooLarge = -9;
// A host, path or header value holds CR, LF or NUL: nothing was sent.
inline constexpr int kWebErrBadRequestValue = -11;
inline constexpr int kWebErrCancelled = -12;

// POST result codes and texts (the request's result code and text).
inline constexpr int kPostOk = 0;
inline constexpr int kPostErrFileNotFound = -1;
inline constexpr int kPostErrResolve = -3;
inline constexpr int kPostErrConnect = -4;
inline constexpr int kPostErrHeadSend = 5;
inline constexpr int kPostErrFileRead = 6;
inline constexpr int kPostErrFileSend = 7;
inline constexpr int kPostErrTailSend = 8;
inline constexpr int kPostErrBadRequestValue = 9;
inline constexpr int kPostErrCancelled = 101;
inline constexpr int kPostErrReplyLogCreate = 201;
inline constexpr int kPostErrReplyLogWrite = 202;
inline constexpr const char* kPostTextFileNotFound = "file non trovato";
inline constexpr const char* kPostTextResolve = "impossibile risolvere il nome dell'host (DNS)";
inline constexpr const char* kPostTextConnect = "errore di connessione";
inline constexpr const char* kPostTextHeadSend = "errore durante l'invio degli headers";
inline constexpr const char* kPostTextFileRead = "inattesa terminazione del file";
inline constexpr const char* kPostTextFileSend = "error in sending file";
inline constexpr const char* kPostTextTailSend = "errore nell'invio della parte finale";
inline constexpr const char* kPostTextBadRequestValue =
    "caratteri non ammessi (CR, LF o NUL) nei dati della richiesta";
inline constexpr const char* kPostTextCancelled = "operazione interrotta dall'utente";
inline constexpr const char* kPostTextCancelledAtEnd = "user interrupted #3";
inline constexpr const char* kPostTextReplyLogCreate =
    "impossibile salvare il file di risposta alla post";
inline constexpr const char* kPostTextReplyLogWrite =
    "operazione di scrittura dati sul file di risposta alla post fallito";

// Limits.
inline constexpr int kWebMaxHeaderBytes = 64 * 1024;
inline constexpr int64_t kWebDefaultMaxBodySize = int64_t{1} << 30;
inline constexpr int kWebMaxPostReply = 1048576;
inline constexpr int kWebDefaultReceiveTimeoutMs = 30000;
inline constexpr int kWebDefaultConnectTimeoutMs = 15000;
inline constexpr int kWebProxyTextMax = 1023;

// The record given to a POST.
struct CUploadRequest {
  std::string host;  // a leading "HTTP://" (any case) is dropped for a direct connection
  std::string path;
  std::string meetingCode;
  int testOnly = 0;
  std::string password;      // secret: never logged
  std::string replyLogPath;  // empty: the reply is not saved
  std::string resultText;    // out
  int resultCode = 0;        // out
};

// What a POST sends before and after the file: head = the request's header lines (each ended by
// CR LF), an empty line, then the start of the body; tail = the end of the body.
struct CWebPostBody {
  std::string head;
  std::string tail;
};

class CWebSock {
 public:
  // Carries a POST failure to PostFile's single handler.
  class CWebException : public std::exception {
   public:
    CWebException(int code, std::string text) : code_(code), text_(std::move(text)) {}
    int Code() const { return code_; }
    const std::string& Text() const { return text_; }
    const char* what() const noexcept override { return text_.c_str(); }

   private:
    int code_;
    std::string text_;
  };

  CWebSock();
  virtual ~CWebSock();
  CWebSock(const CWebSock&) = delete;
  CWebSock& operator=(const CWebSock&) = delete;

  // The bytes sent before and after the file in a POST. Base: two empty texts.
  virtual CWebPostBody BuildPostBody(const CUploadRequest& request, int64_t fileSize);
  // Called with the whole reply of a POST (status line, headers and body). Base: nothing.
  virtual void OnPostReply(const std::string& reply, CUploadRequest& request);
  // Deletes the partial file; returns -1.
  virtual int DiscardDownload(const std::string& localPath, int64_t received, int64_t expected);
  // Progress of a transfer: total is -1 when unknown. 1 or more continues, below 1 cancels.
  virtual int OnProgress(int64_t done, int64_t total);

  // Downloads host + path into localPath; extraHeaders (or null) are header lines each ended by
  // CR LF. Returns the body bytes written (0 or more); 0 with the error code set on failure
  // (nothing is tried once the error code is set); -1 (file deleted) when the transfer broke off,
  // was cancelled, or the body's length differs from Content-Length.
  int Download(const std::string& host, const std::string& path, const std::string& localPath,
               const char* extraHeaders = nullptr);
  // Posts the file as the body framed by BuildPostBody; the outcome is in the request's result
  // code and text. 1 when the result code is 0, else 0; -1 at once when the error code is set.
  int PostFile(CUploadRequest& request, const std::string& localPath);

  int GetErrorCode() const { return errorCode_; }
  int GetPort() const { return port_; }
  void SetPort(int port) { port_ = port; }
  // The header block of the last download's reply.
  const std::string& GetHeaderBuffer() const { return headerBuffer_; }
  // The status code of the last reply (0 when none was read).
  int GetLastHttpStatus() const { return lastHttpStatus_; }

  // The most body bytes a download accepts (the caller sets it per kind of file).
  void SetMaxBodySize(int64_t bytes) { maxBodySize_ = bytes; }
  int64_t GetMaxBodySize() const { return maxBodySize_; }
  // A transfer that receives nothing for this long fails.
  void SetReceiveTimeoutMs(int ms) { receiveTimeoutMs_ = ms; }
  int GetReceiveTimeoutMs() const { return receiveTimeoutMs_; }
  void SetConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
  int GetConnectTimeoutMs() const { return connectTimeoutMs_; }

  // True when text holds no CR, LF or NUL (a value that may go into a request line or header).
  static bool IsSafeHeaderValue(std::string_view text);

 protected:
  int errorCode_ = 0;
  int port_ = 80;
  void* socket_ = nullptr;  // the transfer handle while a transfer runs
  std::string headerBuffer_;

 private:
  int64_t maxBodySize_ = kWebDefaultMaxBodySize;
  int receiveTimeoutMs_ = kWebDefaultReceiveTimeoutMs;
  int connectTimeoutMs_ = kWebDefaultConnectTimeoutMs;
  int lastHttpStatus_ = 0;
};

// Start and stop the network library for the process: InitSockets returns 1 on success, else 0
// (remembered); CleanupSockets stops it only when InitSockets succeeded.
int InitSockets();
void CleanupSockets();

// Process-wide proxy settings.
// Turns the proxy on or off; returns the previous state.
bool EnableProxy(bool on);
// 0 when the host has more than kWebProxyTextMax characters (nothing changes); else stores host
// and port, enables the proxy and returns 1.
int SetProxy(const std::string& host, int port);
// 0 when either has more than kWebProxyTextMax characters; else stores both (and turns the
// proxy authentication on) and returns 1.
int SetProxyCredentials(const std::string& user, const std::string& password);
// Whether the stored credentials are sent to the proxy; returns the previous state.
bool EnableProxyAuthentication(bool on);
bool IsProxyEnabled();
// Back to the start-up values (proxy off, host "proxy", port -1, no credentials).
void ResetProxySettings();

// Two lower-case hexadecimal digits per byte.
std::string HexString(const unsigned char* bytes, int count);

// Percentage of a transfer for a progress bar: -1 when the total is unknown (0 or less, activity
// without a percentage), else done * 100 / total clamped to 0..100, in 64-bit arithmetic.
int WebProgressPercent(int64_t done, int64_t total);

}  // namespace qorn
