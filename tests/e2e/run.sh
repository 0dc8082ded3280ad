#!/usr/bin/env bash
# End-to-end: starts the real program under Xvfb, drives it with real X pointer and key events,
# reads where things are from its scene dump (F12), and takes screenshots into build/e2e/.
# Usage: tests/e2e/run.sh path/to/dressup
set -euo pipefail
bin=$(realpath "$1")
out=$(realpath -m "$(dirname "$bin")/e2e")
mkdir -p "$out"
log="$out/game.log"
passed=0 failed=0

# Xvfb picks a free display itself, so several runs can share a machine.
exec {dfd}<> <(:)
Xvfb -displayfd "$dfd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 -u "$dfd" dnum || { echo "e2e: Xvfb did not start"; exit 1; }
display=":$dnum"
game=""
cleanup() {
  [[ -n "$game" ]] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"

check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $name"; else failed=$((failed + 1)); echo "FAILED: $name"; fi
}
# wait_log, scene and field, shared with bench/measure_window.sh
source "$(dirname "$0")/scene.sh"
click() {  # click JSON PATH: a real click at the centre of the clip's box
  local x y w h
  x=$(field "$1" "$2" x); y=$(field "$1" "$2" y); w=$(field "$1" "$2" w); h=$(field "$1" "$2" h)
  [[ -n "$x" ]] || { echo "no $2 on the display"; return 1; }
  xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2))
  sleep 0.2
  xdotool click 1
  sleep 0.4
}
tap() {  # tap PATH: a real click on the clip as the display has it now
  s=$(scene)
  click "$s" "$1"
}
shot() { import -window root "$out/$1.png"; }
drag() {  # drag X Y X Y ...: a real press at the first point, moves through the rest, release
  xdotool mousemove "$1" "$2"; sleep 0.1; xdotool mousedown 1; shift 2
  while [[ $# -gt 0 ]]; do xdotool mousemove "$1" "$2"; sleep 0.05; shift 2; done
  xdotool mouseup 1; sleep 0.2
}
at() {  # at JSON PATH FX FY: the window point at those fractions of the clip's box, as "X Y"
  local x y w h
  x=$(field "$1" "$2" x); y=$(field "$1" "$2" y); w=$(field "$1" "$2" w); h=$(field "$1" "$2" h)
  awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v fx="$3" -v fy="$4" \
    'BEGIN { printf "%d %d\n", x + w * fx + 0.5, y + h * fy + 0.5 }'
}
pixel() {  # pixel NAME X Y: the colour of a screenshot's pixel as RRGGBB
  convert "$out/$1.png" -format "%[hex:p{$2,$3}]" info:
}
# same_colour RRGGBB RRGGBB: within 2 on every channel. SDL's software renderer, drawing again only
# the areas that changed, samples a scaled picture at a slightly different phase than a whole redraw.
same_colour() {
  local a=$((16#$1)) b=$((16#$2)) shift d
  for shift in 0 8 16; do
    d=$(( ((a >> shift) & 255) - ((b >> shift) & 255) ))
    (( d >= -2 && d <= 2 )) || return 1
  done
}
# tinted BEFORE AFTER RRGGBB: paint that lets the face show through: AFTER has come most of the way
# from BEFORE to the paint's colour (at most two thirds of the distance left), yet is not the
# paint's pure colour.
tinted() {
  [[ "$2" != "$3" ]] || return 1
  local a=$((16#$1)) b=$((16#$2)) c=$((16#$3)) shift da=0 db=0 t
  for shift in 0 8 16; do
    t=$(( ((a >> shift) & 255) - ((c >> shift) & 255) )); da=$((da + t * t))
    t=$(( ((b >> shift) & 255) - ((c >> shift) & 255) )); db=$((db + t * t))
  done
  (( db * 9 <= da * 4 ))
}

# The doll lives: untouched, her face (the makeup canvas's paintable area, inside the hair) moves
# in most half-second steps.
face_moves() {
  local s x y w h i n=0
  s=$(scene)
  x=$(field "$s" "container/Level_1/machiaj/hit_area" x); y=$(field "$s" "container/Level_1/machiaj/hit_area" y)
  w=$(field "$s" "container/Level_1/machiaj/hit_area" w); h=$(field "$s" "container/Level_1/machiaj/hit_area" h)
  local crop="$((w * 6 / 10))x$((h * 6 / 10))+$((x + w * 2 / 10))+$((y + h / 4))"
  for i in 0 1 2 3 4 5 6; do import -window root -crop "$crop" "$out/face$i.png"; sleep 0.5; done
  for i in 1 2 3 4 5 6; do
    [[ "$(compare -metric AE "$out/face$((i - 1)).png" "$out/face$i.png" null: 2>&1)" != 0 ]] && n=$((n + 1))
  done
  echo "the face moved in $n of 6 half-second steps"
  (( n >= 4 ))
}

launch() {  # launch LOG: starts the game with its log in LOG and waits for its window
  log=$1
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" 2>"$log" &
  game=$!
  win=""
  for _ in $(seq 300); do win=$(xdotool search --name "Dolly Glam Studio" 2>/dev/null | head -n 1) && [[ -n "$win" ]] && break; sleep 0.1; done
  check "the window opens" test -n "$win"
  [[ -n "$win" ]] || { echo "e2e: no window, nothing more to drive"; exit 1; }
}
ended() {  # ended NAME: waits for the game to end and checks it ended with status 0, sanitizers quiet
  local status=0
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  wait "$game" || status=$?
  game=""
  check "$1 ends the program with status 0" test "$status" = 0
  check "$1 leaves no sanitizer report" bash -c "! grep -q 'Sanitizer' '$log'"
}
to_dye_stage() {  # from the title: the three tools, a hairstyle and the dye stage, by real clicks
  tap "container/SplashScreen/playBtn"
  for tool in machiaj_btn ruj_btn ruj_texturi; do
    tap "container/Level_1/$tool"
    tap "container/Level_1/mana_mc"
  done
  tap "container/Level_1/next1"
  tap "container/Level_1/hairstyle4"
  tap "container/Level_1/next1"
}
through_break() {  # waits out a break's advert and closes it
  local s close
  sleep 3.5
  for _ in $(seq 30); do
    s=$(scene)
    close=$(jq -r 'map(select(.path | endswith("/close_btn")) | select(.visible)) | .[0].path // empty' <<<"$s")
    [[ -n "$close" ]] && break
    sleep 0.3
  done
  [[ -n "$close" ]] && click "$s" "$close"
}
at_stage() { test "$(field "$(scene)" "container/Level_1" frame)" = "$1"; }
yes_quits() {  # yes_quits NAME: Escape, then Yes
  xdotool key --window "$win" Escape; sleep 0.4
  tap "options_mc/Yes_btn"
  ended "$1"
}

launch "$log"
sleep 1.5
shot intro
check "the intro leads to the title screen" wait_log "f2" 20
sleep 0.5
shot title
s=$(scene)
check "the title screen shows Play" test "$(field "$s" "container/SplashScreen/playBtn" visible)" = true
check "the banner stands at the bottom edge" test "$(field "$s" "overlay/house_banner" visible)/$(field "$s" "overlay/house_banner" y)" = true/700

x=$(field "$s" "container/SplashScreen/playBtn" x); y=$(field "$s" "container/SplashScreen/playBtn" y)
w=$(field "$s" "container/SplashScreen/playBtn" w); h=$(field "$s" "container/SplashScreen/playBtn" h)
xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2)); sleep 0.4
shot title-hover
s=$(scene)
check "hovering Play lights it up" test "$(field "$s" "container/SplashScreen/playBtn" frame)" = 2

click "$s" "container/SplashScreen/playBtn"
s=$(scene)
check "Play shows the play screen at stage 1" test "$(field "$s" "container/Level_1" frame)" = 1
sleep 1.5
check "untouched, the doll's face moves in at least 4 of 6 half-second steps" face_moves
s=$(scene)
shot play

# Makeup: points on the face are read from the masks' boxes in the scene dump, as fractions of
# the box (the eyelid mask's box holds both eyelids and both cheeks; the lips' box holds the lips);
# the fifth swatch paints 0xFC1DB4.
click "$s" "container/Level_1/machiaj_btn"
tap "container/Level_1/machiaj/machiaj5"
s=$(scene)
lid=$(at "$s" "container/Level_1/machiaj/masca" 0.3125 0.135)
forehead=$(at "$s" "container/Level_1/machiaj/masca" 0.5 -0.12)
drag $lid $(at "$s" "container/Level_1/machiaj/masca" 0.36 0.12) $(at "$s" "container/Level_1/machiaj/masca" 0.4 0.13) \
  $forehead $(at "$s" "container/Level_1/machiaj/masca" 0.6 -0.12)
xdotool mousemove 300 400; sleep 0.3
shot makeup
check "eye shadow tints the eyelid in the picked colour" tinted "$(pixel play $lid)" "$(pixel makeup $lid)" FC1DB4
check "no paint shows outside the eyelids" same_colour "$(pixel makeup $forehead)" "$(pixel play $forehead)"
tap "container/Level_1/mana_mc"
tap "container/Level_1/ruj_btn"
tap "container/Level_1/ruj_holder/ruj3"
s=$(scene)
lips="container/Level_1/ruj_holder/masca"
upper=$(at "$s" "$lips" 0.346 0.327)
drag $(at "$s" "$lips" 0.25 0.35) $upper $(at "$s" "$lips" 0.5 0.4) $(at "$s" "$lips" 0.65 0.33) \
  $(at "$s" "$lips" 0.75 0.35) $(at "$s" "$lips" 0.5 0.6) $(at "$s" "$lips" 0.3 0.55)
xdotool mousemove 520 330; sleep 0.3
shot lipstick
check "lipstick shows on the lips in the picked colour" test "$(pixel lipstick $upper)" = 972200
tap "container/Level_1/mana_mc"
s=$(scene)
check "Next waits until every tool was opened" test "$(field "$s" "container/Level_1/next1" frame)" = 1
click "$s" "container/Level_1/ruj_texturi"
tap "container/Level_1/ruj_holder/textura_ruj4"
shot texture
s=$(scene)
check "the texture lies over the lips" test "$(field "$s" "container/Level_1/ruj_holder/textura_ruj_holder" frame)" = 5
click "$s" "container/Level_1/mana_mc"
s=$(scene)
check "Next is offered after all three tools" test "$(field "$s" "container/Level_1/next1" frame)" = 2

# The first advert break: a hairstyle, the dye stage, Done; the house advert comes after 3 s and
# its close control ends the break at the wardrobe.
click "$s" "container/Level_1/next1"
tap "container/Level_1/hairstyle4"
tap "container/Level_1/next1"
s=$(scene)
check "the dye stage follows the hairstyle" test "$(field "$s" "container/Level_1" frame)" = 6
click "$s" "container/Level_1/next_vopsea"
s=$(scene)
check "Done covers the game for the break" test "$(field "$s" "container/Level_1/ecran_negru" visible)" = true
sleep 3.5
s=$(scene)
check "the advert comes after the wait" test "$(field "$s" "overlay/house_advert" visible)" = true
shot advert
sleep 3
s=$(scene)
close=$(jq -r 'map(select(.path | endswith("/close_btn")) | select(.visible)) | .[0].path // empty' <<<"$s")
check "the advert's close control appears" test -n "$close"
[[ -n "$close" ]] && click "$s" "$close"
s=$(scene)
check "closing the advert ends the break at the wardrobe" test "$(field "$s" "container/Level_1" frame)" = 7
check "the music button is back after the break" test "$(field "$s" "songs_btn" visible)" = true
shot wardrobe

xdotool key --window "$win" Escape; sleep 0.4
s=$(scene)
check "Escape opens the exit dialog" test "$(field "$s" "options_mc" visible)" = true
check "the music button goes with it" test "$(field "$s" "songs_btn" visible)" = false
check "the banner goes with it" test "$(field "$s" "overlay/house_banner" visible)" != true
shot exit-dialog
click "$s" "options_mc/No_btn"
s=$(scene)
check "No closes the dialog" test "$(field "$s" "options_mc" visible)" = false
check "No brings the music button back" test "$(field "$s" "songs_btn" visible)" = true
check "No brings a banner back" test "$(field "$s" "overlay/house_banner" visible)" = true

click "$s" "container/Level_1/Restart_btn"
s=$(scene)
check "home in the middle of a makeover asks first" test "$(field "$s" "container/Level_1/home_confirm" visible)" = true
shot home-confirm
click "$s" "container/Level_1/home_confirm/Stay_btn"
s=$(scene)
check "stay keeps the play screen" test "$(field "$s" "container/Level_1" frame)" = 7
check "stay closes the question" test "$(field "$s" "container/Level_1/home_confirm" visible)" = false
click "$s" "container/Level_1/Restart_btn"
tap "container/Level_1/home_confirm/Leave_btn"
tap "container/SplashScreen/Level_btn"
s=$(scene)
check "the level button shows the level selection" test -n "$(field "$s" "container/LevelSelection/Morebtn" frame)"
shot levels
click "$s" "container/LevelSelection/Home_btn"
s=$(scene)
check "the level selection's home leads back to the title" test -n "$(field "$s" "container/SplashScreen/playBtn" frame)"
tap "container/SplashScreen/Level_btn"

yes_quits "Yes on level selection"

# Quitting in the middle of a game: with Yes at the dye stage, on a wardrobe category and on the
# final stage, and by closing the window at the dye stage.
launch "$out/quit-dye.log"; wait_log "f2" 20; sleep 0.5
to_dye_stage
check "the dye stage is reached" at_stage 6
yes_quits "Yes at the dye stage"

launch "$out/close-dye.log"; wait_log "f2" 20; sleep 0.5
to_dye_stage
/usr/bin/python3 "$(dirname "$0")/close_window.py" "$win"
ended "Closing the window at the dye stage"

launch "$out/quit-final.log"; wait_log "f2" 20; sleep 0.5
to_dye_stage
tap "container/Level_1/next_vopsea"
through_break
tap "container/Level_1/rochii_btn"
check "a category stage is reached" at_stage 8
for cat in pantofi genti lanturi bratari chestiipar; do tap "container/Level_1/${cat}_btn"; done
check "the last category is stage 13" at_stage 13
tap "container/Level_1/next1"
through_break
check "the final stage follows the second break" at_stage 14
shot final
yes_quits "Yes at the final stage"

# The software renderer chosen by hand keeps every GL driver out of the process, as it does when
# the game finds a GL that rasterizes on the CPU.
SDL_RENDER_DRIVER=software launch "$out/software.log"; wait_log "f2" 20; sleep 0.5
check "SDL_RENDER_DRIVER=software loads no GL driver" bash -c "! grep -q -E 'libGLX_mesa|_dri\.so|libgallium' /proc/$game/maps"
yes_quits "Yes with the software renderer chosen"

launch "$out/quit-category.log"; wait_log "f2" 20; sleep 0.5
to_dye_stage
tap "container/Level_1/next_vopsea"
through_break
tap "container/Level_1/genti_btn"
check "the bags stage is reached" at_stage 10
yes_quits "Yes at a category stage"

# Resize storms: the window shrunk to 600x400 and grown back again and again, with the pointer over
# Play and off it, from a second into the intro and then on the title. The window surface and the
# areas sent to it must follow every size (X ends the game for an area outside the surface).
storm() {  # storm ROUNDS: the pointer goes where Play is at each size
  local i
  for ((i = 0; i < $1; i++)); do
    kill -0 "$game" 2>/dev/null || return 1
    xdotool windowsize "$win" 600 400 mousemove --window "$win" 300 300 sleep 0.03 \
      windowsize "$win" 1280 800 mousemove --window "$win" 640 560 sleep 0.03 mousemove --window "$win" 10 10 \
      sleep 0.05 2>/dev/null
  done
  sleep 0.5
  kill -0 "$game" 2>/dev/null
}
launch "$out/storm.log"
sleep 1
check "a resize storm in the intro leaves the game running" storm 25
check "the intro still leads to the title screen after it" wait_log "f2" 20
sleep 0.5
check "a resize storm on the title leaves the game running" storm 25
s=$(scene)
shot title-after-storm
check "the title is laid out for the window after the storms" \
  test "$(field "$s" "overlay/house_banner" y)/$(field "$s" "container/SplashScreen/playBtn" visible)" = 700/true
xdotool windowsize "$win" 600 400; sleep 0.5
s=$(scene)
# 600 x 400 is 3:2: the stage is 1200 units wide and fills the window at half size.
check "a smaller window gets the stage at its size" test "$(field "$s" "overlay/house_banner" y)" = 350
# F11 with no window manager (as here): nobody makes the window fullscreen, so it keeps its size
# and the stage stays laid out for it, after the first F11 and after the second.
banner() { local s; s=$(scene); echo "$(field "$s" overlay/house_banner x),$(field "$s" overlay/house_banner y),$(field "$s" overlay/house_banner w),$(field "$s" overlay/house_banner h)"; }
xdotool windowsize "$win" 1002 338; sleep 0.5
fitted=$(banner)
check "the banner lies inside a 1002x338 window" test "$fitted" = 365,296,271,42
xdotool key --window "$win" F11; sleep 0.8
shot fullscreen-without-wm
check "F11 without a window manager keeps the stage laid out for the window" test "$(banner)" = "$fitted"
xdotool key --window "$win" F11; sleep 0.8
check "a second F11 leaves it laid out for the window" test "$(banner)" = "$fitted"
xdotool windowsize "$win" 1280 800; sleep 0.5
check "the window grown again gets the stage at its size" test "$(banner)" = 320,700,640,100
yes_quits "Yes after the resize storms"

echo "e2e: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
