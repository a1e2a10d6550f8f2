#!/usr/bin/env bash
# The program over a slow link to the X server, as a remote display gives: Xvfb without MIT-SHM
# (so every page goes over the link itself), reached through a relay of the tests' own that
# passes what the program sends at BYTES_PER_SECOND (default 2 MB/s, far less than 50 pages a
# second need). Pages then take longer than a tick each; the program must still take its events
# and signals between them. For each way named (Esc, pressed on the server itself; TERM, INT or
# QUIT, sent to the program, which starts, as a script's background job does, with INT and QUIT
# ignored) it is started, its first frame waited for, and then ended that way: it must end with
# exit code 0 within the patience.
#
# Usage: run_slow_link_test.sh QUILLMERE IMAGE_DIR SLOW_LINK WAY... (WAY: Escape, TERM, INT, QUIT)
set -euo pipefail

program=$1
images=$2
slow_link=$3
ways=("${@:4}")
rate=${BYTES_PER_SECOND:-2000000}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

link_pid=""
end_link() {
  [[ -n "$link_pid" ]] && kill "$link_pid" 2>/dev/null || true
  end_virtual_screen
}
trap end_link EXIT

start_virtual_screen 640x480 -extension MIT-SHM || fail "no virtual screen without MIT-SHM"
server=$DISPLAY
"$slow_link" "/tmp/.X11-unix/X${server#:}" "$rate" >"$work/link" 2>"$work/link.stderr" &
link_pid=$!
started "$link_pid" "the slow link did not start" "$work/link.stderr" -s "$work/link" ||
  fail "no slow link"
link_display=127.0.0.1:$(head -n1 "$work/link")
# The program starts with SIGINT and SIGQUIT ignored, as a script's background job does where no
# job control runs: so they are, whatever runs this script.
trap '' INT QUIT

for way in "${ways[@]}"; do
  DISPLAY=$link_display start_quillmere
  wait_first_frame
  grep -q "^standin: pages drawn in the window's own pixels" "$work/stderr" ||
    fail "the pages did not go in the window's own pixels, over the link"
  if [[ $way == Escape ]]; then
    DISPLAY=$server xdotool key Escape
  else
    kill -"$way" "$program_pid"
  fi
  wait_exit "$program_pid"
  [[ "$status" == 0 ]] || fail "over a slow link, after $way: $(ended_with), not exit code 0"
  program_pid=""
  echo "PASS: over a link of $rate bytes a second, $way ended the program with exit code 0:" \
    "$(grep -o '[0-9]* frames shown.*' "$work/stderr")"
done
