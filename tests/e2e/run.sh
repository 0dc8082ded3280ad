#!/usr/bin/env bash
# End-to-end: starts the real program under Xvfb, drives it with real X pointer and key events,
# reads where things are from its scene dump (F12), and takes screenshots into build/e2e/.
# Usage: tests/e2e/run.sh path/to/dressup
set -euo pipefail
bin=$(realpath "$1")
out=$(realpath -m "$(dirname "$bin")/e2e")
mkdir -p "$out"
log="$out/game.log"
display=":$(( 90 + RANDOM % 100 ))"
passed=0 failed=0

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
  [[ -n "$game" ]] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $name"; else failed=$((failed + 1)); echo "FAILED: $name"; fi
}
wait_log() {  # wait_log TEXT [seconds]: waits for a line of the game's log containing TEXT
  local n=$(( ${2:-20} * 10 ))
  for _ in $(seq "$n"); do grep -q -- "$1" "$log" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
scene() {  # the latest scene dump, as JSON
  local before
  before=$(grep -c "scene: " "$log" || true)
  xdotool key --window "$win" F12
  for _ in $(seq 50); do
    [[ $(grep -c "scene: " "$log" || true) -gt $before ]] && break
    sleep 0.1
  done
  grep "scene: " "$log" | tail -n 1 | sed 's/.*scene: //'
}
field() {  # field JSON PATH KEY
  # (jq's // would turn a false into nothing, so a missing clip is told apart with has)
  jq -r --arg p "$2" --arg k "$3" 'map(select(.path == $p)) | .[0] // {} | if has($k) then .[$k] else empty end' <<<"$1"
}
click() {  # click JSON PATH: a real click at the centre of the clip's box
  local x y w h
  x=$(field "$1" "$2" x); y=$(field "$1" "$2" y); w=$(field "$1" "$2" w); h=$(field "$1" "$2" h)
  [[ -n "$x" ]] || { echo "no $2 on the display"; return 1; }
  xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2))
  sleep 0.2
  xdotool click 1
  sleep 0.4
}
shot() { import -window root "$out/$1.png"; }

SDL_AUDIODRIVER=dummy "$bin" 2>"$log" &
game=$!
win=""
for _ in $(seq 300); do win=$(xdotool search --name "Dolly Glam Studio" 2>/dev/null | head -n 1) && [[ -n "$win" ]] && break; sleep 0.1; done
check "the window opens" test -n "$win"
sleep 1.5
shot intro
check "the intro leads to the title screen" wait_log "f2" 20
sleep 0.5
shot title
s=$(scene)
check "the title screen shows Play" test "$(field "$s" "container/SplashScreen/playBtn" visible)" = true

x=$(field "$s" "container/SplashScreen/playBtn" x); y=$(field "$s" "container/SplashScreen/playBtn" y)
w=$(field "$s" "container/SplashScreen/playBtn" w); h=$(field "$s" "container/SplashScreen/playBtn" h)
xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2)); sleep 0.4
shot title-hover
s=$(scene)
check "hovering Play lights it up" test "$(field "$s" "container/SplashScreen/playBtn" frame)" = 2

click "$s" "container/SplashScreen/playBtn"
s=$(scene)
check "Play shows the play screen at stage 1" test "$(field "$s" "container/Level_1" frame)" = 1
shot play

xdotool key --window "$win" Escape; sleep 0.4
s=$(scene)
check "Escape opens the exit dialog" test "$(field "$s" "options_mc" visible)" = true
check "the music button goes with it" test "$(field "$s" "songs_btn" visible)" = false
shot exit-dialog
click "$s" "options_mc/No_btn"
s=$(scene)
check "No closes the dialog" test "$(field "$s" "options_mc" visible)" = false
check "No brings the music button back" test "$(field "$s" "songs_btn" visible)" = true

click "$s" "container/Level_1/Restart_btn"
s=$(scene)
click "$s" "container/SplashScreen/Level_btn"
s=$(scene)
check "the level button shows the level selection" test -n "$(field "$s" "container/LevelSelection/Morebtn" frame)"
shot levels

xdotool key --window "$win" Escape; sleep 0.4
s=$(scene)
click "$s" "options_mc/Yes_btn"
status=0
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
wait "$game" || status=$?
game=""
check "Yes ends the program with status 0" test "$status" = 0

echo "e2e: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
