#!/usr/bin/env bash
# The program's picture reaches the screen exactly: under Xvfb of SIZE (default 1920 x 1080),
# sent only where it changed, the screen shows one of the effect's frames pixel for pixel at the
# largest whole-number scale that fits, centred, black around it; and the pages went the way
# named by PATH (a word of the line the program prints with QUILLMERE_STATS=1: "RENDER" for the
# X server's own scaling, "own" for the window's own pixels). Any further arguments go to Xvfb
# (`-extension RENDER` leaves that extension out). Several shots are tried, since one may be taken
# while a frame is on its way. With RESIZE_TO=WIDTHxHEIGHT in the environment the window is
# given that size once it runs (as a window manager may do), and the shots are of the window
# alone (at the screen's top-left corner, where it stays): the picture must fit the new size.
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
width=${shown%x*}
height=${shown#*x}
picture_on_screen "$shown"

start_virtual_screen "$size" "${@:6}" || fail "no virtual screen of $size ${*:6}"
export QUILLMERE_STATS=1
start_quillmere

# Shots until one is a frame or 30 s have gone (start-up is slow under sanitizers); the light
# must have moved for a while first, so that many rows have been sent more than once.
sleep 1
shot=$work/shot.xwd
if [[ -n "${RESIZE_TO:-}" ]]; then
  window=$(xdotool search --name '^Quillmere$' | head -n1)
  [[ -n "$window" ]] || fail "no window titled Quillmere"
  xdotool windowsize "$window" "$width" "$height"
  shot=$work/shot.ppm
  sleep 0.5
fi
deadline=$((SECONDS + 30))
shots=0
while ((SECONDS < deadline)); do
  kill -0 "$program_pid" 2>/dev/null || fail "quillmere ended before it animated"
  if [[ -n "${RESIZE_TO:-}" ]]; then
    import -window root -crop "${width}x${height}+0+0" +repage -depth 8 "ppm:$shot"
  else
    xwd -root -silent >"$shot"
  fi
  shots=$((shots + 1))
  if "$checker" --frames "$images" "$left" "$top" "$picture_width" "$picture_height" \
    "$shot" >"$work/frame" 2>"$work/verdict"; then
    frame=$(awk '{print $3}' "$work/frame")
    # No later than frame 3000, which at 50 frames a second the program cannot have reached.
    if ((frame >= 25 && frame <= 3000)); then
      grep -q "^standin: pages drawn .*$path" "$work/stderr" ||
        fail "the pages did not go the way named \"$path\""
      echo "PASS: at $shown ${*:6}, scaled $scale times, shot $shots shows frame $frame exactly"
      exit 0
    fi
  fi
  sleep 0.3
done
cat "$work/verdict" >&2
fail "no shot in $shots showed a frame of the effect exactly"
