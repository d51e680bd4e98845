#!/bin/bash
# check-layers.sh [ROOT]: the layering rule over a source tree (default: this repository).
# An `#include "area/..."` may reach its own layer or one below, never one above; tekvorn
# includes nothing of the others and nothing includes it; wx headers (<wx/...> and our
# platform/wx) appear only in platform/wx and the shells listed below. tests/, bench/,
# build folders and fuzz targets are exempt. Prints one line per fault and fails if any.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
set -f # the shell patterns below stay patterns

# Areas and their layers, lowest first. A source file outside every area is a fault: a new
# area gets its row here.
layers='
platform/core       0
platform/archivers  0
platform/wx         1
plugin/abi          2
model               3
files               3
dumpconv            3
resources           3
plugin/common       4
app                 5
views               5
wiring              5
plugin/voks         5
plugin/kelda        5
tekvorn             alone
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
  awk -v layers="$layers" '
    BEGIN {
      n = split(layers, rows, "\n")
      for (i = 1; i <= n; ++i) {
        if (split(rows[i], f, " ") == 2) { area[++count] = f[1]; rank[f[1]] = f[2] }
      }
      bad = 0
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
        if (from != "platform/wx" && shell == 0) fault(file ":" line ": wx header outside platform/wx and the shells")
        if (text ~ /</) next
      }
      if (text !~ /"/) next
      inc = text
      sub(/^[^"]*"/, "", inc)
      sub(/".*$/, "", inc)
      to = areaOf(inc)
      if (to == "" || to == from) next
      if (rank[from] == "alone" || rank[to] == "alone")
        fault(file ":" line ": " from " includes " inc ": tekvorn shares nothing with the rest")
      else if (rank[to] + 0 > rank[from] + 0)
        fault(file ":" line ": " from " includes " inc ": " to " is a layer above")
    }
    END { exit bad }
  '
