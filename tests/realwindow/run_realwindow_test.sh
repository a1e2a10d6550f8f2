#!/usr/bin/env bash
# The program in a real window: under Xvfb at 1280 x 1024, started in a folder with the images,
# it fills the screen with a 2x picture (1280 x 960, black bars above and below) of lighting
# ramp colours that moves, in a window titled and classed "Quillmere" that carries the program's
# icon. When a second X client takes the focus the picture comes to stand still; when the focus
# comes back the screen shows exact frames of the effect again, moving on. Esc ends it with exit
# code 0.
#
# Usage: run_realwindow_test.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK
set -euo pipefail

program=$1
images=$2
checker=$3
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

start_on_screen

# Shots through ImageMagick, as PPM files.
shoot() { xwd -root -silent | convert xwd:- "ppm:$1"; }

# moving_picture: two shots a little apart are ramp-coloured pictures between black bars, and
# they differ (the verdict in $work/verdict).
moving_picture() {
  shoot "$work/first.ppm" && sleep 0.3 && shoot "$work/second.ppm" &&
    "$checker" 0 32 1280 960 "$work/first.ppm" "$work/second.ppm" >"$work/verdict" 2>&1
}
until_true "$patience" moving_picture ||
  fail "the screen never showed a moving 1280x960 ramp-coloured picture between black bars:" \
    "$(cat "$work/verdict")"
cat "$work/verdict"

# The desktop knows the window by the program's window title and class.
ours=$(xdotool search --name '^Quillmere$' | head -n1)
[[ -n "$ours" ]] || fail "no window titled Quillmere"
xprop -id "$ours" WM_NAME WM_CLASS | tee "$work/names"
grep -qx 'WM_NAME(STRING) = "Quillmere"' "$work/names" || fail "WM_NAME is not Quillmere"
grep -qx 'WM_CLASS(STRING) = "Quillmere", "Quillmere"' "$work/names" ||
  fail "WM_CLASS is not Quillmere"
# And shows it with the program's icon, from a title bar's size to a window switcher's.
xprop -id "$ours" _NET_WM_ICON >"$work/icon"
for size in 16 24 32 48 64; do
  grep -qF "Icon ($size x $size):" "$work/icon" || fail "_NET_WM_ICON has no $size x $size icon"
done
echo "_NET_WM_ICON: $(grep -o 'Icon ([0-9]* x [0-9]*)' "$work/icon" | paste -sd' ')"

# Focus away to a second client: the program is no longer active and the picture comes to stand
# still (two shots half a second apart are the same).
xdotool windowfocus --sync "$ours"
xmessage -title focus-away -geometry +0+0 "away" 2>/dev/null &
other_pid=$!
until_true "$patience" xdotool search --name '^focus-away$' ||
  fail "the second client's window never appeared"
other=$(xdotool search --name '^focus-away$' | head -n1)
xdotool windowfocus --sync "$other"
still_picture() {
  shoot "$work/away1.ppm" && sleep 0.5 && shoot "$work/away2.ppm" &&
    cmp -s "$work/away1.ppm" "$work/away2.ppm"
}
until_true "$patience" still_picture ||
  fail "the picture still moved $patience s after the focus went away"
echo "focus away: the picture stands still"

# Focus back: the screen shows exact frames again, and they move on. A shot may catch a frame
# half sent, so shots are taken until one is a whole frame, then until one is a later frame.
kill "$other_pid"
wait "$other_pid" 2>/dev/null || true
xdotool windowfocus --sync "$ours"
wait_exact_frame 1 0 32 1280 960
frames=("$frame")
wait_exact_frame $((frame + 1)) 0 32 1280 960
frames+=("$frame")
echo "focus back: frames ${frames[0]} and ${frames[1]}"

end_with_esc
echo "PASS: picture fills the screen in ramp colours and moves, stands still with the focus away" \
  "and shows exact frames again when it is back; Esc ends it with exit code 0"
