#include "foundation/thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <system_error>
#include <vector>

namespace qorn {

CBaton::CBaton() { COSDep::InitCriticalSection(&m_cs); }

CBaton::~CBaton() { COSDep::DeleteCriticalSection(&m_cs); }

void CBaton::Wait(int which) {
  if (which < 0 || which > 1) return;
  Semaphore& s = m_semaphores[which];
  std::unique_lock<std::mutex> lock(s.mutex);
  s.released.wait(lock, [&s] { return s.available; });
  s.available = false;
}

bool CBaton::TryWait(int which) {
  if (which < 0 || which > 1) return false;
  Semaphore& s = m_semaphores[which];
  std::lock_guard<std::mutex> lock(s.mutex);
  const bool taken = s.available;
  s.available = false;
  return taken;
}

void CBaton::Signal(int which) {
  if (which < 0 || which > 1) return;
  Semaphore& s = m_semaphores[which];
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.available = true;
  }
  s.released.notify_one();
}

void CBaton::Lock() { COSDep::EnterCriticalSection(&m_cs); }

void CBaton::Unlock() { COSDep::LeaveCriticalSection(&m_cs); }

CMThread::CMThread(int priority) { CreateSuspended(priority); }

CMThread::~CMThread() { Join(); }

void CMThread::Run() { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); }

void CMThread::CreateSuspended(int priority) {
  Join();
  m_priority = priority;
  m_hasThread = true;
  m_started = false;
}

void CMThread::Start() {
  if (!m_hasThread || m_started) return;
  try {
    m_thread = std::thread(&CMThread::ThreadEntry, this);
    m_started = true;
  } catch (const std::system_error&) {
    m_hasThread = false;  // no thread could be created
  }
}

namespace {

// A thread the system will neither wait for nor let go of: its handle is kept for the rest of the
// process, since destroying a handle that still owns a thread ends the program at once.
void KeepUnjoinableThread(std::thread& thread) noexcept {
  try {
    static std::mutex keptMutex;
    static auto* kept = new std::vector<std::thread>();
    std::lock_guard<std::mutex> lock(keptMutex);
    kept->push_back(std::move(thread));
  } catch (...) {  // no memory for the handle: nothing more can be done for it
  }
}

// Lets the thread go on alone (the worker cannot wait for itself; a join the system refused).
void LetThreadGo(std::thread& thread) noexcept {
  try {
    thread.detach();
  } catch (const std::system_error&) {
    KeepUnjoinableThread(thread);
  }
}

}  // namespace

void CMThread::Join() noexcept {
  if (!m_hasThread) return;
  if (m_started && m_thread.joinable()) {
    if (m_thread.get_id() == std::this_thread::get_id()) {
      LetThreadGo(m_thread);
    } else {
      try {
        m_thread.join();
      } catch (const std::system_error&) {
        // The system refused to wait (the thread was let go elsewhere, or is no longer known):
        // there is nothing left to wait for through this handle.
        LetThreadGo(m_thread);
      }
    }
  }
  m_hasThread = false;
  m_started = false;
}

int CMThread::ThreadEntry(CMThread* object) {
  if (object == nullptr) return 0;
  try {
    object->Run();
  } catch (...) {
    object->OnRunFailed(std::current_exception());
    return 0;
  }
  return 1;
}

void CMThread::OnRunFailed(std::exception_ptr failure) { m_failure = std::move(failure); }

void LowerCurrentThreadPriority() {
  // On Linux a thread has a nice value of its own, addressed by its thread id; a higher one
  // needs no privilege.
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  constexpr int kBackgroundNice = 10;
  (void)setpriority(PRIO_PROCESS, tid, kBackgroundNice);
}

}  // namespace qorn
