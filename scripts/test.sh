#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite: the unit and harness
# tests, the art check, the tests of what goes when again under AddressSanitizer and UBSan
# (scripts/sanitize.sh --short), the end-to-end tests that click the real program under Xvfb, and
# the web version played by touch in headless chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRESSUP_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
build/artcheck art
(cd build && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$(nproc)" --timeout 300)
scripts/sanitize.sh --short
tests/e2e/run.sh build/dressup
scripts/web.sh --test
node --test --test-concurrency=1 web/serve.test.mjs web/play.test.mjs web/fetch.test.mjs web/svg.test.mjs
