// What a piece of work sets around a call that may throw is put back however the call ends (a
// return or an exception): a flag that keeps a window's own changes from its handlers, a counter of
// depth, a process-wide value, a pair such as push and pop. Set by hand and cleared after the call,
// it would stay set after an exception, and whatever it guards would stay off for the rest of the
// run.
//
//   ScopedValue<bool> filling(m_filling, true);        // m_filling is false again at the end
//   ScopedValue<int> depth(m_depth, m_depth + 1);      // a counter of depth, one level down
//   ScopeExit mode([old]() noexcept { SetMode(old); }); // runs at the end, whatever happens
//
// A guard runs while the stack unwinds: what it runs must not throw (the program would end at
// once), so ScopeExit takes only a function declared noexcept, and ScopedValue only a type whose
// move assignment cannot throw. A guard must have a name: an unnamed one would end on its own line,
// so the compiler refuses it (with the build's warnings as errors).
#pragma once

#include <type_traits>
#include <utility>

namespace qorn {

// Runs a function when the scope ends, unless it was dismissed.
template <class F>
class [[nodiscard]] ScopeExit {
  static_assert(std::is_nothrow_invocable_v<F&>,
                "what a guard runs at the end must not throw: declare the function noexcept");

 public:
  [[nodiscard]] explicit ScopeExit(F leave) : leave_(std::move(leave)) {}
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
class [[nodiscard]] ScopedValue {
  static_assert(std::is_nothrow_move_assignable_v<T>,
                "a guard puts the old value back while the stack unwinds: it must not throw");

 public:
  [[nodiscard]] ScopedValue(T& target, T value)
      : target_(target), old_(std::exchange(target, std::move(value))) {}
  ~ScopedValue() { target_ = std::move(old_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& target_;
  T old_;
};

}  // namespace qorn
