/*
 * Downloads a file over HTTP or posts one as a form, through a libcurl that is loaded at run time.
 * Each transfer builds its own handle, header list and CTransfer record; the C callbacks note in
 * that record why they stopped, and Download or PostFile turns those notes into an error code once
 * the transfer returns. Derived behaviour enters through the progress, form, reply and discard
 * methods. The proxy settings are shared by the whole process behind a mutex, and each transfer
 * works on a copy taken at its start.
 */
#include "network/web_sock.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/log_sink.h"

namespace qorn {

namespace {

// ---- libcurl, opened when first needed -------------------------------------------------------

// libcurl is opened by the first transfer, not when the program starts: with the libraries it
// brings (TLS, Kerberos, LDAP, SSH ...) its loading would be a good part of the start-up, for
// transfers that most sessions never make.
constexpr const char* kCurlLibrary = "libcurl.so.4";

// The pointer types come from curl's own declarations, so a call through the table is checked like
// a direct one. The table is either complete or all null.
struct CCurlCalls {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_global_cleanup) globalCleanup = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

template <typename Call>
bool FindCall(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

// Returns a full table or an empty one, never a partly filled one, which is why OpenCurl needs to
// test a single pointer.
CCurlCalls LoadCurl() {
  CCurlCalls calls;
  void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    LogMessageAlways("%s not opened: %s\n", kCurlLibrary, why != nullptr ? why : "");
    return CCurlCalls();
  }
  const bool found = FindCall(library, "curl_global_init", calls.globalInit) &&
                     FindCall(library, "curl_global_cleanup", calls.globalCleanup) &&
                     FindCall(library, "curl_easy_init", calls.easyInit) &&
                     FindCall(library, "curl_easy_cleanup", calls.easyCleanup) &&
                     FindCall(library, "curl_easy_setopt", calls.easySetopt) &&
                     FindCall(library, "curl_easy_perform", calls.easyPerform) &&
                     FindCall(library, "curl_easy_getinfo", calls.easyGetinfo) &&
                     FindCall(library, "curl_slist_append", calls.slistAppend) &&
                     FindCall(library, "curl_slist_free_all", calls.slistFreeAll);
  // The library stays open for the rest of the process, as a linked one would.
  if (found) return calls;
  LogMessageAlways("%s lacks a function this program calls\n", kCurlLibrary);
  return CCurlCalls();
}

// The calls into libcurl; nullptr when it cannot be opened (every transfer then fails to connect).
const CCurlCalls* OpenCurl() {
  // The static is initialised once, even when several threads arrive together. A failed load is
  // remembered as well: later transfers fail at once without trying the library again.
  static const CCurlCalls calls = LoadCurl();
  return calls.easyInit != nullptr ? &calls : nullptr;
}

// Only once OpenCurl has succeeded (a handle exists).
const CCurlCalls& Curl() { return *OpenCurl(); }

// ---- process-wide state ----------------------------------------------------------------------

struct CProxySettings {
  bool enabled = false;
  std::string host = "proxy";
  int port = -1;
  std::string user;
  std::string password;  // secret: never logged
  bool authentication = true;
};

std::mutex& ProxyMutex() {
  static std::mutex m;
  return m;
}

CProxySettings& Proxy() {
  static CProxySettings settings;
  return settings;
}

// Copies under the lock, so that a running transfer keeps one consistent host, port and login
// while another thread changes the settings.
CProxySettings ProxySnapshot() {
  std::lock_guard<std::mutex> lock(ProxyMutex());
  return Proxy();
}

// Set when the global start succeeded; CleanupSockets relies on it before it calls into the
// library.
bool g_socketsStarted = false;

// ---- helpers ----------------------------------------------------------------------------------

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

// The host without its scheme; https tells whether the scheme asked for TLS.
std::string StripScheme(const std::string& host, bool* https) {
  if (https) *https = false;
  if (StartsWithNoCase(host, "http://")) return host.substr(7);
  if (StartsWithNoCase(host, "https://")) {
    if (https) *https = true;
    return host.substr(8);
  }
  return host;
}

std::string Trim(std::string_view text) {
  size_t from = 0;
  size_t to = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (from < to && blank(text[from])) ++from;
  while (to > from && blank(text[to - 1])) --to;
  return std::string(text.substr(from, to - from));
}

// Splits a block of header lines (each ended by CR LF) into lines; false when a line holds a
// lone CR or LF or a NUL.
bool SplitHeaderLines(std::string_view block, std::vector<std::string>& lines) {
  // A last line without CR LF is taken too: eol becomes the block's size, and from then passes the
  // end and stops the loop. Empty lines are checked but not kept.
  size_t from = 0;
  while (from < block.size()) {
    size_t eol = block.find("\r\n", from);
    if (eol == std::string_view::npos) eol = block.size();
    const std::string_view line = block.substr(from, eol - from);
    if (!CWebSock::IsSafeHeaderValue(line)) return false;
    if (!line.empty()) lines.emplace_back(line);
    from = eol + 2;
  }
  return true;
}

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines) {
    // The colon must follow the name directly, so "Accept" is not found in "Accept-Language: it".
    if (line.size() > name.size() && line[name.size()] == ':' && StartsWithNoCase(line, name)) {
      return true;
    }
  }
  return false;
}

// Owns the header list of one transfer. libcurl keeps the pointer and not a copy, so the object
// has to live until easyPerform has returned.
class CCurlList {
 public:
  ~CCurlList() {
    if (list_) Curl().slistFreeAll(list_);
  }
  bool Add(const std::string& line) {
    const CCurlCalls* curl = OpenCurl();
    // A failed append returns null and leaves the old list intact, so list_ is replaced only on
    // success and the destructor still frees what was there.
    curl_slist* next = curl ? curl->slistAppend(list_, line.c_str()) : nullptr;
    if (!next) return false;
    list_ = next;
    return true;
  }
  curl_slist* Get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

class CCurlHandle {
 public:
  // Without the library the handle stays null; callers must test Get() before they use Curl().
  CCurlHandle() : handle_(OpenCurl() ? Curl().easyInit() : nullptr) {}
  ~CCurlHandle() {
    if (handle_) Curl().easyCleanup(handle_);
  }
  CURL* Get() const { return handle_; }

 private:
  CURL* handle_;
};

using Clock = std::chrono::steady_clock;

// What the callbacks of one transfer share.
struct CTransfer {
  CWebSock* sock = nullptr;
  std::string* headers = nullptr;
  // Time of the last bytes seen in either direction; OnTick measures the idle time from it.
  Clock::time_point lastActivity = Clock::now();
  int receiveTimeoutMs = 0;
  bool timedOut = false;
  bool headerTooLarge = false;
  int64_t headerBytes = 0;
  bool headerEnded = false;
  int status = 0;

  // Download
  std::string localPath;
  std::FILE* file = nullptr;
  bool fileFailed = false;
  bool badStatus = false;
  bool badLength = false;
  bool bodyTooLarge = false;
  bool cancelled = false;
  int64_t maxBody = 0;
  // Stays -1 while no Content-Length has been read; the body's length is then not compared with
  // anything.
  int64_t expected = -1;
  int64_t body = 0;

  // Post
  std::string* reply = nullptr;
  bool replyFull = false;
  std::FILE* source = nullptr;
  int phase = 0;  // 0 head, 1 file, 2 tail, 3 done
  std::string_view head;
  std::string_view tail;
  size_t offset = 0;
  int64_t fileSize = 0;
  int64_t fileSent = 0;
  // Filled by OnPostRead and thrown by PostFile after the transfer, because an exception must not
  // pass through libcurl's C frames.
  int postCode = 0;
  const char* postText = nullptr;
};

void Touch(CTransfer& t) { t.lastActivity = Clock::now(); }

int ParseStatus(const std::string& line) {
  // "HTTP/x.y nnn ..."
  if (!StartsWithNoCase(line, "HTTP/")) return 0;
  const size_t sp = line.find(' ');
  // For "HTTP/1.0 200 OK" the space is at 8, so the digits are read at 9 to 11 and give 200. A
  // line too short for three digits gives 0.
  if (sp == std::string::npos || sp + 4 > line.size()) return 0;
  int status = 0;
  for (size_t i = sp + 1; i < sp + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    status = status * 10 + (line[i] - '0');
  }
  return status;
}

// Reads a decimal Content-Length; false when it is not one.
bool ParseLength(const std::string& text, int64_t& value) {
  // Eighteen digits at most keep the value below 10^18, which fits in 64 bits, so the loop cannot
  // overflow.
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// libcurl calls this with one complete header line at a time. Returning 0 for a line that is not
// empty makes it abort the transfer, so each such return first sets the flag that explains it.
size_t OnHeaderBytes(char* data, size_t size, size_t count, void* user) {
  CTransfer& t = *static_cast<CTransfer*>(user);
  const size_t n = size * count;
  Touch(t);
  t.headerBytes += static_cast<int64_t>(n);
  // Counts the sum of the header lines, not the length of one, so an endless header block is
  // stopped as well.
  if (t.headerBytes > kWebMaxHeaderBytes) {
    t.headerTooLarge = true;
    return 0;
  }
  const std::string line(data, n);
  if (t.reply) t.reply->append(line);
  // Only the first line received is read as the status line, as the header text is still empty
  // then.
  if (t.status == 0 && t.headers->empty()) t.status = ParseStatus(line);
  t.headers->append(line);
  const std::string trimmed = Trim(line);
  // The first length counts; later ones are ignored because expected is no longer negative. The 15
  // below is the length of "Content-Length:".
  if (!t.reply && StartsWithNoCase(trimmed, "Content-Length:") && t.expected < 0) {
    int64_t value = 0;
    if (!ParseLength(Trim(std::string_view(trimmed).substr(15)), value)) {
      t.badLength = true;
      return 0;
    }
    t.expected = value;
  }
  // The blank line closes the header block. A download decides here whether it wants the body, and
  // creates the local file only after the status and the announced length have passed.
  if (trimmed.empty()) {
    t.headerEnded = true;
    if (t.reply) return n;
    if (t.status < 200 || t.status > 299) {
      t.badStatus = true;
      return 0;
    }
    if (t.expected > t.maxBody) {
      t.bodyTooLarge = true;
      return 0;
    }
    t.file = std::fopen(t.localPath.c_str(), "wb");
    if (!t.file) {
      t.fileFailed = true;
      return 0;
    }
  }
  return n;
}

size_t OnBodyBytes(char* data, size_t size, size_t count, void* user) {
  CTransfer& t = *static_cast<CTransfer*>(user);
  const size_t n = size * count;
  Touch(t);
  // A post collects headers and body in the same text. The piece that crosses the limit is still
  // appended before the transfer is stopped, and PostFile goes on with what arrived.
  if (t.reply) {
    t.reply->append(data, n);
    if (t.reply->size() > static_cast<size_t>(kWebMaxPostReply)) {
      t.replyFull = true;
      return 0;
    }
    return n;
  }
  if (!t.file) return 0;
  // Checked before writing, so the file never grows past maxBody, even when the server announced
  // no length or a smaller one.
  if (t.body + static_cast<int64_t>(n) > t.maxBody) {
    t.bodyTooLarge = true;
    return 0;
  }
  if (n > 0 && std::fwrite(data, 1, n, t.file) != n) {
    t.fileFailed = true;
    return 0;
  }
  t.body += static_cast<int64_t>(n);
  // The hook is told the bytes already written, with -1 as the total when the length is unknown.
  if (t.sock->OnProgress(t.body, t.expected) < 1) {
    t.cancelled = true;
    return 0;
  }
  return n;
}

// libcurl calls this repeatedly, also while nothing arrives. The limit is on silence, not on the
// whole duration: a slow transfer goes on as long as bytes keep moving. A limit of 0 or less turns
// the check off, and a result other than 0 aborts the transfer.
int OnTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  CTransfer& t = *static_cast<CTransfer*>(user);
  const auto idle =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t.lastActivity);
  if (t.receiveTimeoutMs > 0 && idle.count() > t.receiveTimeoutMs) {
    t.timedOut = true;
    return 1;
  }
  return 0;
}

// Feeds the request body in order: head, file, tail. A result of 0 would tell libcurl that the
// body has ended, so an exhausted or empty part moves on to the next phase within the same call.
size_t OnPostRead(char* buffer, size_t size, size_t count, void* user) {
  CTransfer& t = *static_cast<CTransfer*>(user);
  const size_t room = size * count;
  Touch(t);
  for (;;) {
    if (t.phase == 0 || t.phase == 2) {
      const std::string_view part = t.phase == 0 ? t.head : t.tail;
      if (t.offset < part.size()) {
        const size_t n = std::min(room, part.size() - t.offset);
        std::memcpy(buffer, part.data() + t.offset, n);
        t.offset += n;
        return n;
      }
      // The offset is shared by head and tail, so it has to be back at 0 before the tail starts.
      t.offset = 0;
      ++t.phase;
      continue;
    }
    if (t.phase == 1) {
      if (t.fileSent >= t.fileSize) {
        ++t.phase;
        continue;
      }
      // Small pieces keep the progress reports and the cancel check frequent. With enough room in
      // the buffer, a file of 40000 bytes goes out as 16384, 16384 and 7232.
      const size_t want = static_cast<size_t>(
          std::min<int64_t>({static_cast<int64_t>(room), 16384, t.fileSize - t.fileSent}));
      const size_t got = std::fread(buffer, 1, want, t.source);
      // The announced length was computed from the size taken at the start. If the file has shrunk
      // since, the promised bytes cannot be delivered and the upload is aborted.
      if (got != want) {
        t.postCode = kPostErrFileRead;
        t.postText = kPostTextFileRead;
        return CURL_READFUNC_ABORT;
      }
      t.fileSent += static_cast<int64_t>(got);
      // The total is one more than the file, so that the end is not reported while the reply is
      // still awaited; PostFile reports that last unit itself.
      if (t.sock->OnProgress(t.fileSent, t.fileSize + 1) < 1) {
        t.postCode = kPostErrCancelled;
        t.postText = kPostTextCancelled;
        return CURL_READFUNC_ABORT;
      }
      return got;
    }
    return 0;
  }
}

// The settings every transfer shares: HTTP/1.0, no redirection, http and https only, the proxy
// or none (never one from the environment), the time-outs.
bool SetCommon(CURL* curl, const CProxySettings& proxy, const std::string& url, CTransfer& t,
               int connectTimeoutMs) {
  bool ok = Curl().easySetopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK;
  Curl().easySetopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  // Keeps libcurl from using signals for its time-outs, which would disturb a program with several
  // threads.
  Curl().easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  Curl().easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  Curl().easySetopt(curl, CURLOPT_FORBID_REUSE, 1L);
  Curl().easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs));
  Curl().easySetopt(curl, CURLOPT_HEADERFUNCTION, &OnHeaderBytes);
  Curl().easySetopt(curl, CURLOPT_HEADERDATA, &t);
  Curl().easySetopt(curl, CURLOPT_WRITEFUNCTION, &OnBodyBytes);
  Curl().easySetopt(curl, CURLOPT_WRITEDATA, &t);
  // Progress calls are off by default in libcurl; without this line OnTick would not run and the
  // idle limit would have no effect.
  Curl().easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  Curl().easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &OnTick);
  Curl().easySetopt(curl, CURLOPT_XFERINFODATA, &t);
  if (proxy.enabled) {
    // Whatever scheme the setting carries is dropped: the proxy itself is always spoken to over
    // plain http, also for an https target.
    const std::string proxyUrl = "http://" + StripScheme(proxy.host, nullptr);
    ok = ok && Curl().easySetopt(curl, CURLOPT_PROXY, proxyUrl.c_str()) == CURLE_OK;
    Curl().easySetopt(curl, CURLOPT_PROXYPORT, static_cast<long>(proxy.port));
    // A login is sent only when authentication is on and a user is set; a password alone has no
    // effect.
    if (proxy.authentication && !proxy.user.empty()) {
      Curl().easySetopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
      Curl().easySetopt(curl, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
      Curl().easySetopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
    }
  } else {
    Curl().easySetopt(curl, CURLOPT_PROXY, "");
  }
  return ok;
}

bool ValidPort(int port) { return port > 0 && port < 65536; }

}  // namespace

// ---- CWebSock ---------------------------------------------------------------------------------

CWebSock::CWebSock() = default;
CWebSock::~CWebSock() = default;

CWebPostBody CWebSock::BuildPostBody(const CUploadRequest&, int64_t) { return {}; }

void CWebSock::OnPostReply(const std::string&, CUploadRequest&) {}

// The result, here -1, becomes the return value of Download for a transfer that was given up.
int CWebSock::DiscardDownload(const std::string& localPath, int64_t, int64_t) {
  std::remove(localPath.c_str());
  return -1;
}

int CWebSock::OnProgress(int64_t, int64_t) { return 1; }

bool CWebSock::IsSafeHeaderValue(std::string_view text) {
  // The view is given its length of 3 because the set ends in a NUL, which a plain C string would
  // lose. A CR or LF inside a value could otherwise start a header line of its own.
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

int CWebSock::Download(const std::string& host, const std::string& path,
                       const std::string& localPath, const char* extraHeaders) {
  // An error left by an earlier call blocks this one. Nothing in this method clears errorCode_, so
  // it has to be 0 again before the next download.
  if (errorCode_ != 0) return 0;
  headerBuffer_.clear();
  lastHttpStatus_ = 0;

  std::vector<std::string> lines;
  if (!IsSafeHeaderValue(host) || !IsSafeHeaderValue(path) ||
      (extraHeaders && !SplitHeaderLines(extraHeaders, lines))) {
    errorCode_ = kWebErrBadRequestValue;
    return 0;
  }
  const CProxySettings proxy = ProxySnapshot();
  bool https = false;
  const std::string bare = StripScheme(host, &https);
  int port = port_;
  // Port 80 together with an https host is taken as the plain default and becomes 443; another
  // port, such as 8443, is kept.
  if (https && port == 80) port = 443;
  if (!ValidPort(port) || (proxy.enabled && !ValidPort(proxy.port))) {
    errorCode_ = kWebErrConnect;
    return 0;
  }
  // The path always starts with a slash in the result: "a.cfg" becomes "/a.cfg" and an empty path
  // becomes "/".
  const std::string url = std::string(https ? "https://" : "http://") + bare + ":" +
                          std::to_string(port) + (path.empty() || path[0] != '/' ? "/" : "") + path;

  CCurlHandle curl;
  if (!curl.Get()) {
    errorCode_ = kWebErrNoSocket;
    return 0;
  }
  CTransfer t;
  t.sock = this;
  t.headers = &headerBuffer_;
  t.receiveTimeoutMs = receiveTimeoutMs_;
  t.localPath = localPath;
  t.maxBody = maxBodySize_;
  if (!SetCommon(curl.Get(), proxy, url, t, connectTimeoutMs_)) {
    errorCode_ = kWebErrBadRequestValue;
    return 0;
  }
  // The body is read until the server closes the connection and only then compared with
  // Content-Length, so that a longer body is caught as well as a shorter one.
  Curl().easySetopt(curl.Get(), CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  CCurlList list;
  for (const std::string& line : lines) list.Add(line);
  // A name with nothing after the colon tells libcurl to leave out the header it would add by
  // itself. The caller's own Accept line, if given, is kept.
  if (!HasHeader(lines, "Accept")) list.Add("Accept:");
  list.Add("Proxy-Connection:");
  Curl().easySetopt(curl.Get(), CURLOPT_HTTPHEADER, list.Get());

  // Holds the handle only while the transfer runs and is null again right after.
  socket_ = curl.Get();
  t.lastActivity = Clock::now();
  const CURLcode rc = Curl().easyPerform(curl.Get());
  socket_ = nullptr;
  lastHttpStatus_ = t.status;
  bool closedOk = true;
  // Closing flushes the buffered bytes, so a full disk may show up only here; the result counts
  // like a failed write.
  if (t.file) closedOk = std::fclose(t.file) == 0;
  t.file = nullptr;

  // The flags are looked at before rc, because after a callback's refusal rc only says that the
  // transfer was stopped. The local file's failure comes first, then the cancel, then the server's
  // answers.
  if (t.fileFailed || !closedOk) {
    errorCode_ = kWebErrLocalFile;
    std::remove(localPath.c_str());
    return 0;
  }
  if (t.cancelled) {
    errorCode_ = kWebErrCancelled;
    return DiscardDownload(localPath, t.body, t.expected);
  }
  if (t.badStatus) {
    errorCode_ = kWebErrHttpStatus;
    return DiscardDownload(localPath, 0, t.expected);
  }
  if (t.headerTooLarge) {
    errorCode_ = kWebErrHeaderTooLarge;
    return DiscardDownload(localPath, 0, t.expected);
  }
  if (t.bodyTooLarge) {
    errorCode_ = kWebErrBodyTooLarge;
    return DiscardDownload(localPath, t.body, t.expected);
  }
  // Not one header byte came, so the file was never opened and these returns leave localPath
  // alone. Codes not listed go on to the general failure below.
  if (rc != CURLE_OK && !t.timedOut && !t.headerEnded && t.headerBytes == 0) {
    switch (rc) {
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        errorCode_ = kWebErrResolve;
        return 0;
      case CURLE_COULDNT_CONNECT:
        errorCode_ = kWebErrConnect;
        return 0;
      case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connected = 0;
        Curl().easyGetinfo(curl.Get(), CURLINFO_CONNECT_TIME_T, &connected);
        // A connect time of 0 means that the connection was never made, so the time-out counts as
        // a failed connect.
        if (connected == 0) {
          errorCode_ = kWebErrConnect;
          return 0;
        }
        break;
      }
      case CURLE_SEND_ERROR:
        errorCode_ = kWebErrSend;
        return 0;
      case CURLE_URL_MALFORMAT:
        errorCode_ = kWebErrBadRequestValue;
        return 0;
      default:
        break;
    }
  }
  // A broken transfer, a failed receive, a header block that never ended, or a body whose
  // length differs from Content-Length: the file goes, the error code stays as it was.
  if (rc != CURLE_OK || t.timedOut || t.badLength || !t.headerEnded ||
      (t.expected >= 0 && t.expected != t.body)) {
    return DiscardDownload(localPath, t.body, t.expected);
  }
  // Lengths above the int range are reported as INT32_MAX. An empty body gives 0 while errorCode_
  // is still 0, so the return value alone does not separate it from an early failure.
  return static_cast<int>(std::min<int64_t>(t.body, INT32_MAX));
}

// Failures inside the try block are thrown as CWebException and end in the request's code and
// text, so the file is closed in one place. Returns -1 when an earlier error blocks the call,
// otherwise 1 or 0 according to the request's result code.
int CWebSock::PostFile(CUploadRequest& request, const std::string& localPath) {
  if (errorCode_ != 0) return -1;
  request.resultCode = kPostOk;
  request.resultText.clear();
  std::FILE* source = nullptr;
  try {
    if (!IsSafeHeaderValue(request.host) || !IsSafeHeaderValue(request.path) ||
        !IsSafeHeaderValue(request.meetingCode) || !IsSafeHeaderValue(request.password)) {
      throw CWebException(kPostErrBadRequestValue, kPostTextBadRequestValue);
    }
    source = std::fopen(localPath.c_str(), "rb");
    struct stat st {};
    // The size is asked of the open file and not of the path, so it belongs to the file that is
    // read. Directories and pipes are refused because they have no usable length.
    if (!source || fstat(fileno(source), &st) != 0 || !S_ISREG(st.st_mode)) {
      throw CWebException(kPostErrFileNotFound, kPostTextFileNotFound);
    }
    const int64_t size = st.st_size;
    const CProxySettings proxy = ProxySnapshot();
    bool https = false;
    const std::string bare = StripScheme(request.host, &https);
    int port = port_;
    if (https && port == 80) port = 443;
    if (!ValidPort(port) || (proxy.enabled && !ValidPort(proxy.port))) {
      throw CWebException(kPostErrConnect, kPostTextConnect);
    }
    const std::string url =
        std::string(https ? "https://" : "http://") + bare + ":" + std::to_string(port) +
        (request.path.empty() || request.path[0] != '/' ? "/" : "") + request.path;

    // Must stay alive until the transfer is over: the header lines are copied out of it, but the
    // body's head and tail are only views into its text.
    const CWebPostBody form = BuildPostBody(request, size);
    // The head is the header lines, an empty line, then the start of the body.
    std::string_view headers;
    std::string_view bodyHead = form.head;
    // For "A: 1", CR LF, CR LF, "xy" the mark is found at 4: the first 6 characters are the
    // headers and the body starts at 8. Without a blank line the whole head counts as body and no
    // header lines are taken.
    const size_t end = form.head.find("\r\n\r\n");
    if (end != std::string::npos) {
      headers = std::string_view(form.head).substr(0, end + 2);
      bodyHead = std::string_view(form.head).substr(end + 4);
    }
    std::vector<std::string> lines;
    if (!SplitHeaderLines(headers, lines)) {
      throw CWebException(kPostErrBadRequestValue, kPostTextBadRequestValue);
    }
    // A head of 300 bytes, a file of 1000 and a tail of 50 give 1350, exactly what OnPostRead will
    // deliver.
    const int64_t total =
        static_cast<int64_t>(bodyHead.size()) + size + static_cast<int64_t>(form.tail.size());
    // The length always tells the bytes that follow, whatever the form said.
    for (std::string& line : lines) {
      if (StartsWithNoCase(line, "Content-Length:")) {
        line = line.substr(0, 15) + " " + std::to_string(total);
      }
    }

    CCurlHandle curl;
    if (!curl.Get()) throw CWebException(kPostErrConnect, kPostTextConnect);
    std::string reply;
    std::string replyHeaders;
    CTransfer t;
    t.sock = this;
    t.headers = &replyHeaders;
    // Setting the reply switches the shared callbacks to post mode: no local file, no check of the
    // status, headers kept together with the body.
    t.reply = &reply;
    t.receiveTimeoutMs = receiveTimeoutMs_;
    t.source = source;
    t.head = bodyHead;
    t.tail = form.tail;
    t.fileSize = size;
    if (!SetCommon(curl.Get(), proxy, url, t, connectTimeoutMs_)) {
      throw CWebException(kPostErrBadRequestValue, kPostTextBadRequestValue);
    }
    CCurlList list;
    for (const std::string& line : lines) list.Add(line);
    if (!HasHeader(lines, "Accept")) list.Add("Accept:");
    // Without this libcurl would label the post as a URL-encoded form.
    if (!HasHeader(lines, "Content-Type")) list.Add("Content-Type:");
    // Prevents the handshake in which libcurl waits for the server's consent before it sends a
    // large body.
    list.Add("Expect:");
    list.Add("Proxy-Connection:");
    Curl().easySetopt(curl.Get(), CURLOPT_HTTPHEADER, list.Get());
    // No body text is handed over, so libcurl fetches it through the read function set below; the
    // size tells it how much to expect.
    Curl().easySetopt(curl.Get(), CURLOPT_POST, 1L);
    Curl().easySetopt(curl.Get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(total));
    Curl().easySetopt(curl.Get(), CURLOPT_READFUNCTION, &OnPostRead);
    Curl().easySetopt(curl.Get(), CURLOPT_READDATA, &t);

    // Gives the caller a chance to cancel before any connection is made.
    if (OnProgress(0, size + 1) < 1) throw CWebException(kPostErrCancelled, kPostTextCancelled);
    socket_ = curl.Get();
    t.lastActivity = Clock::now();
    const CURLcode rc = Curl().easyPerform(curl.Get());
    socket_ = nullptr;
    lastHttpStatus_ = t.status;
    // Comes first because, after an abort by OnPostRead, rc holds only the general abort code.
    if (t.postCode != 0) throw CWebException(t.postCode, t.postText);
    // A transfer error is reported only when no byte of a reply arrived; a server that answers and
    // then drops the connection is still heard.
    if (rc != CURLE_OK && !t.replyFull && reply.empty()) {
      switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
          throw CWebException(kPostErrResolve, kPostTextResolve);
        case CURLE_COULDNT_CONNECT:
        case CURLE_URL_MALFORMAT:
          throw CWebException(kPostErrConnect, kPostTextConnect);
        case CURLE_SEND_ERROR:
          // The phase shows how far OnPostRead had got, and so which part was being sent when the
          // connection broke.
          if (t.phase == 0) throw CWebException(kPostErrHeadSend, kPostTextHeadSend);
          if (t.phase == 1) throw CWebException(kPostErrFileSend, kPostTextFileSend);
          throw CWebException(kPostErrTailSend, kPostTextTailSend);
        case CURLE_OPERATION_TIMEDOUT: {
          curl_off_t connected = 0;
          Curl().easyGetinfo(curl.Get(), CURLINFO_CONNECT_TIME_T, &connected);
          if (connected == 0) throw CWebException(kPostErrConnect, kPostTextConnect);
          break;
        }
        default:
          break;
      }
    }
    // A receive that failed ends the reply: what arrived is parsed.
    if (OnProgress(size + 1, size + 1) < 1) {
      throw CWebException(kPostErrCancelled, kPostTextCancelledAtEnd);
    }
    // Written before the reply is interpreted, so the log exists even when OnPostReply rejects the
    // content. It holds the headers and the body as received.
    if (!request.replyLogPath.empty()) {
      std::FILE* log = std::fopen(request.replyLogPath.c_str(), "wb");
      if (!log) throw CWebException(kPostErrReplyLogCreate, kPostTextReplyLogCreate);
      const bool written = std::fwrite(reply.data(), 1, reply.size(), log) == reply.size();
      const bool closed = std::fclose(log) == 0;
      if (!written || !closed) throw CWebException(kPostErrReplyLogWrite, kPostTextReplyLogWrite);
    }
    // The request is passed for changing: a result code other than kPostOk set here makes the
    // whole post fail, even though the transfer itself worked.
    OnPostReply(reply, request);
  } catch (const CWebException& e) {
    request.resultCode = e.Code();
    request.resultText = e.Text();
  }
  if (source) std::fclose(source);
  return request.resultCode == kPostOk ? 1 : 0;
}

// ---- process-wide functions ---------------------------------------------------------------------

int InitSockets() {
  g_socketsStarted = OpenCurl() != nullptr && Curl().globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return g_socketsStarted ? 1 : 0;
}

void CleanupSockets() {
  // Curl() dereferences the loaded table, so without the flag this would use a null pointer when
  // the library was not opened.
  if (g_socketsStarted) Curl().globalCleanup();
  g_socketsStarted = false;
}

// Returns the former state, so that a caller can put it back afterwards.
bool EnableProxy(bool on) {
  std::lock_guard<std::mutex> lock(ProxyMutex());
  const bool before = Proxy().enabled;
  Proxy().enabled = on;
  return before;
}

int SetProxy(const std::string& host, int port) {
  // A refused host leaves the old settings untouched. The port is not checked here: one outside 1
  // to 65535 makes each later transfer fail as a connect error while the proxy is on.
  if (host.size() > static_cast<size_t>(kWebProxyTextMax) || !CWebSock::IsSafeHeaderValue(host)) {
    return 0;
  }
  std::lock_guard<std::mutex> lock(ProxyMutex());
  Proxy().host = host;
  Proxy().port = port;
  Proxy().enabled = true;
  return 1;
}

int SetProxyCredentials(const std::string& user, const std::string& password) {
  if (user.size() > static_cast<size_t>(kWebProxyTextMax) ||
      password.size() > static_cast<size_t>(kWebProxyTextMax)) {
    return 0;
  }
  std::lock_guard<std::mutex> lock(ProxyMutex());
  Proxy().user = user;
  Proxy().password = password;
  // New credentials also switch authentication on again, undoing an earlier
  // EnableProxyAuthentication(false).
  Proxy().authentication = true;
  return 1;
}

bool EnableProxyAuthentication(bool on) {
  std::lock_guard<std::mutex> lock(ProxyMutex());
  const bool before = Proxy().authentication;
  Proxy().authentication = on;
  return before;
}

bool IsProxyEnabled() {
  std::lock_guard<std::mutex> lock(ProxyMutex());
  return Proxy().enabled;
}

void ResetProxySettings() {
  std::lock_guard<std::mutex> lock(ProxyMutex());
  // The login is dropped too, and the port returns to -1, so a proxy switched on again needs
  // SetProxy first.
  Proxy() = CProxySettings();
}

std::string HexString(const unsigned char* bytes, int count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  if (!bytes || count <= 0) return out;
  out.reserve(static_cast<size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    // The high half of the byte comes first: the bytes 10 and 255 give "0aff".
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out;
}

int WebProgressPercent(int64_t done, int64_t total) {
  if (total <= 0) return -1;
  if (done <= 0) return 0;
  if (done >= total) return 100;
  // Rounds down, so 100 appears only when done reaches total: 1000 of 1001 gives 99. The wide type
  // keeps done * 100 from overflowing for very large counts.
  return static_cast<int>(static_cast<__int128>(done) * 100 / total);
}

}  // namespace qorn
