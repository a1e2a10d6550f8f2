#!/usr/bin/env bash
# Makes docs/own-pictures.md's still of a user's own relief, with the tools as a user would use
# them: a logo drawn in ImageMagick at twice the size, in colour, made the relief with --fit,
# then one frame of the effect on it captured to docs/own-picture.png.
# Usage: tools/make_own_picture_still.sh [BUILD_BIN]   (default: build/default/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/default/bin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A ring, a star and a bar drawn as thick strokes in a few colours on black, blurred so
# each stroke rises and falls in smooth slopes the light can follow.
convert -size 1280x960 xc:black -fill none -strokewidth 30 \
  -stroke '#f0d050' -draw 'circle 400,480 400,250' \
  -stroke '#60d0f0' -draw 'polygon 880,230 935,400 1110,400 970,505 1020,675 880,570 740,675 790,505 650,400 825,400' \
  -stroke white -draw 'line 680,790 1080,790' \
  -blur 0x6 "$work/logo.png"

"$bin/quillmere-make-images" --relief "$work/logo.png" --fit -o "$work"
"$bin/quillmere-make-images" --check "$work"
"$bin/quillmere-capture" -C "$work" -n 12 -o docs/own-picture.png
