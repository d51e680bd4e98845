#!/bin/bash
# plugin_symbols_test.sh LIBRARY...: no plug-in library carries nelk's model. A symbol that
# names namespace model (model::..., also inside a template argument) fails the library.
set -euo pipefail
status=0
for library in "$@"; do
  symbols=$(nm -C "$library") # a missing or unreadable library fails here
  if [[ -z $symbols ]]; then
    echo "$library: no symbols to look at"
    status=1
    continue
  fi
  found=$(grep -E '(^|[^[:alnum:]_:])model::' <<<"$symbols" || true)
  if [[ -n $found ]]; then
    echo "$library: $(wc -l <<<"$found") symbols of nelk's model, the first:"
    head -n 5 <<<"$found"
    status=1
  fi
done
exit $status
