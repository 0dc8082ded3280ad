#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UBSan into build-sanitize/ and runs them, with the GL
# driver kept loaded to the leak check (scripts/gl-preload.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_SANITIZE=ON -DDRESSUP_WERROR=ON >/dev/null
cmake --build build-sanitize --target dressup_tests -j"$(nproc)"
source scripts/gl-preload.sh
LD_PRELOAD=$(gl_preload build-sanitize/dressup_tests)
export LD_PRELOAD SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
build-sanitize/dressup_tests
