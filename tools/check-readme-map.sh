#!/bin/bash
# check-readme-map.sh [ROOT [README]]: every file and folder the map of the README (its section
# "Layout") names exists in the tree git tracks. A name in backquotes that holds a "/" or ends in
# a source file's extension is a path from the root: a file, a folder ending in "/", or a
# pattern with "*" (one that begins with "*" names a kind of file, not a path). A file named
# without its folder is a fault too, and so is a map that names no path at all. Prints one line per fault and fails if any.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
readme=${2:-$root/README.md}
cd "$root"

names=$(awk '
    /^## / { inside = ($0 == "## Layout") }
    inside {
      line = $0
      while (match(line, /`[^`]+`/)) {
        print substr(line, RSTART + 1, RLENGTH - 2)
        line = substr(line, RSTART + RLENGTH)
      }
    }
  ' "$readme" | grep -vE '[[:space:]]' | grep -E '/|\.(c|cpp|h|sh|tsv|txt|md|cmake|map|ini|\*)$' | sort -u || true)

if [[ -z $names ]]; then
  echo "$readme: the section \"Layout\" names no file"
  exit 1
fi

bad=0
while IFS= read -r name; do
  if [[ $name == '*'* ]]; then
    continue
  elif [[ $name != */* ]]; then
    echo "$name: named without its folder"
    bad=1
  elif path=${name%/} && [[ -z $(git ls-files -- ":(glob)$path" ":(glob)$path/**" | head -n 1) ]]; then
    echo "$name: no such file or folder"
    bad=1
  fi
done <<<"$names"
exit $bad
