#!/usr/bin/env bash
# The program in a real window: under Xvfb at 1280 x 1024, started in a folder with the images,
# it fills the screen with a 2x picture (1280 x 960, black bars above and below) of lighting
# ramp colours that moves, in a window titled and classed "Quillmere". When a second X client
# takes the focus the picture stands still; when the focus comes back the screen shows exact
# frames of the effect again, moving on. Esc ends it with exit code 0 within two seconds.
#
# Usage: run_realwindow_test.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK
set -euo pipefail

program=$1
images=$2
checker=$3
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

start_virtual_screen || fail "no virtual screen"
start_quillmere

shoot() { xwd -root -silent | convert xwd:- "ppm:$1"; }

# Two shots a little apart, until they pass or 30 s have gone (start-up is slow under
# sanitizers); the last verdict is the one reported.
deadline=$((SECONDS + 30))
passed=false
while ((SECONDS < deadline)); do
  kill -0 "$program_pid" 2>/dev/null || fail "quillmere ended before it animated"
  if shoot "$work/first.ppm" && sleep 0.3 && shoot "$work/second.ppm" &&
     "$checker" 0 32 1280 960 "$work/first.ppm" "$work/second.ppm" >"$work/verdict" 2>&1; then
    passed=true
    break
  fi
  sleep 0.5
done
cat "$work/verdict"
$passed || fail "the screen never showed a moving 1280x960 ramp-coloured picture between black bars"

# The desktop knows the window by the program's window title and class.
ours=$(xdotool search --name '^Quillmere$' | head -n1)
[[ -n "$ours" ]] || fail "no window titled Quillmere"
xprop -id "$ours" WM_NAME WM_CLASS | tee "$work/names"
grep -qx 'WM_NAME(STRING) = "Quillmere"' "$work/names" || fail "WM_NAME is not Quillmere"
grep -qx 'WM_CLASS(STRING) = "Quillmere", "Quillmere"' "$work/names" || fail "WM_CLASS is not Quillmere"

# Focus away to a second client: the program is no longer active and the picture stands still.
xdotool windowfocus --sync "$ours"
xmessage -title focus-away -geometry +0+0 "away" 2>/dev/null &
other_pid=$!
other=""
for _ in $(seq 50); do
  other=$(xdotool search --name '^focus-away$' 2>/dev/null | head -n1) && [[ -n "$other" ]] && break
  sleep 0.1
done
[[ -n "$other" ]] || fail "the second client's window never appeared"
xdotool windowfocus --sync "$other"
sleep 0.3
shoot "$work/away1.ppm" && sleep 0.5 && shoot "$work/away2.ppm" || fail "no screenshot"
cmp -s "$work/away1.ppm" "$work/away2.ppm" || fail "the picture still moved with the focus away"
echo "focus away: the picture stands still"

# Focus back: the screen shows exact frames again, and they move on. A shot may catch a frame
# half sent, so shots are taken until two are whole frames, and different ones.
kill "$other_pid"
wait "$other_pid" 2>/dev/null || true
xdotool windowfocus --sync "$ours"
sleep 0.3
frames=()
for shot in $(seq 20); do
  shoot "$work/back.ppm" || fail "no screenshot"
  if "$checker" --frames "$images" 0 32 1280 960 "$work/back.ppm" >"$work/frame" 2>&1; then
    frame=$(awk '{print $3}' "$work/frame")
    if ((${#frames[@]} == 0 || frame != frames[0])); then
      frames+=("$frame")
    fi
    ((${#frames[@]} == 2)) && break
  fi
  sleep 0.2
done
((${#frames[@]} == 2)) ||
  fail "with the focus back the screen did not show two different frames of the effect: $(cat "$work/frame")"
echo "focus back: frames ${frames[0]} and ${frames[1]}"

end_with_esc 2
echo "PASS: picture fills the screen in ramp colours and moves, stands still with the focus away" \
  "and shows exact frames again when it is back; Esc ends it with exit code 0"
