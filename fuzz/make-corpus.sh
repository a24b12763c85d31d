#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets from the test fixture writer.
# Usage: fuzz/make-corpus.sh BUILD_DIR [OUT_DIR]   (OUT_DIR defaults to BUILD_DIR/fuzz-corpus)
set -euo pipefail
build=${1:?usage: make-corpus.sh BUILD_DIR [OUT_DIR]}
out=${2:-$build/fuzz-corpus}
cmake --build "$build" --target braidwell_make_corpus >/dev/null
"$build/fuzz/braidwell_make_corpus" "$out"
echo "seed corpora in $out"
