#!/usr/bin/env bash
# One check of the real quillmere.exe under Wine, on a virtual screen of its own, with the Wine
# prefix made once under the build folder.
#
#   picture        640 x 480 screen, the program's own images: the screen shows exactly the
#                  frames quillmere-capture computes, moving on; the window is titled
#                  "Quillmere"; Esc ends it with exit code 0 within 2 s.
#   whole-ramp     the same with images whose frames use all 256 entries, 0 and 255 included.
#   lost-and-back  the same, after another program has taken the front and quillmere.exe has
#                  been brought back: the pages lost meanwhile come back and the frames go on.
#   setup-failure  a 1280 x 1024 screen, whose mode Wine cannot change: a box captioned
#                  "DirectX ERROR" says "DirectDraw initialization failed with error code
#                  XXXXXXXX"; once it is closed the exit code is 1.
#   missing-image  no BUMPMAP.PCX: a box names the file; once it is closed the exit code is 1.
#   cut-image      BUMPMAP.PCX cut short: the same.
# Each box must be seen on the screen, not hidden under the display.
#
# Usage: run_wine_check.sh CHECK EXE_DIR WINE_PREFIX CAPTURE FRAME_MATCH WHOLE_RAMP_IMAGES
set -euo pipefail

check=$1
exe_dir=$2
prefix=$3
capture=$4
frame_match=$5
whole_ramp_images=$6
here=$(cd "$(dirname "$0")" && pwd)

source "$here/wine_prefix.sh"
source "$here/../../scripts/virtual_screen.sh"

# Wine's own processes outlive the program; they go before the screen they were started on.
end_wine() {
  [[ -n "${WINEPREFIX:-}" ]] && wineserver -k 2>/dev/null || true
}
trap 'end_wine; end_virtual_screen' EXIT

fail() {
  echo "FAIL: $*" >&2
  if [[ -s "$work/stderr" ]]; then
    echo "--- Wine's standard error (the message box trace among it):" >&2
    grep -v ':fixme:' "$work/stderr" | tail -n 20 >&2
  fi
  exit 1
}

make_wine_prefix "$prefix" || fail "no Wine prefix"
use_wine_prefix "$prefix"
end_wine

screen=640x480x24
[[ "$check" == setup-failure ]] && screen=1280x1024x24
start_virtual_screen "$screen" || fail "no virtual screen"

mkdir "$work/run"
cp "$exe_dir/quillmere.exe" "$work/run/"
case $check in
  whole-ramp) "$whole_ramp_images" "$work/run" ;;
  missing-image) cp "$exe_dir/bump.pcx" "$work/run/" ;;
  cut-image)
    cp "$exe_dir/bump.pcx" "$work/run/"
    head -c 1000 "$exe_dir/BUMPMAP.PCX" >"$work/run/BUMPMAP.PCX"
    ;;
  *) cp "$exe_dir/bump.pcx" "$exe_dir/BUMPMAP.PCX" "$work/run/" ;;
esac
(cd "$work/run" && exec wine quillmere.exe >"$work/stderr" 2>&1) &
program_pid=$!

# waits_for SECONDS COMMAND...: true once the command succeeds, false if it never does in time.
waits_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.2
  done
}
# Exactly, case and all (xdotool's search ignores case).
window_titled() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\": ("; }
box_says() { grep -q "trace:msgbox:MSGBOX_OnInit L\"$1" "$work/stderr"; }

# ends_with STATUS SECONDS: the program ends within SECONDS with exit code STATUS.
ends_with() {
  local expected=$1 seconds=$2
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "quillmere.exe still runs $seconds s later"
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  ((status == expected)) || fail "exit code $status, not $expected"
}

# Two shots a little apart, until both are frames of the effect or 30 s have gone; the last
# verdict is the one reported.
shows_frames() {
  local images=$1 match_options=$2
  local deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    kill -0 "$program_pid" 2>/dev/null || fail "quillmere.exe ended before it animated"
    if shoot "$work/first.rgb" && sleep 0.3 && shoot "$work/second.rgb"; then
      # The matcher stops reading once it has found both shots.
      set +o pipefail
      "$capture" -n 3000 -C "$images" --raw - 2>/dev/null |
        "$frame_match" $match_options "$work/first.rgb" "$work/second.rgb" >"$work/verdict" 2>&1
      local status=${PIPESTATUS[1]}
      set -o pipefail
      ((status == 0)) && { cat "$work/verdict"; return 0; }
    fi
    sleep 0.5
  done
  cat "$work/verdict" >&2
  return 1
}
shoot() { xwd -root -silent | convert xwd:- "rgb:$1"; }
# At least 1% of the screen is not black: a box hidden under the display would leave it black.
screen_not_black() {
  local share
  share=$(xwd -root -silent | convert xwd:- -fill white +opaque black -format '%[fx:mean]' info:) ||
    return 1
  awk -v share="$share" 'BEGIN { exit !(share > 0.01) }'
}

# The box is to be seen on the screen and holds the program until Return closes it; then the
# program ends within 5 s with exit code 1.
box_seen_and_closed() {
  waits_for 5 screen_not_black || fail "the box is not to be seen: the screen is black"
  kill -0 "$program_pid" 2>/dev/null || fail "quillmere.exe ended with the box still open"
  xdotool key Return
  ends_with 1 5
}

# The program's window covers the whole 640 x 480 screen.
window_in_front() { xwininfo -root -tree 2>/dev/null | grep -qE '"Quillmere": \(.*\)  640x480\+0\+0'; }
window_minimised() {
  xwininfo -root -tree 2>/dev/null | grep '"Quillmere": (' | grep -qvE '640x480\+0\+0'
}

case $check in
  picture | whole-ramp | lost-and-back)
    waits_for 30 window_titled Quillmere || fail "no window titled \"Quillmere\" within 30 s"
    options=""
    [[ "$check" == whole-ramp ]] && options=--whole-ramp
    shows_frames "$work/run" "$options" ||
      fail "the screen never showed two different frames of the effect, exact to the pixel"
    if [[ "$check" == lost-and-back ]]; then
      (cd "$work/run" && exec wine notepad >/dev/null 2>&1) &
      waits_for 30 window_minimised || fail "quillmere.exe kept the front when notepad started"
      sleep 0.5
      wine "$exe_dir/../test-tools/bring_to_front.exe" Quillmere ||
        fail "quillmere.exe could not be brought back to the front"
      waits_for 10 window_in_front || fail "quillmere.exe did not cover the screen again"
      shows_frames "$work/run" "" ||
        fail "once back in front, the screen never showed the effect's frames again"
    fi
    xdotool key Escape
    ends_with 0 2
    again=""
    [[ "$check" == lost-and-back ]] && again=", and again once brought back to the front"
    echo "PASS: titled \"Quillmere\", the effect's own frames${options:+ through the whole ramp}," \
      "moving on${again}; Esc ends it with exit code 0"
    ;;
  setup-failure)
    waits_for 30 window_titled "DirectX ERROR" ||
      fail "no box captioned \"DirectX ERROR\" within 30 s"
    waits_for 5 box_says 'DirectDraw initialization failed with error code [0-9A-F]\{8\}\\n"' ||
      fail "the box does not say \"DirectDraw initialization failed with error code XXXXXXXX\""
    box_seen_and_closed
    echo "PASS: $(grep -o 'DirectDraw initialization failed[^"]*' "$work/stderr") in a box" \
      "captioned \"DirectX ERROR\"; exit code 1 once it is closed"
    ;;
  missing-image | cut-image)
    waits_for 30 box_says 'Cannot read BUMPMAP.PCX' || fail "no box naming BUMPMAP.PCX within 30 s"
    box_seen_and_closed
    echo "PASS: $(grep -o 'Cannot read BUMPMAP.PCX[^"]*' "$work/stderr") in a box;" \
      "exit code 1 once it is closed"
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
