#!/usr/bin/env bash
# Measures what the player gets from the real window under Xvfb, for one or more builds side by
# side in one run, on a 1280x800 and a 2560x1600 screen (the window fills the large
# one): launch to the first presented frame, the CPU each screen uses while the player does
# nothing, touch to the first presented frame that shows its change, the longest wait between
# presents and the most main-thread CPU time between two presents (the first from the touch) in
# the second after it, for every touch of a
# scripted whole game, the longest gap between presents while the intro plays,
# and the peak resident memory.
# Presents are seen from outside, through X's DAMAGE extension (bench/tools/xwatch), so every
# build is measured the same way.
# Usage: bench/measure_window.sh NAME=path/to/dressup [NAME=path/to/dressup ...]
#        (SIZES="1280x800" for one screen size; XWATCH=path/to/xwatch, default build/xwatch)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
xwatch=$(realpath "${XWATCH:-$here/build/xwatch}")
sizes=${SIZES:-"1280x800 2560x1600"}
[[ -x "$xwatch" ]] || { echo "measure: no $xwatch (cmake --build build --target xwatch)"; exit 1; }
[[ $# -gt 0 ]] || { echo "usage: $0 NAME=path/to/dressup ..."; exit 2; }
out=$(mktemp -d /tmp/measure.XXXXXX)
hz=$(getconf CLK_TCK)
xvfb="" game="" watch=""
cleanup() {
  for p in "$game" "$watch" "$xvfb"; do [[ -n "$p" ]] && kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

now() { date +%s%N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
# idle NAME: the share of one core the game uses over 5 s while nobody touches it
idle() {
  sleep 1.5
  local a b
  a=$(cpu_ticks); sleep 5; b=$(cpu_ticks)
  echo "idle_cpu_percent $1 $(( (b - a) * 100 / (5 * hz) ))" >>"$res"
}
# first_present_after NS: ms from NS to the first present after it (waits up to 3 s)
first_present_after() {
  local t=$1 d
  for _ in $(seq 60); do
    d=$(awk -v t="$t" '$2 == "drawn" && $1 > t {print int(($1 - t) / 1e6); exit}' "$watchlog")
    [[ -n "$d" ]] && { echo "$d"; return; }
    sleep 0.05
  done
  echo "none"
}
# longest_frame_after NS: the longest wait in the second after NS for a present, from NS to the
# first and between each present and the next; a build that presents only on change is still
# in between, and the second ends before a still screen's next present.
longest_frame_after() {
  awk -v t="$1" '$2 == "drawn" && $1 > t && $1 <= t + 1e9 {g = ($1 - p) / 1e6; if (g > m) m = g; p = $1}
                 BEGIN {p = t; m = -1} END {if (m < 0) print "none"; else printf "%d\n", m}' "$watchlog"
}
# busiest_frame_after NS CPU: the most CPU time the game's main thread used between two presents
# in the second after NS, the first counted from the touch itself (CPU is the main thread's time
# then): what a frame cost, where a wait between presents may be a still screen resting, and
# where what the game did before the touch is no part of the answer; "none" if unreadable.
busiest_frame_after() {
  awk -v t="$1" -v c="$2" '$2 == "drawn" && $1 > t && $1 <= t + 1e9 {if (c >= 0 && $3 >= 0) {g = ($3 - c) / 1e6; if (g > m) m = g}; c = $3}
                 BEGIN {m = -1} END {if (m < 0) print "none"; else printf "%d\n", m}' "$watchlog"
}
# main_thread_cpu: the CPU time in ns the game's main thread has used so far (as xwatch reads it)
main_thread_cpu() { awk '{print $1}' "/proc/$game/task/$game/schedstat" 2>/dev/null || echo -1; }
# changed_areas IDLE BEFORE AFTER PATH: where a touch's change shows, as "x,y,w,h;...": the
# touched clip's box, and the boxes (before and after) of the clips that came, went, showed, hid,
# moved or changed frame between the scenes BEFORE and AFTER the touch, leaving out those that
# changed between IDLE and BEFORE, when nobody touched (the timelines that play on their own).
changed_areas() {
  jq -rn --slurpfile i "$1" --slurpfile a "$2" --slurpfile b "$3" --arg p "$4" '
    def byPath: map({key: .path, value: .}) | from_entries;
    def differ($x; $y): ($x == null) != ($y == null)
      or ($x != null and $y != null and ([$x.visible, $x.frame, $x.x, $x.y, $x.w, $x.h] != [$y.visible, $y.frame, $y.x, $y.y, $y.w, $y.h]));
    ($i[0] | byPath) as $I | ($a[0] | byPath) as $A | ($b[0] | byPath) as $B
    | [ ($a[0][] | select(.path == $p)) ]
      + [ ((($A | keys) + ($B | keys)) | unique | .[])
          | select(differ($A[.]; $B[.]) and (differ($I[.]; $A[.]) | not))
          | ($A[.], $B[.]) | select(. != null and .visible) ]
    | map(select(.w > 0 and .h > 0) | "\(.x),\(.y),\(.w),\(.h)") | unique | join(";")'
}
# answer_after NS AREAS: "MS SKIPPED": ms from NS to the first present whose changed rectangles
# meet one of AREAS, the touch's answer, and how many presents came before it that changed
# something else (an animation going on); "none 0" if none comes within 3 s.
answer_after() {
  awk -v t="$1" -v areas="$2" '
    BEGIN { n = split(areas, A, ";"); for (i = 1; i <= n; ++i) { split(A[i], b, ","); X[i] = b[1]; Y[i] = b[2]; W[i] = b[3]; H[i] = b[4] } }
    function meets(r,   i, q) {
      split(r, q, ",")
      for (i = 1; i <= n; ++i)
        if (q[1] < X[i] + W[i] && X[i] < q[1] + q[3] && q[2] < Y[i] + H[i] && Y[i] < q[2] + q[4]) return 1
      return 0
    }
    $2 == "drawn" && $1 > t && $1 <= t + 3e9 {
      k = split($4, R, ";")
      for (j = 1; j <= k; ++j) if (meets(R[j])) { printf "%d %d\n", ($1 - t) / 1e6, skipped; found = 1; exit }
      ++skipped
    }
    END { if (!found) print "none", skipped + 0 }' "$watchlog"
}
source "$here/tests/e2e/scene.sh"
# touch NAME PATH: a real click on the clip; records the time to the first present that shows the
# touch's change (and how many presents of something else came first), and the longest wait and
# the busiest frame in the second after it
touch() {
  local s x y w h t c answer
  s=$(scene)
  x=$(field "$s" "$2" x); y=$(field "$s" "$2" y); w=$(field "$s" "$2" w); h=$(field "$s" "$2" h)
  [[ -n "$x" ]] || { echo "touch_to_present_ms $1 missing" >>"$res"; return; }
  xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2))
  sleep 0.2
  printf '%s' "$(scene)" >"$out/idle.json"
  sleep 0.2  # the hover's own frame comes and goes first
  printf '%s' "$(scene)" >"$out/before.json"
  t=$(now)
  c=$(main_thread_cpu)
  xdotool click 1
  sleep 1.2
  printf '%s' "$(scene)" >"$out/after.json"
  answer=$(answer_after "$t" "$(changed_areas "$out/idle.json" "$out/before.json" "$out/after.json" "$2")")
  echo "touch_to_present_ms $1 ${answer% *}" >>"$res"
  echo "presents_before_answer $1 ${answer#* }" >>"$res"
  echo "longest_frame_after_touch_ms $1 $(longest_frame_after "$t")" >>"$res"
  echo "busiest_frame_after_touch_ms $1 $(busiest_frame_after "$t" "$c")" >>"$res"
}

run_game() {  # run_game NAME BIN SIZE
  local name=$1 bin=$2 size=$3
  res="$out/$name-$size.txt" log="$out/$name-$size.log" watchlog="$out/$name-$size.watch"
  : >"$res"
  exec {dfd}<> <(:)
  Xvfb -displayfd "$dfd" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 10 -u "$dfd" dnum
  export DISPLAY=":$dnum"
  "$xwatch" "Dolly Glam Studio" >"$watchlog" &
  watch=$!
  sleep 0.3
  local t0
  t0=$(now)
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" 2>"$log" &
  game=$!
  win=""
  for _ in $(seq 300); do win=$(xdotool search --name "Dolly Glam Studio" 2>/dev/null | head -n 1) && [[ -n "$win" ]] && break; sleep 0.05; done
  echo "launch_to_first_present_ms - $(first_present_after "$t0")" >>"$res"
  wait_log "f2" 30
  # The intro animates all the way: its longest gap between presents is its longest frame.
  awk '$2 == "drawn" {if (p) {g = ($1 - p) / 1e6; if (g > m) m = g}; p = $1} END {printf "intro_longest_frame_ms - %d\n", m}' \
    "$watchlog" >>"$res"
  # Xvfb has no window manager to make the window fullscreen, so it is sized to the screen.
  if [[ "$size" != 1280x800 ]]; then xdotool windowmove "$win" 0 0 windowsize "$win" "${size%x*}" "${size#*x}"; sleep 1; fi
  xdotool mousemove 5 5
  idle title
  touch play container/SplashScreen/playBtn
  idle stage1
  touch makeup_tool container/Level_1/machiaj_btn
  idle makeup_palette
  touch makeup_swatch container/Level_1/machiaj/machiaj5
  touch makeup_back container/Level_1/mana_mc
  touch lipstick_tool container/Level_1/ruj_btn
  touch lipstick_swatch container/Level_1/ruj_holder/ruj3
  touch lipstick_back container/Level_1/mana_mc
  touch texture_tool container/Level_1/ruj_texturi
  touch texture_pick container/Level_1/ruj_holder/textura_ruj4
  touch texture_back container/Level_1/mana_mc
  touch next_to_hair container/Level_1/next1
  idle hairstyles
  touch hairstyle container/Level_1/hairstyle4
  touch next_to_dye container/Level_1/next1
  idle dye_palette
  touch dye_done container/Level_1/next_vopsea
  sleep 6
  local s close
  s=$(scene)
  close=$(jq -r 'map(select(.path | endswith("/close_btn")) | select(.visible)) | .[0].path // empty' <<<"$s")
  touch advert_close "$close"
  idle wardrobe
  for c in rochii pantofi genti lanturi bratari chestiipar; do
    touch "${c}_category" "container/Level_1/${c}_btn"
    touch "${c}_item" "container/Level_1/${c}unu_holder"
  done
  idle wardrobe_category
  touch next_to_final container/Level_1/next1
  sleep 6
  s=$(scene)
  close=$(jq -r 'map(select(.path | endswith("/close_btn")) | select(.visible)) | .[0].path // empty' <<<"$s")
  touch advert_close_2 "$close"
  idle final_stage
  touch restart container/Level_1/Restart_btn
  touch level_button container/SplashScreen/Level_btn
  idle level_selection
  echo "peak_memory_mib - $(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$game/status")" >>"$res"
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  kill "$watch" "$xvfb" 2>/dev/null || true
  wait "$watch" "$xvfb" 2>/dev/null || true
  game="" watch="" xvfb=""
}

names=()
for arg in "$@"; do
  names+=("${arg%%=*}")
done
for size in $sizes; do
  for arg in "$@"; do run_game "${arg%%=*}" "$(realpath "${arg#*=}")" "$size"; done
done

# One table per size: a row per figure, a column per build, and each build's ratio to the first.
for size in $sizes; do
  echo "== $size"
  printf '%-40s' figure
  for n in "${names[@]}"; do printf '%12s' "$n"; done
  [[ ${#names[@]} -gt 1 ]] && printf '%10s' ratio
  echo
  first="$out/${names[0]}-$size.txt"
  while read -r fig key _; do
    label=$fig
    [[ "$key" == - ]] || label="$fig $key"
    printf '%-40s' "$label"
    base=""
    for n in "${names[@]}"; do
      v=$(awk -v f="$fig" -v k="$key" '$1 == f && $2 == k {print $3; exit}' "$out/$n-$size.txt")
      printf '%12s' "${v:--}"
      [[ -z "$base" ]] && base=$v
      last=$v
    done
    if [[ ${#names[@]} -gt 1 ]]; then
      awk -v a="$base" -v b="$last" 'BEGIN {if (a + 0 > 0 && b ~ /^[0-9.]+$/) printf "%10.2f", b / a; else printf "%10s", "-"}'
    fi
    echo
  done <"$first"
done
echo "(raw figures and logs in $out)"
