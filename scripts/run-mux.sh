#!/usr/bin/env bash
# Muxes the given .idx files, or, with none given, sample pairs made afresh.
set -euo pipefail
build=$1 samples=$2
shift 2

if [ $# -eq 0 ]; then
  rm -rf "$samples"
  "$build/tools/samples/braidwell-samples" "$samples"
  set -- "$samples/Sample.en.idx" "$samples/Sample.it.idx" "$samples/Sample.el.idx"
  echo "Made sample pairs in $samples/"
fi

# A refusal or failure has said why on stderr; its exit status is passed on.
outputs=$("$build/src/cli/braidwell-mux" "$@") || exit $?
echo "Merged pair:"
while IFS= read -r output; do echo "  $output"; done <<<"$outputs"
echo "To do the same in the window: $build/src/ui/braidwell, then Load the .idx files and press Mux"
