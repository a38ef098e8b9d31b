// What a piece of work sets around a call that may throw is put back however the call ends (a
// return or an exception): a flag that keeps a window's own changes from its handlers, a counter of
// depth, a process-wide value, a pair such as push and pop. Set by hand and cleared after the call,
// it would stay set after an exception, and whatever it guards would stay off for the rest of the
// run.
//
//   ScopedValue<bool> filling(m_filling, true);   // m_filling is false again at the end
//   ScopeExit pop([] { LogPopSink(); });          // runs at the end, whatever happens
#pragma once

#include <utility>

namespace qorn {

// Runs a function when the scope ends, unless it was dismissed. The function must not throw.
template <class F>
class ScopeExit {
 public:
  explicit ScopeExit(F leave) : leave_(std::move(leave)) {}
  ~ScopeExit() {
    if (armed_) leave_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

  // The work ended as it should: nothing is run at the end.
  void Dismiss() { armed_ = false; }

 private:
  F leave_;
  bool armed_ = true;
};

// Gives target a value for the scope, and the one it had back at the end.
template <class T>
class ScopedValue {
 public:
  ScopedValue(T& target, T value)
      : target_(target), old_(std::exchange(target, std::move(value))) {}
  ~ScopedValue() { target_ = std::move(old_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& target_;
  T old_;
};

}  // namespace qorn
