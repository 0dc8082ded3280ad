#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run (and, with --test, to run its whole
# test suite; with --clang, to build with clang's sanitizers and libFuzzer). Only what is missing is
# installed.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
          libcurl4-openssl-dev libsodium-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xdotool imagemagick x11-utils jq python3-xlib libxdamage-dev openssl minisign)
elif [[ "${1:-}" == "--clang" ]]; then
  packages+=(clang libclang-rt-14-dev jq)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
