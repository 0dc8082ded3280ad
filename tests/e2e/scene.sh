# Reading the running game, for scripts that drive the real window: they set $log (the game's
# log) and $win (its X window) before calling these.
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
