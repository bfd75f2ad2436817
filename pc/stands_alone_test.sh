#!/usr/bin/env bash
# pc/ is the platform the programs run on: none of its files, tests included, may use a
# header of the layers above it (common/, tools/, viewers/).
# Usage: stands_alone_test.sh   (run from pc/)
set -euo pipefail
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](common|tools|viewers)/' . || true)
if [[ -n $found ]]; then
  echo "FAIL: pc/ includes headers of the layers above it:" >&2
  echo "$found" >&2
  exit 1
fi
