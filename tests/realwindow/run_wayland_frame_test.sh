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

width=${size%x*}
height=${size#*x}
picture_on_screen "$size"

weston_pid=""
end_weston() {
  [[ -n "$weston_pid" ]] && kill "$weston_pid" 2>/dev/null || true
  end_virtual_screen
}
trap end_weston EXIT

start_virtual_screen "$size" || fail "no virtual screen of $size"
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --shell=kiosk-shell.so --width="$width" --height="$height" \
  --use-pixman --socket=wayland-quillmere --idle-time=0 2>"$work/weston.stderr" &
weston_pid=$!
for _ in $(seq 200); do
  [[ -S "$XDG_RUNTIME_DIR/wayland-quillmere" ]] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.05
done
[[ -S "$XDG_RUNTIME_DIR/wayland-quillmere" ]] || { cat "$work/weston.stderr" >&2; fail "weston did not start"; }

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

# Shots until one is a frame of the effect, past its first second, or 30 s have gone.
shot=$work/shot.xwd
deadline=$((SECONDS + 30))
shots=0
frame=""
while ((SECONDS < deadline)); do
  kill -0 "$program_pid" 2>/dev/null || fail "quillmere ended before it animated"
  xwd -root -silent >"$shot"
  shots=$((shots + 1))
  if "$checker" --frames "$images" "$left" "$top" "$picture_width" "$picture_height" \
    "$shot" >"$work/frame" 2>"$work/verdict"; then
    frame=$(awk '{print $3}' "$work/frame")
    ((frame >= 50 && frame <= 3000)) && break
  fi
  frame=""
  sleep 0.3
done
[[ -n "$frame" ]] || { cat "$work/verdict" >&2; fail "no shot in $shots showed a frame of the effect exactly"; }

grep -q "^standin: pages drawn .*$path" "$work/stderr" ||
  fail "the pages did not go the way named \"$path\""
if [[ -n "${WITHOUT:-}" ]]; then
  said=$(grep -c "the compositor offers no $WITHOUT" "$work/stderr" || true)
  ((said == 1)) || fail "the missing $WITHOUT was said $said times, not once"
fi

end_with_esc 10
echo "PASS: through weston at $size, scaled $scale times, $(sed -n 's/^standin: pages drawn //p' "$work/stderr"); shot $shots shows frame $frame exactly"
