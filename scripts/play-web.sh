#!/usr/bin/env bash
# Builds the web version if needed and serves it; open the printed address in a browser.
#   scripts/play-web.sh [PORT | HOST PORT]   (default 127.0.0.1 8080; 0.0.0.0 lets a tablet on
#                                            the same network open it at this machine's address)
set -euo pipefail
cd "$(dirname "$0")/.."
usage() { echo "usage: scripts/play-web.sh [PORT | HOST PORT]" >&2; exit 2; }
port_ok() { [[ $1 =~ ^[0-9]{1,5}$ ]] && (( 10#$1 <= 65535 )); }
case $# in
  0) host=127.0.0.1 port=8080 ;;
  1) port_ok "$1" || usage; host=127.0.0.1 port=$1 ;;
  2) [[ -n $1 ]] && port_ok "$2" || usage; host=$1 port=$2 ;;
  *) usage ;;
esac
site=${DRESSUP_WEB_BUILD:-build-web}/site
[[ -f $site/index.html ]] || scripts/web.sh
exec node web/serve.mjs "$site" "$host" "$((10#$port))"
