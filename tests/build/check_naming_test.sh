#!/bin/bash
# check_naming_test.sh CHECKER CONFIG: the naming check over a small generated tree with the
# project's .clang-tidy. The faulty tree must fail naming exactly the constants that break the
# rule (in a source and in a header it includes); the tree without them must pass.
set -euo pipefail
checker=$1
config=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/model" "$work/tests" "$work/build"
cp "$config" "$work/.clang-tidy"
cat >"$work/model/limits.h" <<'H'
#pragma once
namespace model {
inline constexpr int MAX_RACKS = 10;
inline constexpr int kMaxPaths = 8; // fault
struct Box {
    static constexpr int SLOT_COUNT = 4;
    static constexpr int slotWidth = 2; // fault
};
} // namespace model
H
cat >"$work/model/limits.cpp" <<'C'
#include "model/limits.h"
namespace {
constexpr int DEFAULT_HEIGHT = 42;
const char* const defaultName = "rack"; // fault
} // namespace
int height(int paths)
{
    constexpr int step = 2; // a local constant: free
    return DEFAULT_HEIGHT + step * paths + model::MAX_RACKS + (defaultName[0] == 'r');
}
C
cat >"$work/tests/limits_test.cpp" <<'T'
constexpr int kTestOnly = 1; // tests are exempt
int main() { return kTestOnly - 1; }
T
printf '[{"directory": "%s", "file": "%s/model/limits.cpp", "command": "c++ -std=c++20 -I%s -c model/limits.cpp"},
 {"directory": "%s", "file": "%s/tests/limits_test.cpp", "command": "c++ -std=c++20 -c tests/limits_test.cpp"}]\n' \
    "$work" "$work" "$work" "$work" "$work" >"$work/build/compile_commands.json"

status=0
out=$("$checker" "$work/build" "$work" 2>&1) || status=$?
found=$(printf '%s\n' "$out" | { grep -oE "'[A-Za-z_]+'" || true; } | sort | tr '\n' ' ')
if [ "$status" -ne 1 ] || [ "$found" != "'defaultName' 'kMaxPaths' 'slotWidth' " ]; then
    printf 'faulty tree: status %s, found %s\n%s\n' "$status" "$found" "$out"
    exit 1
fi

sed -i 's/kMaxPaths/MAX_PATHS/; s/slotWidth/SLOT_WIDTH/' "$work/model/limits.h"
sed -i 's/defaultName/DEFAULT_NAME/g' "$work/model/limits.cpp"
if ! out=$("$checker" "$work/build" "$work" 2>&1) || [ -n "$out" ]; then
    printf 'clean tree was refused:\n%s\n' "$out"
    exit 1
fi
