#!/usr/bin/env bash
# Builds the web version of the game into a folder of static files (build-web/site by default):
# our own page, the game's JavaScript and WebAssembly, and the art as one preloaded data file
# (named after their content), the service worker, the app's manifest and icons.
#
# Everything comes from Debian: emscripten from apt, and SDL2, SDL2_image, SDL2_mixer, SDL2_ttf,
# freetype and libsodium built from Debian's source packages (emscripten's own ports download from
# the internet, which these machines cannot reach). The libraries are built once into a cache
# folder named after their versions and reused by every later build.
#
#   scripts/web.sh           installs what is missing, builds the libraries if needed, builds the site
#   scripts/web.sh --test    also installs what the browser test needs (chromium, the npm packages)
#
# DRESSUP_WEB_CACHE chooses the cache folder (default ~/.cache/dressup-web).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cache=${DRESSUP_WEB_CACHE:-$HOME/.cache/dressup-web}
out=${DRESSUP_WEB_BUILD:-$root/build-web}
jobs=${DRESSUP_JOBS:-$(nproc)}

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# --- packages ---------------------------------------------------------------------------------
packages=(emscripten cmake make pkg-config autoconf automake libtool dpkg-dev nlohmann-json3-dev)
[[ "${1:-}" == "--test" ]] && packages+=(chromium openssl)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The libraries are built from Debian's source packages, which need a deb-src entry beside the
# binary sources this machine already has.
srclist=/etc/apt/sources.list.d/dressup-web-src.sources
if [[ ! -f $srclist ]]; then
  $sudo tee "$srclist" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  updated=""
else
  updated=yes
fi
if [[ ${#missing[@]} -gt 0 || -z $updated ]]; then
  $sudo apt-get update -qq
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The node on PATH may be newer than the one emscripten was packaged for: its link step needs
# Debian's node modules and the older fetch behaviour.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch

# --- the libraries, once into the cache -------------------------------------------------------
sources=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype libsodium)
versions=""
for s in "${sources[@]}"; do
  v=$(apt-cache showsrc "$s" | awk '/^Version:/ {print $2}' | sort -V | tail -1)
  [[ -n $v ]] || { echo "web.sh: no source package $s (is the deb-src entry there?)" >&2; exit 1; }
  versions+="$s=$v "
done
key=$( (echo "$versions"; emcc --version | head -1; sed -n '/^build_deps()/,/^}/p' "$0") | sha256sum | cut -c1-16)
deps=$cache/deps-$key

build_deps() {
  local src=$1/src prefix=$1/prefix
  mkdir -p "$src" "$prefix"
  (cd "$src" && for s in "${sources[@]}"; do apt-get source -qq "$s" >/dev/null; done)
  local cm=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
            -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
  build() { emcmake cmake -S "$1" -B "$1/build-web" "${cm[@]}" "${@:2}" >/dev/null &&
            cmake --build "$1/build-web" -j"$jobs" >/dev/null && cmake --install "$1/build-web" >/dev/null; }
  build "$src"/libsdl2-2.* -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  build "$src"/freetype-2.* -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  build "$src"/libsdl2-image-2.* -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  # The SVG parser and rasterizer SDL_image draws with (zlib licence), for the game's own banded
  # rasterizer, which parses a picture once and draws it a band of rows at a time.
  install -D -m644 -t "$prefix/include/nanosvg" "$src"/libsdl2-image-2.*/nanosvg.h "$src"/libsdl2-image-2.*/nanosvgrast.h
  build "$src"/libsdl2-mixer-2.* -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF
  build "$src"/libsdl2-ttf-2.* -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
  (cd "$src"/libsodium-1.* && ./autogen.sh -s >/dev/null 2>&1 &&
   emconfigure ./configure --prefix="$prefix" --disable-shared --enable-static --without-pthreads \
     --disable-ssp --disable-asm --enable-minimal >/dev/null &&
   emmake make -j"$jobs" >/dev/null && emmake make install >/dev/null)
  echo "$versions" >"$1/versions"
}

# One build at a time: builds running side by side wait for the first to fill the cache.
mkdir -p "$cache"
exec {lock}>"$cache/.lock"
flock "$lock"
if [[ ! -f $deps/versions ]]; then
  echo "building the web libraries into $deps (once; about 7 minutes)"
  rm -rf "$deps.part"
  build_deps "$deps.part"
  rm -rf "$deps.part/src"
  mv "$deps.part" "$deps"
fi
flock -u "$lock"
# nlohmann-json is headers only: Debian's copy, beside the libraries.
mkdir -p "$deps/prefix/include"
[[ -d $deps/prefix/include/nlohmann ]] || cp -r /usr/include/nlohmann "$deps/prefix/include/"

# --- the game --------------------------------------------------------------------------------
emcmake cmake -S . -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DDRESSUP_WERROR=ON -DDRESSUP_ART_DIR=/art \
  -DDRESSUP_WEB_DEPS="$deps/prefix" >/dev/null
cmake --build "$out/build" -j"$jobs"
site=$out/site
node web/site.mjs "$out/build" "$site"
echo "web build: $site"

# --- what the browser test needs ---------------------------------------------------------------
if [[ "${1:-}" == "--test" ]]; then
  (cd web && { [[ -d node_modules/puppeteer-core ]] || PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund; })
fi
