#!/usr/bin/env bash
# quillmere.scr, the screen saver, under Wine on a 640 x 480 virtual screen of its own, called
# as Windows calls a screen saver:
#
#   run       "/s": the screen shows exactly the frames quillmere-capture computes; a key (not
#             Esc) ends it with exit code 0; run again, a move of the pointer by 40 pixels ends
#             it with 0, and a move of 2 pixels before it does not.
#   settings  "/c", and no argument at all: a box says it has no settings; Return closes it and
#             the exit code is 0.
#   preview   "/p HWND": it ends at once with exit code 0, showing nothing.
#
# Usage: run_screen_saver_check.sh CHECK EXE_DIR WINE_PREFIX CAPTURE FRAME_MATCH
set -euo pipefail

check=$1
exe_dir=$2
prefix=$3
capture=$4
frame_match=$5
here=$(cd "$(dirname "$0")" && pwd)

source "$here/wine_prefix.sh"
source "$here/../../scripts/virtual_screen.sh"
# shellcheck source=wine_program_watch.sh
source "$here/wine_program_watch.sh"
program_name=quillmere.scr

end_wine() { [[ -n "${WINEPREFIX:-}" ]] && wineserver -k 2>/dev/null || true; }
trap 'end_wine; end_virtual_screen' EXIT

fail() {
  echo "FAIL ($check): $*" >&2
  if [[ -s "$work/stderr" ]]; then
    echo "--- Wine's standard error:" >&2
    grep -v ':fixme:' "$work/stderr" | tail -n 20 >&2
  fi
  exit 1
}

make_wine_prefix "$prefix" project || fail "no Wine prefix"
use_wine_prefix "$prefix"
end_wine
start_virtual_screen 640x480x24 || fail "no virtual screen"

mkdir "$work/run"
cp "$exe_dir/quillmere.scr" "$exe_dir/bump.pcx" "$exe_dir/BUMPMAP.PCX" "$work/run/"

# start_saver ARG...: quillmere.scr on those arguments; sets program_pid.
start_saver() {
  (cd "$work/run" && exec wine quillmere.scr "$@" >"$work/stderr" 2>&1) &
  program_pid=$!
}





# closes_on_return: the box, given the keyboard, is closed by Return within 10 s. A Return sent
# while Wine is still mapping the box reaches nobody, so it is pressed again until the program
# ends.
closes_on_return() {
  local box deadline=$((SECONDS + 10))
  box=$(xdotool search --onlyvisible --name '^Quillmere$' | head -n 1)
  [[ -n "$box" ]] && xdotool windowfocus "$box" 2>/dev/null
  while kill -0 "$program_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    xdotool key Return
    for _ in $(seq 10); do
      kill -0 "$program_pid" 2>/dev/null || return 0
      sleep 0.1
    done
  done
}


case $check in
  run)
    for way in key pointer; do
      start_saver /s
      waits_for 30 window_titled Quillmere || fail "($way) no window titled \"Quillmere\" within 30 s"
      shows_frames "$work/run" || fail "($way) the screen never showed two different frames of the effect"
      if [[ $way == key ]]; then
        xdotool key space
      else
        # A move of a few pixels from where it was is the desk's, not the user's.
        xdotool mousemove_relative 2 1
        shows_frames "$work/run" || fail "a move of 2 pixels ended it"
        xdotool mousemove_relative 40 40
      fi
      ends_with 0 5
    done
    echo "PASS: /s shows the effect's own frames; a key, and a move of the pointer, end it with 0"
    ;;
  settings)
    for arguments in /c none; do
      if [[ $arguments == none ]]; then start_saver; else start_saver "$arguments"; fi
      waits_for 30 box_says 'Quillmere has no settings' ||
        fail "($arguments) no box saying it has no settings within 30 s"
      waits_for 30 window_titled Quillmere || fail "($arguments) the box is not on the screen"
      closes_on_return || fail "($arguments) Return did not close the box within 10 s"
      ends_with 0 10
    done
    echo "PASS: /c and no argument show the box saying it has no settings; closed, exit code 0"
    ;;
  preview)
    start_saver /p 12345
    ends_with 0 30
    box_says '' && fail "/p showed a box"
    echo "PASS: /p ends at once with exit code 0"
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
