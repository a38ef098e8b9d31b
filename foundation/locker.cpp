/*
 * Ties one critical section to the object's lifetime and forwards locking and unlocking to it.
 */
#include "foundation/locker.h"

namespace qorn {

CLocker::CLocker() { InitCriticalSection(&m_cs); }

CLocker::~CLocker() { DeleteCriticalSection(&m_cs); }

void CLocker::Lock() { EnterCriticalSection(&m_cs); }

void CLocker::Unlock() { LeaveCriticalSection(&m_cs); }

}  // namespace qorn
