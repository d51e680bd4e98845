#!/usr/bin/env bash
# virtual_display.sh COMMAND...: runs COMMAND on a virtual X display of its own
# (Xvfb, 1600x1200, on a display number the server picks among the free ones)
# and with a runtime folder of its own, so that suites running at the same
# time, and a user's nelk, keep out of each other's way.
set -euo pipefail
work=$(mktemp -d /tmp/nelk-display-XXXXXX)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 600); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
"$@"
