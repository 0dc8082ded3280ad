#!/usr/bin/env bash
# The monkey: plays the real game, built with AddressSanitizer and UBSan, under Xvfb with seeded
# random input sent through its window (clicks, drags, moves, Escape, F11, window resizes, focus
# changes). Every so often it checks that the game still answers; a game that ends (Yes on the
# exit dialog) must end with status 0 and no sanitizer report, and a new one takes its place. At
# the end it quits the game with Escape and Yes and checks that too. Not part of scripts/test.sh.
#
# Usage: scripts/monkey.sh [-n EVENTS] [-s SEED] [-t SECONDS] [-d DELAY_MS] [-r EVENTS_LOG]
#   -n  how many events to deliver (41000)       -s  the seed of the event sequence (random)
#   -t  stop sending after this many seconds     -d  pause after each event, in ms (10)
#   -r  send the events of an events.log again, in order
# Everything goes to build-sanitize/monkey-SEED/: events.log (the seed, one numbered event a line,
# with where each run of the game began and ended), game-N.log (the game's log and stderr, one
# per run), the screen at the last check (last.png) and at each problem found. To replay a
# finding, send the logged events again with -r, or with -s SEED -n N if no tap came before it
# (a tap aims at what the game showed, the other events depend on the seed alone).
set -euo pipefail
cd "$(dirname "$0")/.."

events="" seed=$((RANDOM * 32768 + RANDOM)) limit=0 delay_ms=10 replay=""
while getopts "n:s:t:d:r:" opt; do
  case $opt in
    n) events=$OPTARG ;;
    r) replay=$OPTARG ;;
    s) seed=$OPTARG ;;
    t) limit=$OPTARG ;;
    d) delay_ms=$OPTARG ;;
    *) sed -n '8,11p' "$0"; exit 2 ;;
  esac
done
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
more() {  # more I: is there an event to send after the I sent in this batch?
  ((delivered + $1 < events)) && { [[ -z "$replay" ]] || ((sent < ${#recorded[@]})); }
}

start_game
began=$SECONDS delivered=0 batch=50 next_shot=1000
while more 0; do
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
  xdotool key --window "$win" Escape
  sleep 0.5
  s=$(scene || true)
  box=$(jq -r 'map(select(.path == "options_mc/Yes_btn" and .visible)) | .[0] // empty | "\(.x) \(.y) \(.w) \(.h)"' <<<"$s" 2>/dev/null || true)
  if [[ -n "$box" ]]; then
    read -r x y w h <<<"$box"
    xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2)) click 1
    for _ in $(seq 100); do ended && break; sleep 0.1; done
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

echo "monkey: seed $seed, $delivered events, $runs run(s), $problems problem(s); logs in $out"
[[ $problems -eq 0 ]]
