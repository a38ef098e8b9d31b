// CMemberRef: one reference on a member, held for as long as the handle holds it. Every holder
// outside the member classes keeps its references in handles, never by AddRef and Release.
#pragma once

#include <utility>

#include "model/member.h"

namespace qorn {

class CMemberRef {
 public:
  CMemberRef() = default;
  // Takes one more reference on member (null holds nothing).
  explicit CMemberRef(CMember* member) : m_member(member != nullptr ? member->AddRef() : nullptr) {}
  // Takes over a reference the caller already holds (a new member, or one handed over).
  static CMemberRef Adopt(CMember* member) {
    CMemberRef ref;
    ref.m_member = member;
    return ref;
  }

  CMemberRef(const CMemberRef& other) : CMemberRef(other.m_member) {}
  CMemberRef(CMemberRef&& other) noexcept : m_member(std::exchange(other.m_member, nullptr)) {}
  CMemberRef& operator=(const CMemberRef& other) {
    if (this != &other) Reset(other.m_member != nullptr ? other.m_member->AddRef() : nullptr);
    return *this;
  }
  CMemberRef& operator=(CMemberRef&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.m_member, nullptr));
    return *this;
  }
  ~CMemberRef() { Reset(); }

  CMember* Get() const { return m_member; }
  CMember* operator->() const { return m_member; }
  CMember& operator*() const { return *m_member; }
  explicit operator bool() const { return m_member != nullptr; }

  // Releases the reference held and takes over member's (null holds nothing).
  void Reset(CMember* adopted = nullptr) {
    CMember* old = std::exchange(m_member, adopted);
    if (old != nullptr) old->Release();
  }
  // Hands the reference over to the caller; the handle holds nothing after.
  CMember* Detach() { return std::exchange(m_member, nullptr); }

 private:
  CMember* m_member = nullptr;
};

}  // namespace qorn
