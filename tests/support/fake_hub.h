// The stand-in live-score hub of the tests (fake_hub.py, Python 3 standard library): started on
// 127.0.0.1 with a free port, driven by a JSON script (its format is described at the head of
// fake_hub.py), stopped at the end; it records the deciphered exchange in a transcript.
//
//   test::TempFolder dir;
//   test::CFakeHub hub;
//   ASSERT_TRUE(hub.Start(dir.path(), R"({"list": ["1|MEET|0"]})"));
//   ... connect to "127.0.0.1", hub.Port() with shared secret hub.Secret() ...
//   EXPECT_THAT(hub.ClientLines(), Contains("LISTMAN"));
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qorn::test {

class CFakeHub {
 public:
  // The shared secret the hub expects unless the script says otherwise.
  static constexpr const char* kDefaultSecret = "secret-di-prova";

  CFakeHub() = default;
  ~CFakeHub() { Stop(); }
  CFakeHub(const CFakeHub&) = delete;
  CFakeHub& operator=(const CFakeHub&) = delete;

  // Starts the hub with the script (JSON text; empty for "{}") and the fault switches; the
  // script, the transcript and the files the hub receives live in folder. False (with the reason
  // in Error()) when python3 cannot be started or prints no port within 10 seconds.
  bool Start(const std::string& folder, const std::string& scriptJson = "{}",
             const std::vector<std::string>& faults = {});
  // Waits until the hub has ended every connection it accepted (the program closed them and the
  // hub read all they carried); false after the given time.
  bool WaitIdle(int milliseconds) const;
  // Stops the hub once it is idle (at most 10 seconds: a loaded machine runs the Python hub
  // slowly) and waits for it; nothing when it is not running.
  void Stop();

  bool Running() const { return pid_ > 0; }
  int Port() const { return port_; }
  const std::string& Error() const { return error_; }
  // The salt the hub was started with (the program's handshake salt, from the build).
  static const char* Salt();
  static std::string ScriptPath();

  // The transcript's path and its entries (see fake_hub.py): every entry, and the lines the
  // program sent ("C: " entries without the prefix, files as "[file <name> <size> <ok|bad>]").
  std::string TranscriptPath() const { return folder_ + "/fake_hub_transcript.txt"; }
  std::vector<std::string> Transcript() const;
  std::vector<std::string> ClientLines() const;
  // The path a file received under name ("upload.man", "sync.man") is stored at.
  std::string ReceivedFile(const std::string& name) const { return folder_ + "/" + name; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string folder_;
  std::string error_;
};

}  // namespace qorn::test
