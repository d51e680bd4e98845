#!/bin/bash
# include_roots_test.sh COMPILE_COMMANDS COMPILER: each row compiles one include line with the
# include roots the build gives a file of an area; the compiler must find the header ("ok") or
# refuse it as missing ("refused"), as tools/check-layers.sh allows or forbids the reach.
set -euo pipefail
commands=$1
compiler=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rows='
views/config_frame.cpp            | model/settings.h                 | ok
views/config_frame.cpp            | app/nelk_app.h                   | refused
wiring/wiring_dlg.cpp             | resources/strings.h              | ok
wiring/wiring_dlg.cpp             | views/config_view.h              | refused
wiring/wiring_dlg_wx.cpp          | tests/support/recording_canvas.h | refused
model/settings.cpp                | plugin/abi/plugin_abi.h          | ok
model/settings.cpp                | files/file_operation.h           | refused
dumpconv/exports.cpp              | platform/core/file_io.h          | ok
dumpconv/exports.cpp              | model/settings.h                 | refused
plugin/common/entry.cpp           | plugin/abi/plugin_abi.h          | ok
plugin/common/entry.cpp           | model/model_catalogue.h          | refused
plugin/voks/const_ctrl_voks.cpp   | plugin/common/const_ctrl.h       | ok
plugin/voks/const_ctrl_voks.cpp   | app/nelk_app.h                   | refused
plugin/kelda/const_ctrl_kelda.cpp | plugin/voks/const_ctrl_voks.h    | refused
app/nelk_app.cpp                  | files/file_operation.h           | ok
tekvorn/qmr_cmdline.cpp           | platform/core/file_io.h          | refused
'

trim() { sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' <<<"$1"; }

faults=0
while IFS='|' read -r file include expected; do
  file=$(trim "$file")
  [[ -z $file ]] && continue
  include=$(trim "$include")
  expected=$(trim "$expected")
  area=${file%/*}
  # The command of the file in its own area's library (not a test's or fuzzer's copy).
  command=$(awk -v file="/$file" -v object=" -o $area/CMakeFiles/" '
    /^  "command": / { command = $0 }
    /^  "file": / && index($0, file "\"") && index(command, object) { print command; exit }
  ' "$commands")
  if [[ -z $command ]]; then
    echo "$file: not in $commands"
    faults=1
    continue
  fi
  read -ra flags <<<"$(grep -oE '(-I|-isystem )[^ ]+|-std=[^ ]+' <<<"$command" | tr '\n' ' ')"
  echo "#include \"$include\"" >"$work/probe.cpp"
  if "$compiler" "${flags[@]}" -fsyntax-only "$work/probe.cpp" 2>"$work/errors"; then
    got=ok
  elif grep -q "$include: No such file or directory" "$work/errors"; then
    got=refused
  else
    got="failed otherwise: $(head -n 3 "$work/errors")"
  fi
  if [[ $got != "$expected" ]]; then
    echo "$file including $include: $got (expected $expected)"
    faults=1
  fi
done <<<"$rows"
exit $faults
