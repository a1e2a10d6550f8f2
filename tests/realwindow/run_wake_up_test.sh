#!/usr/bin/env bash
# The program sleeps between frames: on an X screen it waits on its connection to the server
# until the next frame is due or the server sends something, so it wakes a few times a frame
# (its timer, and the server's word that a page was sent), not hundreds of times, as a wait
# that ended early would make it do however right its frames still looked. Under Xvfb at
# 1280 x 1024 it runs until the screen shows frame 150 or a later one; then Esc, and the count
# the program gives with QUILLMERE_STATS=1 is at most 5 wake-ups a frame shown, and 100 more for
# its start.
#
# Usage: run_wake_up_test.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK
set -euo pipefail

program=$1
images=$2
checker=$3
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

start_on_screen
wait_exact_frame 150 0 32 1280 960
end_with_esc

counts=$(sed -n 's/^standin: \([0-9]*\) frames shown .*, \([0-9]*\) wake-ups$/\1 \2/p' "$work/stderr")
[[ -n "$counts" ]] || fail "no count of frames and wake-ups at the end"
read -r frames wake_ups <<<"$counts"
((frames >= 150)) || fail "$frames frames shown, though the screen showed frame $frame"
((wake_ups <= 5 * frames + 100)) ||
  fail "woken $wake_ups times for $frames frames: the wait does not sleep until it should"
echo "PASS: woken $wake_ups times for $frames frames"
