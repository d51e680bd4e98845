#!/bin/bash
# check_layers_test.sh CHECKER: the layering check over a small generated tree. Each row is a
# file, one include line appended to it, and what the check must report for that line after
# "file:" (empty: nothing). The faulty tree must fail with exactly those reports; the tree of
# the clean rows alone must pass without a word.
set -euo pipefail
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rows='
platform/core/text.h      | #include <string>                 |
platform/core/reach.cpp   | #include "model/settings.h"       | 1: platform/core includes model/settings.h: platform/core may not use model
platform/wx/window.h      | #include <wx/frame.h>             |
platform/wx/window.h      | #include "platform/core/text.h"   |
model/settings.h          | #include "platform/core/text.h"   |
model/settings.h          | #include "resources/strings.h"    |
model/draw.cpp            | #include <wx/dc.h>                | 1: wx header outside platform/wx and the shells
model/draw.cpp            | #include "platform/wx/window.h"    | 2: wx header outside platform/wx and the shells
app/windows.cpp           | #include <wx/frame.h>             |
app/windows.cpp           | #include "platform/wx/window.h"    |
app/dialog.cpp            | #include "model/settings.h"       |
app/dialog.cpp            | #include "files/config.h"         |
files/config.cpp          | #include "app/dialog.h"           | 1: files includes app/dialog.h: files may not use app
files/config.cpp          | #include "platform/archivers/a.h" |
plugin/abi/abi.h          | #include "model/settings.h"       | 1: plugin/abi includes model/settings.h: plugin/abi may not use model
app/dialog.cpp            | #include "views/view.h"           |
views/view.cpp            | #include "model/settings.h"       |
views/view.cpp            | #include "app/dialog.h"           | 2: views includes app/dialog.h: views may not use app
wiring/figure.cpp         | #include "resources/strings.h"    |
wiring/figure.cpp         | #include "views/view.h"           | 2: wiring includes views/view.h: wiring may not use views
model/settings.cpp        | #include "files/config.h"         | 1: model includes files/config.h: model may not use files
dumpconv/tool.cpp         | #include "platform/core/text.h"   |
dumpconv/tool.cpp         | #include "model/settings.h"       | 2: dumpconv includes model/settings.h: dumpconv may not use model
plugin/common/dlg.cpp     | #include "plugin/abi/abi.h"       |
plugin/voks/entry.cpp     | #include "plugin/common/dlg.h"    |
plugin/voks/entry.cpp     | #include "app/dialog.h"           | 2: plugin/voks includes app/dialog.h: plugin/voks may not use app
plugin/kelda/entry.cpp    | #include "plugin/voks/entry.h"     | 1: plugin/kelda includes plugin/voks/entry.h: plugin/kelda may not use plugin/voks
tekvorn/run.cpp           | #include "tekvorn/comm.h"          |
tekvorn/run.cpp           | #include <openssl/ssl.h>          |
tekvorn/run.cpp           | #include "platform/core/text.h"   | 3: tekvorn includes platform/core/text.h: tekvorn shares nothing with the rest
dumpconv/tool.cpp         | #include "tekvorn/comm.h"          | 3: dumpconv includes tekvorn/comm.h: tekvorn shares nothing with the rest
dumpconv/fuzz/reader.cpp  | #include "app/dialog.h"           |
wiring/figure.cpp         | #include "tests/support/canvas.h" | 3: wiring includes tests/support/canvas.h: tests/ is for the tests
platform/core/reach.cpp   | #include "tests/support/host.h"   | 2: platform/core includes tests/support/host.h: tests/ is for the tests
tests/model/draw_test.cpp | #include <wx/dc.h>                |
tests/model/draw_test.cpp | #include "app/dialog.h"           |
tests/model/draw_test.cpp | #include "tests/support/canvas.h" |
bench/model_bench.cpp     | #include "app/dialog.h"           |
editor/stray.cpp          | #include <string>                 |  in no area of the layer list
'

trim() { sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' <<<"$1"; }

# build_tree TREE ALL: writes the rows into TREE (every row, or only the clean ones) and prints
# what the check must report.
build_tree() {
  local tree=$1 all=$2 file include report
  while IFS='|' read -r file include report; do
    file=$(trim "$file")
    [[ -z $file ]] && continue
    report=$(trim "$report")
    [[ $all == no && -n $report ]] && continue
    mkdir -p "$tree/$(dirname "$file")"
    trim "$include" >>"$tree/$file"
    if [[ -n $report ]]; then
      [[ $report == in* ]] && echo "$file: $report" || echo "$file:$report"
    fi
  done <<<"$rows"
}

build_tree "$work/faulty" yes | sort >"$work/expected"
status=0
"$checker" "$work/faulty" | sort >"$work/reported" || status=$?
if [[ $status -ne 1 ]] || ! diff -u "$work/expected" "$work/reported"; then
  echo "faulty tree: exit status $status (expected 1), reports above (- expected, + reported)"
  exit 1
fi

build_tree "$work/clean" no >/dev/null
if ! out=$("$checker" "$work/clean") || [[ -n $out ]]; then
  echo "clean tree refused:"
  echo "$out"
  exit 1
fi
echo "ok"
