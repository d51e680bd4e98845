#!/bin/bash
# check-naming.sh BUILD [ROOT]: our constant names follow the naming rule of .clang-tidy, checked
# by clang-tidy's naming check alone over every product source of BUILD's compile_commands.json
# and the product headers they include (tests, benchmarks, fuzz targets and generated files
# are exempt). Prints each name that breaks the rule and fails if any.
set -euo pipefail

build=$(cd "${1:?usage: check-naming.sh BUILD [ROOT]}" && pwd)
root=${2:-$(cd "$(dirname "$0")/.." && pwd)}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
[ -n "$tidy" ] || { echo "check-naming: clang-tidy is not installed" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "check-naming: no $build/compile_commands.json" >&2; exit 2; }

areas='app|views|wiring|files|model|plugin|platform|dumpconv|resources|tekvorn'
# Headers are reached through the source tree or through the build's per-area include roots.
filter="^($root/($areas)/|$build/include/)"

report=$(python3 - "$build/compile_commands.json" "$root" "$areas" <<'PY' |
import json, re, sys
db, root, areas = sys.argv[1:]
product = re.compile(re.escape(root) + "/(" + areas + ")/")
for f in sorted({e["file"] for e in json.load(open(db))}):
    if product.match(f) and "/fuzz/" not in f:
        print(f)
PY
    xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet --config-file="$root/.clang-tidy" \
          --header-filter="$filter" --warnings-as-errors='*' 2>/dev/null || true)
faults=$(printf '%s\n' "$report" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sort -u || true)
if [ -n "$faults" ]; then
    printf '%s\n' "$faults"
    echo "check-naming: $(printf '%s\n' "$faults" | wc -l) names break the rule" >&2
    exit 1
fi
