// The hand-over of a document between two launches of the program: the running program listens
// on a Unix socket in the runtime folder (a folder of the user's own, 0700; the socket itself is
// 0600); a second launch that names a document connects, sends the document's absolute path and
// waits for the answer, then ends. Each side checks that the other runs as the same user, and
// what arrives is only ever a path: the receiver opens it as a document and nothing else.
//
// Protocol: the sender writes the path's bytes (at most kHandOverMaxPath, no NUL) and closes its
// writing side; the listener answers "OK\n" when it took the path, "NO\n" when it refused it, and
// "CLOSING\n" once the program has begun to close (it will take no document any more: the launch
// waits until the program has gone and opens its document itself). The answer is one line; a
// sender reads up to its line end, so an older sender, which compares the first three bytes with
// "OK\n", takes "CLOSING\n" as not taken and says that a copy of the program runs already.
// The listener answers "OK\n" only once the path has been passed on: a hand-over that throws on
// the channel's thread (memory running out) gets no answer, and its launch does not take its
// document for opened.
//
// A launch takes its turn (CLaunchTurn) behind the launch gate, a second lock next to the
// single-instance lock: one launch at a time looks at the lock, and a launch that becomes the
// program keeps the gate until it listens. So a launch that finds the lock held finds its holder
// listening, or closing, or not listening any more; a launch that waited for a closing program
// to end and runs in its place takes the documents of the launches that waited with it.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/instance_lock.h"

namespace qorn {

// The socket's name in the runtime folder.
inline constexpr const char* kHandOverSocketName = "NORBA_QORN.sock";
// The longest path handed over, in bytes.
inline constexpr size_t kHandOverMaxPath = 4096;

// True when text is a path the listener takes: not empty, absolute, no NUL, not too long.
bool IsHandOverPath(const std::string& text);

// What the running program answered a hand-over.
enum class HandOverAnswer {
  kTaken,    // "OK\n": it opens the document
  kClosing,  // "CLOSING\n": it is closing; the launch opens the document itself once it has gone
  kRefused,  // "NO\n", or a path that cannot be handed over: no program ever takes it
  kFailed,   // nobody listens, another user, or no answer
};

class CInstanceChannel {
 public:
  // Called on the channel's own thread with each path received.
  using Receiver = std::function<void(const std::string& path)>;
  // Called on the channel's own thread with what a hand-over threw, which would otherwise end the
  // program: the owner hands it to the main thread. The channel serves the next launch.
  using FailureReceiver = std::function<void(std::exception_ptr failure)>;

  CInstanceChannel() = default;
  ~CInstanceChannel() { Stop(); }
  CInstanceChannel(const CInstanceChannel&) = delete;
  CInstanceChannel& operator=(const CInstanceChannel&) = delete;

  // Listens on "<folder>/<kHandOverSocketName>" (folder empty: the runtime folder). A socket left
  // there by an earlier run is replaced (the caller holds the single-instance lock); anything
  // else of that name is left alone and listening fails. False with *error set on failure.
  // Without a failure receiver, what a hand-over throws is dropped.
  bool Listen(Receiver receiver, const std::string& folder = {}, std::string* error = nullptr,
              FailureReceiver failed = {});
  // Stops listening (waits for the thread) and removes the socket.
  void Stop();
  // While closing, every launch is answered "CLOSING\n" and nothing is passed on. Once
  // SetClosing(true) has returned, no path is being passed on any more.
  void SetClosing(bool closing);
  // Turns the channel to closing unless stillToOpen(), asked while no path is being passed on,
  // says that a document taken before is still to be opened: true when it is closing now. A
  // launch is never told that the program closes while the program goes on to open a document.
  bool SetClosingUnless(const std::function<bool()>& stillToOpen);
  bool IsListening() const { return listenFd_ >= 0; }
  const std::string& SocketPath() const { return socketPath_; }

 private:
  void Run();
  void Serve(int fd);

  Receiver receiver_;
  FailureReceiver failed_;
  // Held while a path is passed on, and to change closing_.
  std::mutex passing_;
  bool closing_ = false;
  std::string socketPath_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  unsigned long socketInode_ = 0;
  std::thread thread_;
};

// Hands path (made absolute first, its links kept) to the program listening in folder (empty: the
// runtime folder) and gives its answer: taken, closing, refused, or failed, with *error set,
// when nobody listens, the listener is another user, the path cannot be sent or no answer comes
// within timeoutMs.
HandOverAnswer SendToRunningInstance(const std::string& path, const std::string& folder = {},
                                     std::string* error = nullptr, int timeoutMs = 5000);

// The launch gate's name (its lock file is "<name>.lock", next to the single-instance lock's).
inline constexpr const char* kLaunchGateName = "NORBA_QORN.launch";

// A launch's turn, before the program's start-up takes the single-instance lock. Take waits for
// the gate, then: the lock is free, the launch runs as the program (the gate is kept until
// ReleaseGate, once the program listens); the program that holds it takes the document, the
// launch ends; it is closing, or does not take it (it no longer listens, or never answers), the
// launch waits for it to end and runs in its place, with its document. The waits have no limit;
// each stage is told as it begins (on the thread that runs Take), so that a person can be shown
// what the launch waits for.
class CLaunchTurn {
 public:
  enum class Result {
    kRun,             // the lock was free (released again, for the start-up to take)
    kHandedOver,      // the running program took the document
    kSecondInstance,  // a program runs and the launch has no document for it (or it was refused)
    kError,           // the gate or the lock could not be used: the start-up decides alone
  };
  enum class Stage {
    kGate,        // another launch is taking its turn, or a program is starting
    kHandOver,    // the running program is handed the document
    kProgramEnd,  // the running program is waited for until it has ended
  };
  using StageReporter = std::function<void(Stage stage)>;

  // folder: where the lock, the gate and the socket are (empty: the runtime folder).
  explicit CLaunchTurn(std::string folder = {}) : folder_(std::move(folder)) {}
  CLaunchTurn(const CLaunchTurn&) = delete;
  CLaunchTurn& operator=(const CLaunchTurn&) = delete;

  // document: the absolute or relative path the launch names, empty without one.
  Result Take(const std::string& document, const StageReporter& stage = {},
              std::string* error = nullptr);
  // The program listens (or will not): the next launch may take its turn.
  void ReleaseGate() { gate_.Release(); }
  bool HoldsGate() const { return gate_.IsHeld(); }

 private:
  std::string folder_;
  InstanceLock gate_;
};

}  // namespace qorn
