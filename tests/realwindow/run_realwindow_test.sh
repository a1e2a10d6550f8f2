#!/usr/bin/env bash
# The program in a real window: under Xvfb at 1280 x 1024, started in a folder with the images,
# it fills the screen with a 2x picture (1280 x 960, black bars above and below) of lighting
# ramp colours that moves; Esc ends it with exit code 0 within two seconds.
#
# Usage: run_realwindow_test.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK
set -euo pipefail

program=$1
images=$2
checker=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/virtual_screen.sh"

fail() {
  echo "FAIL: $*" >&2
  if [[ -s "$work/stderr" ]]; then
    echo "--- quillmere's standard error:" >&2
    cat "$work/stderr" >&2
  fi
  exit 1
}

start_virtual_screen || fail "no virtual screen"

# Under LeakSanitizer, the block D-Bus keeps for SDL until the process ends is not the program's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan_suppressions.txt"

mkdir "$work/run"
ln -s "$images/bump.pcx" "$images/BUMPMAP.PCX" "$work/run/"
(cd "$work/run" && exec "$program" 2>"$work/stderr") &
program_pid=$!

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

xdotool key Escape
for _ in $(seq 20); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "quillmere still runs two seconds after Esc"
status=0
wait "$program_pid" || status=$?
program_pid=""
((status == 0)) || fail "exit code after Esc is $status, not 0"
echo "PASS: picture fills the screen in ramp colours, moves, and Esc ends it with exit code 0"
