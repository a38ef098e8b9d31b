// The stand-in federation web server of the tests (fake_web.py, Python 3 standard library):
// HTTP/1.0 on 127.0.0.1 with a free port, serving the files of a folder the test fills, a proxy
// mode with Basic authentication, the results upload, and fault switches (listed at the head of
// fake_web.py). Every request is kept byte for byte; Requests() reads them back.
//
//   test::TempFolder dir;
//   test::CFakeWeb web;
//   test::CFakeWeb::Options options;
//   options.faults = {"no-length"};
//   ASSERT_TRUE(web.Start(dir.path(), options)) << web.Error();
//   ... write files under web.Root(), download "127.0.0.1" on port web.Port() ...
//   EXPECT_EQ(web.Requests().at(0).target, "/db.bin");
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qorn::test {

class CFakeWeb {
 public:
  struct Options {
    // Empty: no proxy authentication asked for.
    std::string proxyUser;
    std::string proxyPassword;
    // Empty: any value is accepted.
    std::string uploadPassword;
    std::string meetingCode;
    // "name" or "name:/path" (see fake_web.py).
    std::vector<std::string> faults;
  };

  // One request as the server received it.
  struct Request {
    std::string raw;          // every byte
    std::string requestLine;  // without CR LF
    std::string method;
    std::string target;
    std::vector<std::string> headers;  // the header lines, without CR LF
    std::string body;
    // The value of the first header of that name (any case), or empty.
    std::string Header(const std::string& name) const;
  };

  CFakeWeb() = default;
  ~CFakeWeb() { Stop(); }
  CFakeWeb(const CFakeWeb&) = delete;
  CFakeWeb& operator=(const CFakeWeb&) = delete;

  // Starts the server; the served files go under folder/www (created), the transcript and the
  // uploads under folder. False (with the reason in Error()) when python3 cannot be started or
  // prints no port within 10 seconds.
  bool Start(const std::string& folder, const Options& options);
  bool Start(const std::string& folder) { return Start(folder, Options()); }
  void Stop();

  bool Running() const { return pid_ > 0; }
  int Port() const { return port_; }
  const std::string& Error() const { return error_; }
  // The folder served at "/".
  std::string Root() const { return folder_ + "/www"; }
  // Writes a file to serve at "/" + relPath (folders made as needed).
  bool Serve(const std::string& relPath, const std::string& bytes) const;
  // The reply sent to every POST instead of the marker page (status line included).
  bool SetPostReply(const std::string& bytes) const;
  // The requests received so far, in order.
  std::vector<Request> Requests() const;
  // Where the body of request number n (1-based, as in Requests()) is kept when it was a POST.
  std::string UploadPath(int requestNumber) const;
  static std::string ScriptPath();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string folder_;
  std::string error_;
};

}  // namespace qorn::test
