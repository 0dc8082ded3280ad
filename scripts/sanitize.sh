#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UBSan into build-sanitize/ and runs them; with --clang
# builds with clang into build-sanitize-clang/ (its UBSan reports more of the undefined float
# conversions than GCC's). With --short runs only the tests of what goes when (the program ending
# at every stage and during a break, a renderer destroyed with its workers busy, the covers of a
# break): their faults are uses of freed memory that a plain build may survive. The GL driver stays
# loaded to the leak check (scripts/gl-preload.sh), for the tests of the desktop host, whose window
# on the offscreen driver loads it through EGL. The GL renderer's tests run without the leak check:
# the GL driver is unloaded before the check runs, so what it keeps for the process's life shows up
# as leaks with no frames to tell them by.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-sanitize
short=false
for arg in "$@"; do
  case "$arg" in
    --clang) dir=build-sanitize-clang ;;
    --short) short=true ;;
    *) echo "usage: $0 [--clang] [--short]" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh --test
if [[ "$dir" == build-sanitize-clang ]]; then
  scripts/install-deps.sh --clang
  export CC=clang CXX=clang++
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_SANITIZE=ON -DDRESSUP_WERROR=ON >/dev/null
cmake --build "$dir" --target dressup_tests -j"$(nproc)"
source scripts/gl-preload.sh
LD_PRELOAD=$(gl_preload "$dir"/dressup_tests)
export LD_PRELOAD SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
if $short; then
  "$dir"/dressup_tests --gtest_filter='Teardown.*:Covers*.*:RasterAheadTest.ARendererGoesCleanlyWithWorkUnderWay'
  exit
fi
"$dir"/dressup_tests --gtest_filter='-*opengl*'
ASAN_OPTIONS=detect_leaks=0 "$dir"/dressup_tests --gtest_filter='*opengl*'
