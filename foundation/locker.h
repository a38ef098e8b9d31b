// A lock object around one critical section (recursive: the thread that holds it may take it
// again). It is taken through a scoped guard, std::lock_guard<CLocker>, so that every way out
// of a block gives it back.
#pragma once

#include "foundation/os_dep.h"

namespace qorn {

class CLocker : public COSDep {
 public:
  CLocker();
  ~CLocker() override;
  CLocker(const CLocker&) = delete;
  CLocker& operator=(const CLocker&) = delete;

  void Lock();
  void Unlock();
  // The names the standard guards call.
  void lock() { Lock(); }
  void unlock() { Unlock(); }

 private:
  OSCriticalSection m_cs;
};

}  // namespace qorn
