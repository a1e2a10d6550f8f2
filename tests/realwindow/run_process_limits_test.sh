#!/usr/bin/env bash
# Limits of the program's own that leave it unable to open a display that is there: each failed
# start says the real cause in one line, with the display's name or the window's, beside the
# failed set-up, and ends with exit code 1. Under Xvfb:
#   ulimit -n 5: no descriptor left to connect with: "too many open files";
#   ulimit -v from 48 MB down in steps of 1 MB: each run either shows its first frame (then
#   SIGTERM ends it) or fails for want of memory, in our words ("not enough memory") or, where
#   the limit is too low for the program to load at all, the dynamic loader's, or where the pages
#   cannot be had, the display's own code for it (8007000E, out of memory); never for a
#   reason it does not have (the server refusing it, SDL's "x11 not available", Xlib's fatal IO
#   error alone). How low a limit one machine's libraries fit in is not judged.
#
# Usage: run_process_limits_test.sh QUILLMERE IMAGE_DIR
set -euo pipefail

program=$1
images=$2
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

start_virtual_screen 640x480 || fail "no virtual screen"

# Its first frame shown, its set-up failure said (a box may then wait for the user), or ended.
frame_failure_or_end() {
  grep -q "first frame shown\|DirectDraw initialization failed" "$work/stderr" ||
    ! kill -0 "$program_pid" 2>/dev/null
}

# run_limited LIMIT_ARGS: runs the program under `ulimit LIMIT_ARGS`; sets `status`, and `shown`
# to whether it showed its first frame. SIGTERM ends it if it runs on (a frame, or the set-up
# failure's box).
run_limited() {
  : >"$work/stderr"
  start_limited "$@"
  until_true "$patience" frame_failure_or_end ||
    fail "under ulimit $*: neither a frame nor a failure said"
  shown=false
  grep -q "first frame shown" "$work/stderr" && shown=true
  kill -TERM "$program_pid" 2>/dev/null || true
  wait_exit "$program_pid"
  [[ "$status" != running ]] || fail "under ulimit $*: $(ended_with)"
  program_pid=""
}

start_limited() {
  mkdir -p "$work/run"
  ln -sf "$images/bump.pcx" "$images/BUMPMAP.PCX" "$work/run/"
  (
    cd "$work/run"
    exec 2>"$work/stderr"
    # It starts with standard input, output and error alone, whatever runs this script.
    for fd in /proc/"$BASHPID"/fd/*; do
      fd=${fd##*/}
      if ((fd > 2)); then eval "exec $fd>&-"; fi
    done
    ulimit "$@"
    QUILLMERE_STATS=1 exec "$program"
  ) &
  program_pid=$!
}

# says_only TEXT WHAT: the run failed with exit code 1, saying TEXT in the line naming the
# display, and the set-up failure (ended by SIGTERM while its box is up, it ends with 1 too).
says_only() {
  ((status == 1)) || fail "$2: exit code $status, not 1"
  grep -q "^standin: cannot \(open the X display \"$DISPLAY\"\|draw on the full-screen window\).*: $1" \
    "$work/stderr" || fail "$2: no line naming the display or the window, and \"$1\""
  (($(grep -c "^standin: cannot" "$work/stderr") == 1)) || fail "$2: not one line of why"
  grep -q "DirectDraw initialization failed" "$work/stderr" || fail "$2: no set-up failure said"
}

run_limited -n 5
says_only "too many open files" "ulimit -n 5"
echo "PASS: ulimit -n 5: $(head -n1 "$work/stderr")"

for ((limit = 48; limit >= 16; limit -= 1)); do
  run_limited -v $((limit * 1024))
  if $shown; then
    ((status == 0)) || fail "ulimit -v ${limit} MB: exit code $status after SIGTERM"
    echo "PASS: ulimit -v ${limit} MB: it ran"
  elif grep -q "error while loading shared libraries" "$work/stderr" ||
    grep -q "DirectDraw initialization failed with error code 8007000E" "$work/stderr"; then
    # The loader's words, or the display's own code for memory it could not have.
    ((status != 0)) || fail "ulimit -v ${limit} MB: exit code 0"
    echo "PASS: ulimit -v ${limit} MB: $(grep -m1 "error while\|DirectDraw" "$work/stderr")"
  else
    says_only "not enough memory" "ulimit -v ${limit} MB"
    echo "PASS: ulimit -v ${limit} MB: $(head -n1 "$work/stderr")"
  fi
done
