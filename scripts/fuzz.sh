#!/usr/bin/env bash
# Fuzzes the panel checks (signing key, signature file, PNG header) with libFuzzer for a bounded
# time: scripts/fuzz.sh [SECONDS] (60 by default). Builds into build-fuzz/ with clang. Not run by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/install-deps.sh
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_FUZZ=ON -DDRESSUP_WERROR=ON >/dev/null
cmake --build build-fuzz --target fuzz_panels -j6
corpus=build-fuzz/corpus
mkdir -p "$corpus"
cp tests/panels/example.png tests/panels/example.png.minisig tests/panels/test.pub "$corpus"/
build-fuzz/fuzz_panels -max_total_time="$seconds" -max_len=4096 "$corpus"
