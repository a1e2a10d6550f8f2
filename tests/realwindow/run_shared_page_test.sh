#!/usr/bin/env bash
# The program never draws into the memory it shares with the X server before the server has read
# what was sent from it last. Under Xvfb at 1280 x 1024, once the screen shows exact frames, the
# server is stopped for 3 s: the shared page is drawn once more at most, each row of it once
# (the server had read the page before), the program then waiting for the server. Once the
# server goes on, the screen shows exact frames again, later ones, and Esc ends the program with
# exit code 0.
#
# Usage: run_shared_page_test.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK SHARED_PICTURE_WATCH
set -euo pipefail

program=$1
images=$2
checker=$3
watch=$4
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

start_on_screen
grep -q "^standin: pages drawn by the X server" "$work/stderr" ||
  fail "the pages do not go through the X server's scaling, whose memory this test watches"
wait_exact_frame 1 0 32 1280 960
before=$frame

"$watch" "$program_pid" "$xvfb_pid" 3 >"$work/watch" 2>&1 ||
  fail "$(cat "$work/watch"): the program drew into the page the server was still to read"
cat "$work/watch"

wait_exact_frame $((before + 1)) 0 32 1280 960
end_with_esc
echo "PASS: frame $before, the server stopped, then frame $frame exactly; Esc ends it with 0"
