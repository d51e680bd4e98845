#!/usr/bin/env bash
# clang_syntax.sh BUILD_DIR CLANG JOBS TARGET...: every source the targets
# compile, checked by the fuzz build's compiler with the test build's flags,
# so that `make fuzz` keeps building with the toolchain the set-up installs.
set -euo pipefail
build=$1 clang=$2 jobs=$3
shift 3
here=$(dirname "$0")
list=$(mktemp)
trap 'rm -f "$list"' EXIT
targets=$(IFS=';'; echo "$*")
cmake -DCOMMANDS="$build/compile_commands.json" -DTARGETS="$targets" -DCLANG="$clang" -DOUT="$list" \
  -P "$here/clang_syntax.cmake"
[ -s "$list" ] || { echo "no sources found for: $*" >&2; exit 1; }
# Each failing file prints its errors; any failure fails the whole.
tr '\n' '\0' <"$list" | xargs -0 -P "$jobs" -n 1 bash -c
