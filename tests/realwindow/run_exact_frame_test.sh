#!/usr/bin/env bash
# The program's picture reaches the screen exactly: under Xvfb of SIZE (default 1920 x 1080),
# sent only where it changed, the screen shows one of the effect's frames pixel for pixel at the
# largest whole-number scale that fits, centred, black around it, and no later frame than the
# program can have reached at 50 frames a second; and the pages went the way named by PATH (a
# word of the line the program prints with QUILLMERE_STATS=1: "RENDER" for the X server's own
# scaling, "own" for the window's own pixels). Any further arguments go to Xvfb (`-extension
# RENDER` leaves that extension out). Shots are taken until one is a frame, since one may be taken
# while a frame is on its way. With RESIZE_TO=WIDTHxHEIGHT in the environment the window is given
# that size once it runs (as a window manager may do), and the shots are of the window alone (at
# the screen's top-left corner, where it stays): the picture must fit the new size. With
# PASSED_OVER=TEXT, the line that names the way must also say TEXT, why a cheaper way was not
# taken.
#
# Usage: run_exact_frame_test.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK [SIZE [PATH [XVFB_ARG...]]]
set -euo pipefail

program=$1
images=$2
checker=$3
size=${4:-1920x1080}
path=${5:-RENDER}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

shown=${RESIZE_TO:-$size}
[[ $shown != *x*x* ]] || shown=${shown%x*} # a depth after the size
width=${shown%x*}
height=${shown#*x}
picture_on_screen "$shown"

start_on_screen "$size" "${@:6}"
grep -q "^standin: pages drawn .*$path" "$work/stderr" ||
  fail "the pages did not go the way named \"$path\""
# With PASSED_OVER set, the same line says why the X server did not scale them: that.
if [[ -n "${PASSED_OVER:-}" ]]; then
  grep -q "^standin: pages drawn .*: .*$PASSED_OVER" "$work/stderr" ||
    fail "the pages' line does not say \"$PASSED_OVER\""
fi

if [[ -n "${RESIZE_TO:-}" ]]; then
  window=$(xdotool search --name '^Quillmere$' | head -n1)
  [[ -n "$window" ]] || fail "no window titled Quillmere"
  xdotool windowsize "$window" "$width" "$height"
  until_true "$patience" sh -c "xwininfo -id $window | grep -q 'geometry ${width}x${height}+'" ||
    fail "the window never took the size $shown"
  shoot() { import -window root -crop "${width}x${height}+0+0" +repage -depth 8 "ppm:$1"; }
fi

# From frame 25 on, the light has moved for a while, so many rows have been sent more than once.
wait_exact_frame 25 "$left" "$top" "$picture_width" "$picture_height"
echo "PASS: at $shown ${*:6}, scaled $scale times, shot $shots shows frame $frame exactly"
