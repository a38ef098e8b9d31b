// A lock object around one critical section.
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

 private:
  OSCriticalSection m_cs;
};

}  // namespace qorn
