#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*.cpp) with clang, ASan and UBSan into build-fuzz/ and runs
# each for a bounded time, one after another, from a corpus seeded with the game's own art (and,
# for the panel checks, the example panel, its signature and the test key).
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]; exits non-zero on a finding
# and leaves the input that found it in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
scripts/install-deps.sh --clang
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRESSUP_FUZZ=ON -DDRESSUP_WERROR=ON >/dev/null
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build build-fuzz --target "${targets[@]}" -j"$(nproc)"

# Seeds: the library files one by one and merged into one, and every picture.
seed() {
  local corpus="build-fuzz/corpus/$1"
  mkdir -p "$corpus"
  case "$1" in
    *json*)
      cp art/library/*.json "$corpus/"
      jq -s '{symbols: (map(.symbols // {}) | add), add_children: (map(.add_children // {}) | add)}' \
        art/library/*.json > "$corpus/merged.json" ;;
    *svg*) find art/pictures -name '*.svg' -exec cp {} "$corpus/" \; ;;
    *panels*) cp tests/panels/example.png tests/panels/example.png.minisig tests/panels/test.pub "$corpus/" ;;
  esac
  echo "$corpus"
}

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for t in "${targets[@]}"; do
  corpus="$(seed "$t")"
  findings="build-fuzz/findings/$t"
  mkdir -p "$findings"
  echo "fuzzing $t for ${seconds}s"
  "build-fuzz/$t" "$corpus" -max_total_time="$seconds" -max_len=131072 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$findings/" -print_final_stats=1
done
