#!/bin/bash
# check-format.sh [ROOT]: every C and C++ file git tracks is formatted as .clang-format says.
# Prints the files that are not and fails if any; `clang-format -i FILE` mends one.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }

report=$(git ls-files -z -- '*.c' '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 32 clang-format --dry-run -Werror 2>&1 || true)
bad=$(printf '%s\n' "$report" | grep -oE '^[^:]+:[0-9]+:[0-9]+: error' | cut -d: -f1 | sort -u || true)
if [ -n "$bad" ]; then
    printf 'not formatted: %s\n' $bad
    exit 1
fi
if [ -n "$report" ]; then
    printf '%s\n' "$report" >&2
    exit 2
fi
