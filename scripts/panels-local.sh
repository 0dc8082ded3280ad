#!/usr/bin/env bash
# Runs the game against a local HTTPS server of promotional panels, to see a panel in the real
# window: the example panel from tests/panels, signed with the test key there, behind a test
# certificate authority made by openssl. The game is built into build-panels/ with the panel
# addresses, the test key and the test authority as its build settings.
# Usage: scripts/panels-local.sh [--tamper | --no-server] [game arguments]
#   --tamper     the server changes one byte of each panel: the signature check refuses both
#   --no-server  no server at all: the fetches fail as on a machine without a network
set -euo pipefail
cd "$(dirname "$0")/.."
mode=""
[[ "${1:-}" == --tamper || "${1:-}" == --no-server ]] && mode=$1 && shift
scripts/install-deps.sh --test
dir=$PWD/build-panels
mkdir -p "$dir"
# The addresses are compiled in, so the build keeps the port it was first made with.
[[ -s "$dir/port" ]] || python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' >"$dir/port"
port=$(cat "$dir/port")
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDRESSUP_PANEL_PUBLIC_KEY="$(sed -n 2p tests/panels/test.pub)" -DDRESSUP_CA_FILE="$dir/www/ca.pem" \
  -DDRESSUP_EXIT_PANEL_URL="https://127.0.0.1:$port/exit.png" \
  -DDRESSUP_FINAL_PANEL_URL="https://127.0.0.1:$port/final.png" >/dev/null
cmake --build "$dir" --target dressup -j6

server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null || true' EXIT
if [[ "$mode" != --no-server ]]; then
  rm -f "$dir/ports"
  python3 tests/panels/server.py "$dir/www" "$dir/ports" --port "$port" ${mode:+--tamper} &
  server=$!
  for _ in $(seq 100); do [[ -s "$dir/ports" ]] && break; sleep 0.1; done
  [[ -s "$dir/ports" ]] || { echo "the panel server did not start on port $port"; exit 1; }
fi
"$dir/dressup" "$@"
