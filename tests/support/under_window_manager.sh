#!/usr/bin/env bash
# Runs a command under a real window manager: starts an X server of its own (Xvfb, on the first
# free display), starts openbox on it, waits until openbox manages the screen, and runs the command
# with DISPLAY set to that server and QORN_TEST_WINDOW_MANAGER=openbox (the window tests that need
# a window manager skip themselves without it). Stops both when the command ends and exits with
# the command's code. Usage: tests/support/under_window_manager.sh COMMAND [ARGUMENT...]
# QORN_TEST_WINDOW_MANAGER_DEADLINE (seconds, default 60) bounds each wait for the servers.
# QORN_TEST_STAND_IN_WINDOW_MANAGER, when set, names a stand-in window manager program to run in
# openbox's place (such as late_frame_sizes_wm); QORN_TEST_WINDOW_MANAGER is then its file name.
set -euo pipefail

if [ "$#" -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi
stand_in=${QORN_TEST_STAND_IN_WINDOW_MANAGER:-}
wm_name=openbox
[ -n "$stand_in" ] && wm_name=$(basename "$stand_in")
for tool in Xvfb xprop "${stand_in:-openbox}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done
deadline=${QORN_TEST_WINDOW_MANAGER_DEADLINE:-60}

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
spy_pid=""
cleanup() {
  for pid in "$spy_pid" "$wm_pid" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
# Prints the logs of the servers, for a start that failed.
fail() {
  echo "$0: $1" >&2
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
  done
  exit 1
}

# The server writes the number of the display it took to the pipe once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t "$deadline" display <"$work/display" || true
[ -n "$display" ] || fail "Xvfb did not start"
export DISPLAY=":$display"

# openbox with its own settings and cache under the temporary folder, not the caller's.
mkdir -p "$work/config" "$work/cache"
if [ -n "$stand_in" ]; then
  "$stand_in" >"$work/$wm_name.log" 2>&1 &
else
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox >"$work/openbox.log" 2>&1 &
fi
wm_pid=$!

# The window manager is up once the root window names its check window. xprop -spy prints the
# root window's properties now and again at each change (a line at a time: stdbuf; all of them,
# since it cannot watch a property whose name the server does not know yet): the wait reads its
# lines until the check window's appears.
exec {spy}< <(exec stdbuf -oL xprop -root -spy 2>/dev/null)
spy_pid=$!
managed=""
end=$((SECONDS + deadline))
while [ -z "$managed" ] && [ "$SECONDS" -lt "$end" ]; do
  line=""
  IFS= read -r -t $((end - SECONDS)) line <&"$spy" || break
  case "$line" in "_NET_SUPPORTING_WM_CHECK(WINDOW): window id"*) managed=1 ;; esac
done
exec {spy}<&-
kill "$spy_pid" 2>/dev/null || true
wait "$spy_pid" 2>/dev/null || true
spy_pid=""
[ -n "$managed" ] || fail "$wm_name did not take the screen"
kill -0 "$wm_pid" 2>/dev/null || fail "$wm_name ended"

export QORN_TEST_WINDOW_MANAGER="$wm_name"
status=0
"$@" || status=$?
exit "$status"
