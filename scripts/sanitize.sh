#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UBSan into build-sanitize/ and runs them.
# The GL renderer's tests run without the leak check: the GL driver is unloaded before the check
# runs, so what it keeps for the process's life shows up as leaks with no frames to tell them by.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_SANITIZE=ON -DDRESSUP_WERROR=ON >/dev/null
cmake --build build-sanitize --target dressup_tests -j"$(nproc)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
build-sanitize/dressup_tests --gtest_filter='-*opengl*'
ASAN_OPTIONS=detect_leaks=0 build-sanitize/dressup_tests --gtest_filter='*opengl*'
