#!/usr/bin/env bash
# The program's picture reaches the screen exactly: under Xvfb at 1920 x 1080, sent a band of
# changed rows at a time, the screen shows one of the effect's frames pixel for pixel (scaled 2x
# to 1280 x 960 at (320, 60), black around it). Several shots are tried, since one may be taken
# while a frame is on its way.
#
# Usage: run_exact_frame_test.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK
set -euo pipefail

program=$1
images=$2
checker=$3
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

start_virtual_screen 1920x1080 || fail "no virtual screen"
start_quillmere

# Shots until one is a frame or 30 s have gone (start-up is slow under sanitizers); the light
# must have moved for a while first, so that many rows have been sent more than once.
sleep 1
deadline=$((SECONDS + 30))
shots=0
while ((SECONDS < deadline)); do
  kill -0 "$program_pid" 2>/dev/null || fail "quillmere ended before it animated"
  xwd -root -silent >"$work/shot.xwd"
  shots=$((shots + 1))
  if "$checker" --frames "$images" 320 60 1280 960 "$work/shot.xwd" >"$work/frame" \
    2>"$work/verdict"; then
    frame=$(awk '{print $3}' "$work/frame")
    # No later than frame 3000, which at 50 frames a second the program cannot have reached.
    if ((frame >= 25 && frame <= 3000)); then
      echo "PASS: shot $shots shows frame $frame exactly"
      exit 0
    fi
  fi
  sleep 0.3
done
cat "$work/verdict" >&2
fail "no shot in $shots showed a frame of the effect exactly"
