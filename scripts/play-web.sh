#!/usr/bin/env bash
# Builds the web version if needed and serves it; open the printed address in a browser.
#   scripts/play-web.sh [HOST] [PORT]   (default 127.0.0.1 8080; 0.0.0.0 lets a tablet on the
#                                        same network open it at this machine's address)
set -euo pipefail
cd "$(dirname "$0")/.."
site=${DRESSUP_WEB_BUILD:-build-web}/site
[[ -f $site/index.html ]] || scripts/web.sh
exec node web/serve.mjs "$site" "${1:-127.0.0.1}" "${2:-8080}"
