#!/usr/bin/env bash
# The guards refuse what would make them unsound, at compile time: a function that may throw at the
# end of a ScopeExit, a value whose putting back may throw, and a guard without a name (which would
# end on its own line). Each snippet must fail to compile with the guard's own complaint; the
# sound forms beside them must compile.
set -u
compiler=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

compile() {  # name, code: the compiler's messages in $work/<name>.log, its status returned
  printf '#include "foundation/log_sink.h"\n#include "foundation/scope_exit.h"\n#include <string>\nusing namespace qorn;\n%s\n' "$2" >"$work/$1.cpp"
  "$compiler" -std=c++20 -I"$root" -Wall -Werror -fsyntax-only "$work/$1.cpp" >"$work/$1.log" 2>&1
}

refused() {  # name, what the compiler must say, code
  if compile "$1" "$3"; then
    echo "FAILED: $1 compiled"
    status=1
  elif ! grep -q "$2" "$work/$1.log"; then
    echo "FAILED: $1 refused for another reason:"
    cat "$work/$1.log"
    status=1
  else
    echo "ok: $1 refused"
  fi
}

refused throwing_exit "must not throw" 'void f() { ScopeExit e([] {}); }'
refused throwing_value "must not throw" 'struct V { V& operator=(V&&) noexcept(false); }; void f(V& v) { ScopedValue<V> s(v, V{}); }'
refused unnamed_exit "nodiscard" 'void f() { ScopeExit([]() noexcept {}); }'
refused unnamed_value "nodiscard" 'void f(int& d) { ScopedValue<int>(d, d + 1); }'
refused unnamed_sink "nodiscard" 'void f(const LogSinkConfig& c) { ScopedLogSink{c}; }'
if compile sound 'void f(int& d, std::string& s, const LogSinkConfig& c) { ScopeExit e([&d]() noexcept { --d; }); ScopedValue<int> v(d, d + 1); ScopedValue<std::string> t(s, "x"); ScopedLogSink k(c); }'; then
  echo "ok: the sound forms compile"
else
  echo "FAILED: the sound forms do not compile:"
  cat "$work/sound.log"
  status=1
fi
exit "$status"
