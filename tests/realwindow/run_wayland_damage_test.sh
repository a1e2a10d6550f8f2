#!/usr/bin/env bash
# What the program tells the compositor, read from libwayland's own log of it
# (WAYLAND_DEBUG=client), through weston (kiosk shell, nested in a 1280 x 1024 Xvfb) with the
# compositor's own scaling, until the screen has shown frame 160 exactly (past the light
# image's left, right and lowest limits) and Esc has ended it with exit code 0:
#   - no buffer of its own is attached again before the compositor has released it (the
#     program never writes into a buffer the compositor may be reading);
#   - the first commit damages the whole buffer, bars and all;
#   - every other damage lies within the page's place in the buffer, below the top bar and
#     beside the side bars, and all of them together come within 8 pixels of each edge of that
#     place, so that the changed rows are damaged where they are shown. (By frame 160 the
#     frames have changed the page to within 4 pixels of each edge; how far past frame 160 it
#     runs before Esc arrives varies, and so does how much nearer the damage comes.)
#
# Usage: run_wayland_damage_test.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK
set -euo pipefail

program=$1
images=$2
checker=$3
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

size=1280x1024
picture_on_screen "$size"
start_virtual_screen "$size" || fail "no virtual screen of $size"
weston_on_screen kiosk "$size" || fail "weston did not start"

export WAYLAND_DISPLAY=wayland-quillmere WAYLAND_DEBUG=client
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
LSAN_SUPPRESSIONS=$here/lsan_wayland_suppressions.txt DISPLAY="" start_quillmere
wait_first_frame
wait_exact_frame 160 "$left" "$top" "$picture_width" "$picture_height"
grep -q "^standin: pages drawn by the compositor" "$work/stderr" ||
  fail "the pages did not go by the compositor's scaling"
end_with_esc

# The buffers the program made, their attaches with the damage up to each commit, and their
# releases, in the order the program sent or read them.
verdict=$(awk -v page_width=640 -v page_height=480 -v slack=8 '
  function fail(text) { print text; failed = 1; exit 1 }
  /-> wl_shm_pool@[0-9]+\.create_buffer\(new id wl_buffer@/ {
    line = $0; sub(/.*new id /, "", line); split(line, field, /[(), ]+/)
    buffer = field[1]; ours[buffer] = 1; width = field[3]; height = field[4]
    left = (width - page_width) / 2; top = (height - page_height) / 2
    next
  }
  /-> wl_surface@[0-9]+\.attach\(wl_buffer@/ {
    line = $0; sub(/.*attach\(/, "", line); sub(/,.*/, "", line)
    if (!(line in ours)) next
    if (held[line]) fail(line " attached again before the compositor released it")
    held[line] = 1; attached = 1; commits++
    next
  }
  attached && /-> wl_surface@[0-9]+\.damage_buffer\(/ {
    line = $0; sub(/.*damage_buffer\(/, "", line); sub(/\).*/, "", line)
    split(line, d, /, /)
    whole = d[1] == 0 && d[2] == 0 && d[3] == width && d[4] == height
    if (commits == 1) {
      if (!whole) fail("the first commit damages " line ", not the whole " width "x" height " buffer")
      next
    }
    if (whole) next
    if (d[1] < left || d[2] < top || d[1] + d[3] > left + page_width ||
        d[2] + d[4] > top + page_height)
      fail("damage " line " lies outside the page, at " left "," top " in the buffer")
    if (!seen || d[1] < x0) x0 = d[1]
    if (!seen || d[2] < y0) y0 = d[2]
    if (!seen || d[1] + d[3] > x1) x1 = d[1] + d[3]
    if (!seen || d[2] + d[4] > y1) y1 = d[2] + d[4]
    seen = 1
    next
  }
  attached && /-> wl_surface@[0-9]+\.commit\(\)/ { attached = 0; next }
  /wl_buffer@[0-9]+\.release\(\)/ {
    line = $0; sub(/.*wl_buffer@/, "wl_buffer@", line); sub(/\.release.*/, "", line)
    held[line] = 0
  }
  END {
    if (failed) exit 1
    if (commits < 2) { print "fewer than two commits of its own buffers"; exit 1 }
    if (x0 > left + slack || y0 > top + slack || x1 < left + page_width - slack ||
        y1 < top + page_height - slack) {
      print "the damage reaches " x0 "," y0 " to " x1 "," y1 ", not the page at " left "," top \
        " to " left + page_width "," top + page_height
      exit 1
    }
    print commits " commits; no buffer attached while held; the damage within the page at " \
      left "," top " and reaching near each of its edges (" x0 "," y0 " to " x1 "," y1 ")"
  }' "$work/stderr") || fail "$verdict"
echo "PASS: $verdict"
