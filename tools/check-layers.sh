#!/bin/bash
# check-layers.sh [ROOT]: the layering rule over a source tree (default: this repository).
# An `#include "area/..."` may reach its own area or one its row in the table below allows;
# tekvorn includes nothing of the others and nothing includes it; wx headers (<wx/...> and our
# platform/wx) appear only in platform/wx and the shells listed below; no area includes tests/
# (the test doubles live there). tests/, bench/, build folders and fuzz targets are exempt.
# Prints one line per fault and fails if any.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
set -f # the shell patterns below stay patterns

# Every area and the areas it may include ("-": none). A source file outside every area is a
# fault: a new area gets its row here. The build gives each area's targets the include roots
# of the areas they link (nelk_area_includes in cmake/Nelk.cmake), so the compiler refuses a
# reach into an area the target does not link.
allowed='
platform/core       -
platform/archivers  platform/core
platform/wx         platform/core
plugin/abi          -
resources           platform/core
model               plugin/abi resources platform/core
files               model plugin/abi platform/core platform/archivers
dumpconv            platform/core
views               model resources plugin/abi platform/core platform/wx
wiring              model resources plugin/abi platform/core platform/wx
app                 views wiring files dumpconv model resources plugin/abi platform/core platform/wx
plugin/common       plugin/abi resources platform/core platform/wx
plugin/voks         plugin/common plugin/abi resources platform/core platform/wx
plugin/kelda        plugin/common plugin/abi platform/core platform/wx
tekvorn             -
'

# The thin wx shells outside platform/wx, as shell patterns. The shells of views/, wiring/
# and the plug-ins join this list as they are written.
shells='
app/windows.*
app/editor_windows.*
app/main.cpp
app/*_wx.*
wiring/*_wx.*
views/*_wx.*
plugin/common/*_wx.*
plugin/voks/voks_entry.cpp
plugin/voks/*_wx.*
plugin/kelda/kelda_entry.cpp
plugin/kelda/*_wx.*
'

find . \( -path ./.git -o -path ./tests -o -path ./bench -o -path ./build -o -path './build-*' \
          -o -name fuzz \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) -print |
  sed 's#^\./##' | sort |
  while IFS= read -r file; do
    shell=0
    for pattern in $shells; do
      [[ $file == $pattern ]] && shell=1
    done
    grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" | sed "s#^#$file:$shell:#" || true
    # A file without includes still needs an area.
    printf '%s:%s:0:\n' "$file" "$shell"
  done |
  awk -v allowed="$allowed" '
    BEGIN {
      n = split(allowed, rows, "\n")
      for (i = 1; i <= n; ++i) {
        m = split(rows[i], f, " ")
        if (m < 2) continue
        area[++count] = f[1]
        for (j = 2; j <= m; ++j) if (f[j] != "-") may[f[1], f[j]] = 1
      }
      bad = 0
      for (i = 1; i <= count; ++i) known[area[i]] = 1
      for (pair in may) {
        split(pair, p, SUBSEP)
        if (!(p[2] in known)) fault(p[1] ": allowed to use " p[2] ", which is no area")
      }
    }
    # The area of a path: the longest listed prefix.
    function areaOf(path,    i, best) {
      best = ""
      for (i = 1; i <= count; ++i)
        if (index(path, area[i] "/") == 1 && length(area[i]) > length(best)) best = area[i]
      return best
    }
    function fault(text) { print text; bad = 1 }
    {
      split($0, f, ":")
      file = f[1]; shell = f[2]; line = f[3]
      text = substr($0, length(file) + length(shell) + length(line) + 4)
      from = areaOf(file)
      if (line == 0) {
        if (from == "" && !(file in unknown)) { unknown[file] = 1; fault(file ": in no area of the layer list") }
        next
      }
      if (from == "") next
      if (text ~ /<wx\// || text ~ /"platform\/wx\//) {
        if (from != "platform/wx" && shell == 0) {
          fault(file ":" line ": wx header outside platform/wx and the shells")
          next
        }
        if (text ~ /</) next
      }
      if (text !~ /"/) next
      inc = text
      sub(/^[^"]*"/, "", inc)
      sub(/".*$/, "", inc)
      if (index(inc, "tests/") == 1) {
        fault(file ":" line ": " from " includes " inc ": tests/ is for the tests")
        next
      }
      to = areaOf(inc)
      if (to == "" || to == from || (from, to) in may) next
      if (from == "tekvorn" || to == "tekvorn")
        fault(file ":" line ": " from " includes " inc ": tekvorn shares nothing with the rest")
      else
        fault(file ":" line ": " from " includes " inc ": " from " may not use " to)
    }
    END { exit bad }
  '
