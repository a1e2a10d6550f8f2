#!/usr/bin/env bash
# The program's picture reaches a Wayland screen exactly: through weston (its X11 backend nested
# in an Xvfb of SIZE, kiosk shell, pixman), reached by WAYLAND_DISPLAY alone, the screen shows
# one of the effect's frames pixel for pixel at the largest whole-number scale that fits,
# centred, black around it; the pages went the way PATH names (a word of the line the program
# prints with QUILLMERE_STATS=1: "compositor" for the compositor's own scaling, "renderer" for
# SDL's); and Esc ends the program with exit code 0. With WITHOUT=NAME in the environment the
# program is told to take the compositor's global NAME as missing (QUILLMERE_WAYLAND_WITHOUT),
# and must say once, with the way it took, that the compositor offers no NAME.
#
# Usage: run_wayland_frame_test.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK SIZE PATH
set -euo pipefail

program=$1
images=$2
checker=$3
size=$4
path=$5
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

picture_on_screen "$size"

start_virtual_screen "$size" || fail "no virtual screen of $size"
weston_on_screen kiosk "$size" || fail "weston did not start"

# The program reaches weston alone: an empty DISPLAY keeps it off the X server itself, which
# the shots and the keys go to.
export QUILLMERE_STATS=1 WAYLAND_DISPLAY=wayland-quillmere
[[ -n "${WITHOUT:-}" ]] && export QUILLMERE_WAYLAND_WITHOUT=$WITHOUT
# What SDL leaves behind on Wayland under LeakSanitizer is not the program's. It is known by
# SDL's place in the stack, which only the slow unwinder reaches past the driver that is gone;
# through SDL's renderer, whose driver allocates as it draws each frame, that unwinder is too
# slow for the frames to come, and leaks are not looked for there.
if [[ $path == renderer ]]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
else
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
fi
LSAN_SUPPRESSIONS=$here/lsan_wayland_suppressions.txt DISPLAY="" start_quillmere
wait_first_frame

# A frame of the effect past its first second, exactly.
wait_exact_frame 50 "$left" "$top" "$picture_width" "$picture_height"

grep -q "^standin: pages drawn .*$path" "$work/stderr" ||
  fail "the pages did not go the way named \"$path\""
if [[ -n "${WITHOUT:-}" ]]; then
  said=$(grep -c "the compositor offers no $WITHOUT" "$work/stderr" || true)
  ((said == 1)) || fail "the missing $WITHOUT was said $said times, not once"
fi

end_with_esc
echo "PASS: through weston at $size, scaled $scale times, $(sed -n 's/^standin: pages drawn //p' "$work/stderr"); shot $shots shows frame $frame exactly"
