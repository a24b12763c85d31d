#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format-14 makes of it
# under the .clang-format at the root; lists the files and the first differences.
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    format them in place
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  clang-format-14 -i "${files[@]}"
  exit 0
fi
if ! clang-format-14 --dry-run --Werror "${files[@]}"; then
  echo "Formatting differs from .clang-format; run scripts/check-format.sh --fix" >&2
  exit 1
fi
