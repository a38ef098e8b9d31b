#!/usr/bin/env bash
# Compiles every library header on its own (a translation unit that includes only it), so a header
# that does not include what it uses fails here rather than hiding in a unity batch. Syntax only,
# without the sanitizers and debug information; the window headers share one small precompiled
# wxWidgets header. Runs in parallel; prints the headers that fail and exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
common=(-std=c++20 -fexec-charset=CP1252 -Wall -Wextra -Werror -pthread -D_FILE_OFFSET_BITS=64 -I"$PWD")
# Each folder whose CMakeLists makes a library; a window library says qorn_use_wx.
plain=()
window=()
for list in */CMakeLists.txt */*/CMakeLists.txt; do
  grep -q "qorn_add_library" "$list" || continue
  folder=$(dirname "$list")
  for header in "$folder"/*.h; do
    [ -e "$header" ] || continue
    if grep -q "qorn_use_wx" "$list"; then window+=("$header"); else plain+=("$header"); fi
  done
done
# The program's wiring, the console updater and the sample data are libraries of their own too.
for header in app/*.h updater/*.h tools/sample_db/*.h; do
  [ -e "$header" ] && plain+=("$header")
done
read -r -a wxflags <<<"$(wx-config --cxxflags)"
# wx-config names its include folders with -I: they become system folders, as the build has them.
for i in "${!wxflags[@]}"; do
  case "${wxflags[$i]}" in -I*) wxflags[$i]="-isystem${wxflags[$i]#-I}" ;; esac
done
echo '#include <wx/wx.h>' >"$work/wx_pch.h"
g++ "${common[@]}" "${wxflags[@]}" -x c++-header "$work/wx_pch.h" -o "$work/wx_pch.h.gch"
check() {
  local header=$1
  shift
  local unit="$work/$(echo "$header" | tr '/' '_').cpp"
  printf '#include "%s"\n' "$header" >"$unit"
  if ! out=$(g++ "$@" -fsyntax-only "$unit" 2>&1); then
    printf 'header check failed: %s\n%s\n' "$header" "$out"
    return 1
  fi
}
export -f check
export work
status=0
printf '%s\n' "${plain[@]}" |
  xargs -P "$(nproc)" -I{} bash -c 'check "$@"' _ {} "${common[@]}" || status=1
printf '%s\n' "${window[@]}" |
  xargs -P "$(nproc)" -I{} bash -c 'check "$@"' _ {} "${common[@]}" "${wxflags[@]}" \
    -Winvalid-pch -include "$work/wx_pch.h" || status=1
if [ "$status" -eq 0 ]; then
  echo "check-headers: ${#plain[@]} headers and ${#window[@]} window headers compile on their own"
fi
exit "$status"
