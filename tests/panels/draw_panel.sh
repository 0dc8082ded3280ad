#!/usr/bin/env bash
# Draws the example promotional panel (example.png) in the game's colours and outline, with the
# game's font, and signs it with the test key. Needs ImageMagick and minisign.
set -euo pipefail
cd "$(dirname "$0")"
font=../../art/fonts/Quicksand-Bold.ttf
plum="#5b2a6e" pink="#ff7eb6" rose="#e84393" butter="#ffe27a" cream="#fff6ec"
star() {  # star CX CY R: a five-pointed star's polygon
  python3 -c "import math,sys
cx,cy,R=map(float,sys.argv[1:]);r=R*0.45
print(' '.join('%.1f,%.1f'%(cx+(R if i%2==0 else r)*math.cos(math.radians(-90+36*i)),cy+(R if i%2==0 else r)*math.sin(math.radians(-90+36*i))) for i in range(10)))" "$@"
}
convert -size 440x160 xc:none \
  \( -size 424x144 gradient:"$pink"-"$rose" \) -geometry +8+8 -compose over -composite \
  \( -size 440x160 xc:black -fill white -draw "roundrectangle 8,8 431,151 36,36" \) \
  -alpha off -compose copy_opacity -composite \
  -fill none -stroke "$plum" -strokewidth 6 -draw "roundrectangle 8,8 431,151 36,36" \
  -fill "$cream" -stroke none -draw "roundrectangle 22,20 417,62 20,20" \
  -fill "$butter" -stroke "$plum" -strokewidth 3 -draw "polygon $(star 44 112 22)" -draw "polygon $(star 396 112 22)" \
  -font "$font" -stroke none -fill "$plum" -pointsize 30 -gravity north -annotate +0+23 "Try our other games!" \
  -fill white -stroke "$plum" -strokewidth 2 -pointsize 34 -annotate +0+82 "Little Lark Games" \
  -depth 8 -define png:exclude-chunks=date,time -strip example.png
rm -f example.png.minisig
minisign -S -s test.key -m example.png -t "example panel" >/dev/null
