// CMemberRef: one reference on a member, held for as long as the handle holds it. CMemberRefList:
// a list of members holding one reference on each, read as plain pointers. Every holder outside
// the member classes keeps its references in these, never by AddRef and Release.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "model/member.h"
#include "platform/huge_pages.h"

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

// The members of a container that hands them out as plain pointers (the player database's
// hundred thousand): the list holds one reference on each, takes them over and gives them back
// as handles, and releases them when it is cleared or goes. Reading and growing the list counts
// nothing.
class CMemberRefList {
 public:
  CMemberRefList() = default;
  CMemberRefList(const CMemberRefList&) = delete;
  CMemberRefList& operator=(const CMemberRefList&) = delete;
  CMemberRefList(CMemberRefList&& other) noexcept : m_members(std::move(other.m_members)) {
    other.m_members.clear();
  }
  CMemberRefList& operator=(CMemberRefList&& other) noexcept {
    if (this != &other) {
      Clear();
      m_members.swap(other.m_members);
    }
    return *this;
  }
  ~CMemberRefList() { Clear(); }

  const std::vector<CMember*>& Members() const { return m_members; }
  size_t Size() const { return m_members.size(); }
  bool Empty() const { return m_members.empty(); }
  CMember* At(size_t i) const { return m_members[i]; }
  // Room for n members, its pages asked for at once (a database's worth is written next).
  void Reserve(size_t n) {
    m_members.reserve(n);
    PopulateForWriting(m_members.data() + m_members.size(),
                       (m_members.capacity() - m_members.size()) * sizeof(CMember*));
  }

  // Appends the member with the handle's reference (an empty handle adds nothing).
  void Add(CMemberRef member) {
    if (!member) return;
    m_members.push_back(member.Get());  // a failure of memory leaves the handle holding it
    member.Detach();
  }
  // Appends the members of other in their order with their references; other becomes empty (an
  // empty list takes other's storage). On a failure of memory nothing changes.
  void Append(CMemberRefList&& other) {
    if (m_members.empty()) {
      m_members.swap(other.m_members);
      return;
    }
    m_members.insert(m_members.end(), other.m_members.begin(), other.m_members.end());
    other.m_members.clear();
  }
  // Removes the first occurrence, keeping the order of the others, and hands its reference back
  // (an empty handle when the member is not in the list).
  CMemberRef Remove(const CMember* member) {
    for (auto it = m_members.begin(); it != m_members.end(); ++it) {
      if (*it != member) continue;
      CMember* removed = *it;
      m_members.erase(it);
      return CMemberRef::Adopt(removed);
    }
    return CMemberRef();
  }
  // Keeps the members for which keep is true, in their order, and releases the others once the
  // list is whole again.
  template <typename Keep>
  void KeepIf(Keep keep) {
    size_t count = 0;
    for (const CMember* m : m_members) {
      if (!keep(m)) ++count;
    }
    if (count == 0) return;
    std::vector<CMember*> dropped;
    dropped.reserve(count);  // the one step that may fail, before anything changes
    size_t w = 0;
    for (CMember* m : m_members) {
      if (keep(static_cast<const CMember*>(m))) {
        m_members[w++] = m;
      } else {
        dropped.push_back(m);
      }
    }
    m_members.resize(w);
    for (CMember* m : dropped) m->Release();
  }
  // Releases every member; the list is emptied first, as a release may destroy a pair that
  // releases its components.
  void Clear() {
    std::vector<CMember*> members;
    members.swap(m_members);
    CMember::ReleaseEach(members.data(), members.size());
  }

 private:
  std::vector<CMember*> m_members;
};

}  // namespace qorn
