#!/usr/bin/env bash
# Checks that every C++ source and header git tracks is formatted by clang-format (the
# repository's .clang-format); changes nothing. Lists the files that are not and fails when there
# is any. The transcribed tables (*.inc) keep their own layout and are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed" >&2
  exit 2
fi
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
# One run over every file: each mis-formatted line is reported as "<file>:<line>:<col>: error".
report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1 >/dev/null || true)
unformatted=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*$/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "check-format: these files are not formatted (run clang-format -i on them):" >&2
  printf '  %s\n' $unformatted >&2
  exit 1
fi
if printf '%s\n' "$report" | grep -q .; then
  printf '%s\n' "$report" >&2
  exit 1
fi
echo "check-format: every C++ file is formatted"
