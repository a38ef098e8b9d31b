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
  explicit CMemberRef(CMember* member) : member_(member != nullptr ? member->AddRef() : nullptr) {}
  // Takes over a reference the caller already holds (a new member, or one handed over).
  static CMemberRef Adopt(CMember* member) {
    CMemberRef ref;
    ref.member_ = member;
    return ref;
  }

  CMemberRef(const CMemberRef& other) : CMemberRef(other.member_) {}
  CMemberRef(CMemberRef&& other) noexcept : member_(std::exchange(other.member_, nullptr)) {}
  CMemberRef& operator=(const CMemberRef& other) {
    if (this != &other) Reset(other.member_ != nullptr ? other.member_->AddRef() : nullptr);
    return *this;
  }
  CMemberRef& operator=(CMemberRef&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.member_, nullptr));
    return *this;
  }
  ~CMemberRef() { Reset(); }

  CMember* Get() const { return member_; }
  CMember* operator->() const { return member_; }
  CMember& operator*() const { return *member_; }
  explicit operator bool() const { return member_ != nullptr; }

  // Releases the reference held and takes over member's (null holds nothing).
  void Reset(CMember* adopted = nullptr) {
    CMember* old = std::exchange(member_, adopted);
    if (old != nullptr) old->Release();
  }
  // Hands the reference over to the caller; the handle holds nothing after.
  CMember* Detach() { return std::exchange(member_, nullptr); }

 private:
  CMember* member_ = nullptr;
};

}  // namespace qorn
