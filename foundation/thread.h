// A worker thread and the baton through which it hands control to the main thread and back.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/os_dep.h"

namespace qorn {

// Two binary semaphores (0 and 1, each starting taken) and a critical section for the values
// both threads share. Never wait on a semaphore while holding the critical section.
class CBaton {
 public:
  CBaton();
  virtual ~CBaton();
  CBaton(const CBaton&) = delete;
  CBaton& operator=(const CBaton&) = delete;

  // Blocks until semaphore `which` (0 or 1) is released, then takes it.
  void Wait(int which);
  // Takes semaphore `which` when it is released (true); false at once when it is not.
  bool TryWait(int which);
  // Releases semaphore `which`; one already released stays released once.
  void Signal(int which);
  void Lock();
  void Unlock();

 private:
  struct Semaphore {
    std::mutex mutex;
    std::condition_variable released;
    bool available = false;
  };

  Semaphore m_semaphores[2];
  OSCriticalSection m_cs;
};

// Owns one worker thread running Run. The thread is requested by CreateSuspended (the
// constructor does it) and exists only from Start on; Join waits for a started thread.
// A derived class whose Run uses its own members must Join in its own destructor, before
// those members go.
class CMThread : public CBaton {
 public:
  explicit CMThread(int priority = 0);
  ~CMThread() override;
  // The job; the default sleeps 1000 ms.
  virtual void Run();

  // Joins any thread, then requests a new one (the priority is accepted and not applied).
  void CreateSuspended(int priority);
  // Starts the requested thread; nothing without one or when it runs already.
  void Start();
  // Waits for a started thread to end; a thread never started is simply dropped. Never throws
  // (it ends destructors and guards): a thread the system refuses to wait for is let go.
  void Join() noexcept;

  // The thread procedure: 0 for a null object, else Run and 1. An exception that Run lets go
  // (which would end the process) is handed to OnRunFailed, and the answer is 0.
  static int ThreadEntry(CMThread* object);
  // On the worker: Run ended with failure. The default keeps it for TakeFailure.
  virtual void OnRunFailed(std::exception_ptr failure);
  // After Join: the exception Run ended with, once; null when it ended normally.
  std::exception_ptr TakeFailure() { return std::exchange(m_failure, nullptr); }

  bool HasThread() const { return m_hasThread; }
  bool IsStarted() const { return m_started; }
  int GetPriority() const { return m_priority; }

 private:
  std::thread m_thread;
  std::exception_ptr m_failure;
  bool m_hasThread = false;
  bool m_started = false;
  int m_priority = 0;
};

// Lowers the calling thread's scheduling priority, so that on a busy processor the main thread
// (windows, the person's commands) runs first. Nothing happens where that cannot be done.
void LowerCurrentThreadPriority();

}  // namespace qorn
