#!/usr/bin/env bash
# The monkey: plays the real game, built with AddressSanitizer and UBSan, under Xvfb with seeded
# random input sent through its window (clicks, drags, moves, Escape, F11, window resizes, focus
# changes). Every so often it checks that the game still answers; a game that ends (Yes on the
# exit dialog) must end with status 0 and no sanitizer report, and a new one takes its place. At
# the end it quits the game with Escape and Yes and checks that too. Not part of scripts/test.sh.
#
# With -w it walks the road instead: from each scene dump it picks what takes the game on (Play,
# the tools and their strokes, Next, hairstyles, dye, the advert's close, every category and rack,
# the final stage and Restart) and, now and then, a detour (the back key and the exit dialog, the
# links and their grown-up gate, random clicks, drags and moves, resizes, F11, focus changes); each
# new game begins with a storm of resizes in its intro. At the end it says how often each stage
# of Level_1 was reached.
#
# Usage: scripts/monkey.sh [-w] [-n EVENTS] [-s SEED] [-t SECONDS] [-d DELAY_MS] [-r EVENTS_LOG]
#   -n  how many events to deliver (41000)       -s  the seed of the event sequence (random)
#   -t  stop sending after this many seconds     -d  pause after each event, in ms (10; 60 with -w)
#   -r  send the events of an events.log again, in order            -w  walk the road
# Everything goes to build-sanitize/monkey-SEED/: events.log (the seed, one numbered event a line,
# with where each run of the game began and ended), game-N.log (the game's log and stderr, one
# per run), the screen at the last check (last.png) and at each problem found. To replay a
# finding, send the logged events again with -r, or with -s SEED -n N if no tap came before it
# (a tap aims at what the game showed, the other events depend on the seed alone).
set -euo pipefail
cd "$(dirname "$0")/.."

events="" seed=$((RANDOM * 32768 + RANDOM)) limit=0 delay_ms="" replay="" road=0
while getopts "n:s:t:d:r:w" opt; do
  case $opt in
    n) events=$OPTARG ;;
    r) replay=$OPTARG ;;
    s) seed=$OPTARG ;;
    t) limit=$OPTARG ;;
    d) delay_ms=$OPTARG ;;
    w) road=1 ;;
    *) sed -n '15,18p' "$0"; exit 2 ;;
  esac
done
[[ -n "$replay" ]] && road=0  # a log holds the events as they were sent
if ((road)); then delay_ms=${delay_ms:-60}; else delay_ms=${delay_ms:-10}; fi
recorded=()
[[ -z "$replay" ]] || mapfile -t recorded < <(sed -nE 's/^[0-9]+ //p' "$replay")
events=${events:-${#recorded[@]}}
((events > 0)) || events=41000

scripts/install-deps.sh --test
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_SANITIZE=ON -DDRESSUP_WERROR=ON >/dev/null
cmake --build build-sanitize --target dressup -j6
bin=$(realpath build-sanitize/dressup)
out=$(realpath -m "build-sanitize/monkey-$seed")
rm -rf "$out" && mkdir -p "$out/bin"
elog="$out/events.log"

# Pages the game opens go to a log, not to a browser.
cat >"$out/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$@" >>"$out/opened.log"
EOF
chmod +x "$out/bin/xdg-open"

exec {dfd}<> <(:)
Xvfb -displayfd "$dfd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 -u "$dfd" dnum || { echo "monkey: Xvfb did not start"; exit 1; }
export DISPLAY=":$dnum"
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
game="" win="" log="" runs=0 problems=0
cleanup() {
  [[ -n "$game" ]] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=abort_on_error=0
# The GL driver stays loaded to the leak check (scripts/gl-preload.sh); libdbus keeps one buffer
# to the end, as it does in any SDL program on X11.
source scripts/gl-preload.sh
preload=$(gl_preload "$bin")
echo "leak:libdbus-1.so" >"$out/lsan.supp"
export LSAN_OPTIONS=suppressions=$out/lsan.supp
problem() {  # problem WHAT: counts and reports a finding, with a screenshot of the moment
  problems=$((problems + 1))
  import -window root "$out/problem-$problems.png" 2>/dev/null || true
  echo "monkey: PROBLEM $problems: $1 (screenshot problem-$problems.png)"
  echo "problem $problems: $1" >>"$elog"
}
start_game() {
  runs=$((runs + 1))
  log="$out/game-$runs.log"
  echo "run $runs begins after event $sent" >>"$elog"
  LD_PRELOAD=$preload PATH="$out/bin:$PATH" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" 2>"$log" &
  game=$!
  win=""
  for _ in $(seq 600); do
    win=$(xdotool search --name "Dolly Glam Studio" 2>/dev/null | head -n 1) && [[ -n "$win" ]] && break
    sleep 0.1
  done
  [[ -n "$win" ]] || { echo "monkey: the game's window did not open (run $runs)"; exit 1; }
  ((road)) && intro_storm
  # The events begin on the title screen, once the intro has played.
  for _ in $(seq 600); do grep -q "f2" "$log" && break; sleep 0.1; done
  grep -q "f2" "$log" || { echo "monkey: the game did not reach its title screen (run $runs)"; exit 1; }
  width=1280 height=800 full=0
}
# Checks a run of the game that has ended: status 0 and no sanitizer report.
check_ended() {  # check_ended STATUS WHY
  local verdict="ok"
  if [[ "$1" != 0 ]]; then verdict="exit status $1"; fi
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: .*Sanitizer" "$log"; then
    verdict="sanitizer report in $log"
  fi
  echo "monkey: run $runs ended ($2): $verdict"
  echo "run $runs ended ($2): $verdict" >>"$elog"
  [[ "$verdict" == ok ]] || problem "run $runs: $verdict"
}
scene() {  # the game's scene dump (F12), or nothing if it does not answer within 10 s
  local before
  before=$(grep -c "scene: " "$log" || true)
  xdotool key --window "$win" F12 2>/dev/null || true
  for _ in $(seq 500); do
    [[ $(grep -c "scene: " "$log" || true) -gt $before ]] && break
    sleep 0.02
  done
  [[ $(grep -c "scene: " "$log" || true) -gt $before ]] && grep "scene: " "$log" | tail -n 1 | sed 's/.*scene: //'
}
ended() { ! kill -0 "$game" 2>/dev/null; }
reap() {  # reap WHY: checks the run that ended and starts the next
  local status=0
  wait "$game" || status=$?
  game=""
  check_ended "$status" "$1"
  start_game
}

# The events, drawn from bash's generator seeded with the seed, one a line, in window pixels, or
# read from a log. A tap is a click at the middle of a control that the last scene dump showed,
# so that the game goes past its first screens; the log has it as the click it was.
# (It sets `ev` rather than printing: a subshell would not move the parent's generator on.)
RANDOM=$seed
echo "seed $seed${replay:+, replaying $replay}" >"$elog"
sent=0 targets=()
next_event() {
  if [[ -n "$replay" ]]; then ev=${recorded[$sent]}; return; fi
  local r=$((RANDOM % 100)) x=$((RANDOM % width)) y=$((RANDOM % height)) tx ty tw th what
  if ((r < 30)); then ev="click $x $y"
  elif ((r < 50)); then
    if ((${#targets[@]} == 0)); then ev="click $x $y"
    else
      read -r tx ty tw th what <<<"${targets[RANDOM % ${#targets[@]}]}"
      ev="click $((tx + tw / 2)) $((ty + th / 2)) tap $what"
    fi
  elif ((r < 69)); then ev="drag $x $y $((RANDOM % width)) $((RANDOM % height)) $((RANDOM % width)) $((RANDOM % height))"
  elif ((r < 90)); then ev="move $x $y"
  elif ((r < 91)); then ev="key Escape"
  elif ((r < 93)); then ev="key F11"
  elif ((r < 96)); then
    width=$((320 + RANDOM % 1281)) height=$((200 + RANDOM % 801))
    ev="resize $width $height"
  elif ((r < 98)); then ev="blur"
  else ev="focus"
  fi
}
# One event as xdotool commands for the game's window.
as_xdotool() {  # as_xdotool EVENT...
  case $1 in
    click) echo "mousemove --window $win $2 $3 mousedown 1 mouseup 1" ;;  # (`click` waits 100 ms)
    drag) echo "mousemove --window $win $2 $3 mousedown 1 mousemove --window $win $4 $5 mousemove --window $win $6 $7 mouseup 1" ;;
    move) echo "mousemove --window $win $2 $3" ;;
    key) echo "key --window $win $2" ;;
    resize) echo "windowsize $win $2 $3" ;;
    blur) echo "windowfocus $root" ;;
    focus) echo "windowfocus $win" ;;
  esac
  printf 'sleep %d.%03d\n' $((delay_ms / 1000)) $((delay_ms % 1000))
}
# The clips of a scene dump that a tap may aim at: shown, with their middle inside the window,
# and those that answer a press or click if any do (else any smaller than a quarter of the
# window). Not the exit dialog's Yes: a new game takes as long to start as a few hundred events,
# and random clicks find Yes often enough.
aims() {  # aims SCENE
  jq -r --argjson W "$width" --argjson H "$height" '
    map(select(.visible and .path != "options_mc/Yes_btn" and .w > 0 and .h > 0
        and .x + .w / 2 >= 0 and .x + .w / 2 < $W and .y + .h / 2 >= 0 and .y + .h / 2 < $H)) as $shown
    | ($shown | map(select(.pressable))) as $pressable
    | (if ($pressable | length) > 0 then $pressable else $shown | map(select(.w * .h < $W * $H / 4)) end)
    | .[] | "\(.x) \(.y) \(.w) \(.h) \(.path)"' <<<"$1"
}
# The road: each step reads the scene and sends one event, logged like the others, so a walk is
# sent again with -r.
send() {  # send EVENT...: logs one event and sends it
  sent=$((sent + 1))
  echo "$sent $*" >>"$elog"
  xdotool - <<<"$(as_xdotool "$@")" >/dev/null 2>&1 || true
}
intro_storm() {  # a second or so into the intro, the window shrunk and grown back, the pointer on and off Play
  local i rounds=$((4 + RANDOM % 12))
  sleep "0.$((5 + RANDOM % 5))"
  echo "storm in the intro of run $runs: $rounds rounds" >>"$elog"
  for ((i = 0; i < rounds; i++)); do
    send resize 600 400
    send move 300 300
    send resize 1280 800
    send move 640 560
    send move 10 10
  done
  width=1280 height=800
  storms=$((storms + 1))
}
# What a scene offers, one line each: "stage N" (Level_1's frame, 0 elsewhere), then "KIND X Y W H
# PATH" for what may be pressed, at the middle of its box: gate (the grown-up gate's keys and
# close), no and yes (the exit dialog), close (an advert's), on (what leads along the road), out
# (links, the level button, music), restart (Restart before the end), play (anything else that answers a
# press: tools, swatches, hairstyles, dyes, categories, racks), and mask (a paint mask, for strokes).
road_view() {  # road_view SCENE
  jq -r --argjson W "$width" --argjson H "$height" '
    (map(select(.path == "container/Level_1" and .visible)) | .[0].frame // 0) as $stage
    | map(select(.visible and .w > 0 and .h > 0
        and .x + .w / 2 >= 0 and .x + .w / 2 < $W and .y + .h / 2 >= 0 and .y + .h / 2 < $H)) as $shown
    | (map(select(.visible)) | any(.path == "overlay/parental_gate")) as $gate
    | (map(select(.visible)) | any(.path == "options_mc")) as $exit
    | ($shown | map(select(.path | test("^overlay/.*/close_btn$")))) as $close
    | "stage \($stage)",
      ($shown[]
       | (.path | split("/") | last) as $name
       | (if $gate then (if (.path | startswith("overlay/parental_gate/")) and ($name | test("^(key[0-9]|close_btn)$")) then "gate" else empty end)
          elif $exit then (if $name == "No_btn" then "no" elif $name == "Yes_btn" then "yes" else empty end)
          elif ($close | length) > 0 then (if (.path | test("^overlay/.*/close_btn$")) then "close" else empty end)
          elif $name == "masca" then "mask"
          elif (.pressable | not) then empty
          elif ($name | test("^(playBtn|next1|next_vopsea)$")) or ($name == "Restart_btn" and $stage == 14) then "on"
          elif $name == "Restart_btn" then "restart"
          elif ($name | test("^(Morebtn|yourLogoSmll|privacy_policy|rate_us_btn|Level_btn|songs_btn)$")) then "out"
          else "play" end) as $kind
       | "\($kind) \((.x + .w / 2) | floor) \((.y + .h / 2) | floor) \(.w | floor) \(.h | floor) \(.path) \(.path | sub("[0-9]+$"; ""))")' <<<"$1"
}
# pick KIND: one of the view's lines of that kind, at random, into `it` (false if none). A row of
# swatches or hairstyles (names that differ in their number) counts as one choice, so 24 colours do
# not crowd out the tool beside them.
pick() {
  local -a these groups
  mapfile -t these < <(printf '%s\n' "${view[@]}" | awk -v k="$1" '$1 == k')
  ((${#these[@]})) || return 1
  mapfile -t groups < <(printf '%s\n' "${these[@]}" | awk '{print $7}' | sort -u)
  local g=${groups[RANDOM % ${#groups[@]}]}
  mapfile -t these < <(printf '%s\n' "${these[@]}" | awk -v g="$g" '$7 == g')
  it=${these[RANDOM % ${#these[@]}]}
}
road_step() {  # one step along the road, or a detour, from the scene S
  local stage r tx ty tw th what kind x y
  mapfile -t view < <(road_view "$1")
  stage=${view[0]#stage }
  if [[ "$stage" != "$at" ]]; then
    at=$stage
    ((stage == 0)) || visits[stage]=$((${visits[stage]:-0} + 1))
    echo "stage $stage after event $sent" >>"$elog"
    # `here` counts the steps since the road last went further; off Level_1 a new road begins.
    if ((stage == 0)); then best=0 here=0; elif ((stage > best)); then best=$stage here=0; fi
  fi
  here=$((here + 1))
  r=$((RANDOM % 100))
  if pick gate; then
    read -r kind tx ty tw th what <<<"$it"; send click "$tx" "$ty" tap "$what"; return
  fi
  if pick no; then
    if ((r < 2)) && pick yes; then :; elif ((r < 8)); then send key Escape; return; fi
    read -r kind tx ty tw th what <<<"$it"; send click "$tx" "$ty" tap "$what"; return
  fi
  if ((r < 14)); then road_detour; return; fi
  if pick close && ((RANDOM % 100 < 70)); then
    read -r kind tx ty tw th what <<<"$it"; send click "$tx" "$ty" tap "$what"; return
  fi
  # The way on is taken more often the longer the stage has been played.
  if ((RANDOM % 100 < (here * 5 < 70 ? here * 5 : 70))) && pick on; then
    read -r kind tx ty tw th what <<<"$it"; send click "$tx" "$ty" tap "$what"; return
  fi
  if ((RANDOM % 100 < 35)) && pick mask; then
    read -r kind tx ty tw th what <<<"$it"
    x=$((tx - tw / 2)) y=$((ty - th / 2))
    send drag $((x + RANDOM % tw)) $((y + RANDOM % th)) $((x + RANDOM % tw)) $((y + RANDOM % th)) \
      $((x + RANDOM % tw)) $((y + RANDOM % th))
    strokes=$((strokes + 1))
    return
  fi
  if pick play || pick on; then
    read -r kind tx ty tw th what <<<"$it"; send click "$tx" "$ty" tap "$what"; return
  fi
  send click $((RANDOM % width)) $((RANDOM % height))
}
road_detour() {
  local d=$((RANDOM % 100)) kind tx ty tw th what
  if ((d < 12)); then send key Escape
  elif ((d < 22)) && pick out; then read -r kind tx ty tw th what <<<"$it"; send click "$tx" "$ty" tap "$what"
  elif ((d < 24)) && pick restart; then read -r kind tx ty tw th what <<<"$it"; send click "$tx" "$ty" tap "$what"
  elif ((d < 44)); then send click $((RANDOM % width)) $((RANDOM % height))
  elif ((d < 60)); then
    send drag $((RANDOM % width)) $((RANDOM % height)) $((RANDOM % width)) $((RANDOM % height)) \
      $((RANDOM % width)) $((RANDOM % height))
  elif ((d < 72)); then send move $((RANDOM % width)) $((RANDOM % height))
  elif ((d < 80)); then
    width=$((320 + RANDOM % 1281)) height=$((200 + RANDOM % 801))
    send resize "$width" "$height"
    resizes=$((resizes + 1))
  elif ((d < 84)); then
    send key F11; full=$((1 - full)); flips=$((flips + 1))
  elif ((d < 92)); then send blur; send focus; focuses=$((focuses + 1))
  else
    width=1280 height=800
    send resize 1280 800
  fi
}
road_report() {
  local n
  echo "monkey: the road in $runs run(s): $storms storm(s) in the intro, $resizes resize(s), $focuses focus change(s), $flips F11, $strokes stroke(s), $finals arrival(s) at the final stage"
  for n in $(seq 1 14); do
    echo "monkey: stage $n reached ${visits[n]:-0} time(s)"
  done
}

more() {  # more I: is there an event to send after the I sent in this batch?
  ((delivered + $1 < events)) && { [[ -z "$replay" ]] || ((sent < ${#recorded[@]})); }
}

declare -a visits=() view=()
at="" best=0 here=0 storms=0 resizes=0 focuses=0 flips=0 strokes=0 finals=0 it=""
start_game
began=$SECONDS delivered=0 batch=50 next_shot=1000
while ((road)); do
  ((delivered < events)) || break
  ((limit > 0 && SECONDS - began >= limit)) && { echo "monkey: time is up after $delivered events"; break; }
  s=$(scene || true)
  if [[ -z "$s" ]]; then
    if ended; then at="" && reap "before event $((sent + 1))"; continue; fi
    problem "the game does not answer after event $sent (run $runs)"
    break
  fi
  before_stage=$at
  road_step "$s"
  [[ "$at" == 14 && "$before_stage" != 14 ]] && finals=$((finals + 1))
  delivered=$((delivered + 1))
  if ((delivered >= next_shot)); then
    next_shot=$((next_shot + 1000))
    import -window root "$out/last.png" 2>/dev/null || true
    echo "monkey: $delivered events delivered, run $runs, $finals arrival(s) at the final stage"
  fi
  if ended; then at="" && reap "after event $sent"; fi
done
while ((!road)) && more 0; do
  ((limit > 0 && SECONDS - began >= limit)) && { echo "monkey: time is up after $delivered events"; break; }
  # Before each batch the game must answer its scene dump, which gives the taps their aims.
  s=$(scene || true)
  if [[ -z "$s" ]]; then
    if ended; then reap "before event $((sent + 1))"; continue; fi
    problem "the game does not answer after event $sent (run $runs)"
    break
  fi
  if [[ "$s" == "[]" ]]; then targets=(); else mapfile -t targets < <(aims "$s"); fi
  if ((delivered >= next_shot)); then
    next_shot=$((next_shot + 1000))
    import -window root "$out/last.png" 2>/dev/null || true
    ((delivered % 5000 < 1000)) && echo "monkey: $delivered events delivered, run $runs"
  fi
  script="" first=$((sent + 1)) flips=0
  for ((i = 0; i < batch; i++)); do
    more "$i" || break
    next_event
    sent=$((sent + 1))
    echo "$sent $ev" >>"$elog"
    [[ "$ev" != "key F11" ]] || flips=$((flips + 1))
    script+=$(as_xdotool $ev)$'\n'
  done
  xdotool - <<<"$script" >/dev/null 2>&1 || true
  if ended; then
    # A click on the exit dialog's Yes ends the game somewhere in the batch: the batch does not
    # count as delivered.
    reap "during events $first to $sent"
    continue
  fi
  delivered=$((delivered + i)) full=$(((full + flips) % 2))
done
echo "monkey: $delivered events delivered ($sent sent) in $((SECONDS - began)) s, $runs run(s) of the game"

# Quit with Escape and Yes. While a full-screen advert shows, Escape closes the advert first.
((full)) && xdotool key --window "$win" F11
for _ in $(seq 8); do
  ended && break
  xdotool key --window "$win" Escape 2>/dev/null || true  # (the game may be ending)
  sleep 0.5
  s=$(scene || true)
  box=$(jq -r 'map(select(.path == "options_mc/Yes_btn" and .visible)) | .[0] // empty | "\(.x) \(.y) \(.w) \(.h)"' <<<"$s" 2>/dev/null || true)
  if [[ -n "$box" ]]; then
    read -r x y w h <<<"$box"
    xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2)) click 1 2>/dev/null || true
    for _ in $(seq 300); do ended && break; sleep 0.1; done
  fi
done
if ended; then
  status=0
  wait "$game" || status=$?
  game=""
  check_ended "$status" "Escape and Yes"
else
  problem "Escape and Yes did not end the game"
fi

((road)) && road_report
echo "monkey: seed $seed, $delivered events, $runs run(s), $problems problem(s); logs in $out"
[[ $problems -eq 0 ]]
