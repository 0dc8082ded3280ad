#!/usr/bin/env bash
# Builds the game as a player gets it (optimized, no debug information) and starts it. It has a
# folder of its own, so it never rebuilds the test build in build/ the other way.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target dressup -j"$(nproc)"
exec build-release/dressup "$@"
