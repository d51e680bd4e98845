#!/bin/bash
# readme_map_test.sh CHECKER ROOT: the README map check over small READMEs of its own against
# the tree at ROOT. Each case is the text of a section "Layout" and what the check must print
# (empty: it passes).
set -euo pipefail
checker=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

faults=0
check() {
  local layout=$1 expected=$2 got
  printf '# R\n\n## Layout\n\n%s\n\n## Other\n\n`no/such/file.cpp`\n' "$layout" >"$work/README.md"
  got=$("$checker" "$root" "$work/README.md" || true)
  if [[ $got != "$expected" ]]; then
    printf 'map %s: got "%s", expected "%s"\n' "$layout" "$got" "$expected"
    faults=1
  fi
}

check '| `tools/` | `tools/check-layers.sh`, `cmake/*.cmake` |' ''
check 'the editor: `app/no_such_dlg.cpp`' 'app/no_such_dlg.cpp: no such file or folder'
check 'a folder `no_such_area/` and `tools/`' 'no_such_area/: no such file or folder'
check 'pictures in `pictures.*`' 'pictures.*: named without its folder'
check 'files, with `make test` and `ctest -R NAME`' "$work/README.md: the section \"Layout\" names no file"
exit $faults
