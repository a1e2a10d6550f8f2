#!/usr/bin/env bash
# One check of the real quillmere.exe under Wine, on a virtual screen of its own, with the Wine
# prefix made once under the build folder.
#
#   picture        640 x 480 screen, the program's own images: the screen shows exactly the
#                  frames quillmere-capture computes, moving on; the window is titled
#                  "Quillmere"; Esc ends it with exit code 0 within 2 s.
#   whole-ramp     the same with images whose frames use all 256 entries, 0 and 255 included.
#   large-image    the same with a BUMPMAP.PCX of 3 GiB (the program's image, a sparse gap of
#                  zeros, the palette at the end), which quillmere-capture reads here on Linux.
#   lost-and-back  the same, after another program has taken the front and quillmere.exe has
#                  been brought back: the pages lost meanwhile come back and the frames go on.
#   setup-failure  a 1280 x 1024 screen, whose mode Wine cannot change: a box captioned
#                  "DirectX ERROR" says "DirectDraw initialization failed with error code
#                  XXXXXXXX"; once it is closed the exit code is 1.
#   missing-image  no BUMPMAP.PCX: a box names the file; once it is closed the exit code is 1.
#   cut-image      BUMPMAP.PCX cut short: the same.
#   another-folder the exe and its images in a folder of their own, started from an empty one:
#                  the frames of the images beside the exe; Esc ends it with 0.
#   users-pair     the same, started from a folder with a pair of its own (images whose frames
#                  use the whole ramp): that pair's frames.
#   long-folder    the exe and its images in a folder of more than 260 characters, started
#                  there (which Wine cannot make the current folder): the frames of the images
#                  beside the exe.
#   cyrillic-folder, cjk-folder
#                  the exe and bump.pcx alone in a folder named in Cyrillic, started there, or
#                  in Chinese, started from an empty folder: the box names BUMPMAP.PCX and, in
#                  the text Wine's trace says it was given, each folder as it is named.
#   two-copies     a second start while the first runs (in the project's prefix, behind another
#                  program): the second ends with 0, and the first is in front again, its frames
#                  moving on, and Esc ends it with 0.
# Each box must be readable on the screen: its text, pixel for pixel, as a box of the test's own
# with the same caption and text shows it beside it.
#
# PREFIX_KIND is `project` (the project's own prefix, the default) or `default` (Wine's as it
# comes); WINDOW_MANAGER is `none` (the default) or `openbox`.
#
# Usage: run_wine_check.sh CHECK EXE_DIR WINE_PREFIX CAPTURE FRAME_MATCH WHOLE_RAMP_IMAGES
#                          [PREFIX_KIND [WINDOW_MANAGER]]
set -euo pipefail

check=$1
exe_dir=$2
prefix=$3
capture=$4
frame_match=$5
whole_ramp_images=$6
prefix_kind=${7:-project}
window_manager=${8:-none}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/wine_prefix.sh"
source "$here/../../scripts/virtual_screen.sh"
# shellcheck source=wine_program_watch.sh
source "$here/wine_program_watch.sh"

# Wine's own processes outlive the program; they go before the screen they were started on.
openbox_pid=""
twin_pid=""
end_wine() {
  [[ -n "$twin_pid" ]] && kill "$twin_pid" 2>/dev/null || true
  [[ -n "${WINEPREFIX:-}" ]] && wineserver -k 2>/dev/null || true
  [[ -n "$openbox_pid" ]] && kill "$openbox_pid" 2>/dev/null || true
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

make_wine_prefix "$prefix" "$prefix_kind" || fail "no Wine prefix"
use_wine_prefix "$prefix"
end_wine

screen=640x480x24
[[ "$check" == setup-failure ]] && screen=1280x1024x24
start_virtual_screen "$screen" || fail "no virtual screen"
if [[ "$window_manager" == openbox ]]; then
  XDG_CACHE_HOME="$work/cache" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  # It manages the windows mapped once it has set the work area.
  for _ in $(seq 100); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q = && break
    sleep 0.2
  done
  xprop -root _NET_WORKAREA 2>/dev/null | grep -q = || fail "openbox did not start"
fi

mkdir "$work/run"
cp "$exe_dir/quillmere.exe" "$work/run/"
case $check in
  whole-ramp) "$whole_ramp_images" "$work/run" ;;
  missing-image) cp "$exe_dir/bump.pcx" "$work/run/" ;;
  cut-image)
    cp "$exe_dir/bump.pcx" "$work/run/"
    head -c 1000 "$exe_dir/BUMPMAP.PCX" >"$work/run/BUMPMAP.PCX"
    ;;
  large-image)
    # Sizes past 2 GiB do not fit the C library's long on 64-bit Windows.
    cp "$exe_dir/bump.pcx" "$work/run/"
    light="$work/run/BUMPMAP.PCX"
    head -c -768 "$exe_dir/BUMPMAP.PCX" >"$light"
    truncate -s $((3 * 1024 * 1024 * 1024 - 768)) "$light"
    tail -c 768 "$exe_dir/BUMPMAP.PCX" >>"$light"
    ;;
  *) cp "$exe_dir/bump.pcx" "$exe_dir/BUMPMAP.PCX" "$work/run/" ;;
esac
# The exe's own folder and the folder it is started in: $work/run for both, but where a check says
# otherwise.
home="$work/run"
start_in="$work/run"
case $check in
  another-folder | users-pair | cjk-folder) ;;&
  another-folder | users-pair) home="$work/Games/Quillmere" ;;
  cjk-folder) home="$work/写真" ;;
  cyrillic-folder) home="$work/Документы" start_in=$home ;;
  long-folder)
    home="$work/$(printf 'folder-%.0s' {1..16})/$(printf 'Quillmere-%.0s' {1..12})/$(printf 'images-%.0s' {1..14})"
    start_in=$home
    ;;
esac
if [[ "$home" != "$work/run" ]]; then
  mkdir -p "$home"
  mv "$work/run/quillmere.exe" "$work/run/bump.pcx" "$home/"
  case $check in
    cyrillic-folder | cjk-folder) rm -f "$work/run/BUMPMAP.PCX" ;;
    *) mv "$work/run/BUMPMAP.PCX" "$home/" ;;
  esac
fi
[[ "$check" == users-pair ]] && "$whole_ramp_images" "$work/run"
(cd "$start_in" && exec wine "$home/quillmere.exe" >"$work/stderr" 2>&1) &
program_pid=$!



# box_like_twin CAPTION: the program's box and a twin of it, a box of the test's own with the same
# caption and text that the same Wine draws with the same fonts, both on the screen at once
# (box_twin.exe moves its own clear of the program's): one screenshot shows the program's text
# exactly as the twin's, and not one colour throughout. So a box that is covered, black, blank
# or drawn with no text fails, whatever fonts the machine has.
box_like_twin() {
  local caption=$1
  rm -f "$work/twin.report"
  (cd "$work" && exec wine "$exe_dir/../test-tools/box_twin.exe" "$caption|twin.report" \
    >"$work/twin.stderr" 2>&1) &
  twin_pid=$!
  local deadline=$((SECONDS + 20))
  until [[ -s "$work/twin.report" ]]; do
    kill -0 "$twin_pid" 2>/dev/null ||
      fail "the twin box could not be shown ($(wait "$twin_pid"; echo "exit code $?"))"
    ((SECONDS < deadline)) || fail "the twin box was not shown within 20 s"
    sleep 0.2
  done
  # The twin was given the very text the program's box was.
  [[ "$(box_text "$work/twin.stderr")" == "$(box_text "$work/stderr")" ]] ||
    fail "the twin box was given \"$(box_text "$work/twin.stderr")\", not the program's text"
  local -a program twin
  read -ra program <<<"$(sed -n 's/^program //p' "$work/twin.report")"
  read -ra twin <<<"$(sed -n 's/^twin //p' "$work/twin.report")"
  ((program[2] == twin[2] && program[3] == twin[3] && program[2] > 0 && program[3] > 0)) ||
    fail "the boxes' texts are laid out ${program[2]}x${program[3]} and ${twin[2]}x${twin[3]}"
  local crop="${program[2]}x${program[3]}"
  waits_for 10 texts_alike "$crop+${program[0]}+${program[1]}" "$crop+${twin[0]}+${twin[1]}" ||
    fail "the program's box does not show its text as the twin's does: $(cat "$work/box-verdict")"
  rm "$work/twin.report"
  waits_for 10 twin_ended || fail "the twin box did not close within 10 s"
  twin_pid=""
}
has_focus() { [[ "$(xdotool getwindowfocus)" == "$1" ]]; }
twin_ended() { ! kill -0 "$twin_pid" 2>/dev/null; }

# texts_alike PROGRAM_AREA TWIN_AREA: one shot of the screen shows the same pixels in both areas
# (GEOMETRY as ImageMagick takes it), more than one colour among them.
texts_alike() {
  xwd -root -silent | convert xwd:- "$work/box.png" || return 1
  convert "$work/box.png" -crop "$1" +repage "rgb:$work/program-text.rgb" &&
    convert "$work/box.png" -crop "$2" +repage "rgb:$work/twin-text.rgb" || return 1
  local colours
  colours=$(convert "$work/box.png" -crop "$2" +repage -format '%k' info:) || return 1
  if ((colours < 2)); then
    echo "the twin's text is one colour throughout" >"$work/box-verdict"
    return 1
  fi
  cmp -s "$work/program-text.rgb" "$work/twin-text.rgb" && return 0
  echo "$(cmp -l "$work/program-text.rgb" "$work/twin-text.rgb" | wc -l) of" \
    "$(stat -c %s "$work/twin-text.rgb") bytes differ" >"$work/box-verdict"
  return 1
}

# box_seen_and_closed CAPTION: the box is drawn as its twin is within 10 s and holds the program
# until Return closes it; then the program ends within 5 s with exit code 1.
box_seen_and_closed() {
  box_like_twin "$1"
  kill -0 "$program_pid" 2>/dev/null || fail "quillmere.exe ended with the box still open"
  local box
  box=$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)
  [[ -n "$box" ]] || fail "the program's box is no longer on the screen"
  # The keyboard given back to it, which the twin's box took (with no window manager, it goes
  # back to the root as the twin's closes).
  xdotool windowfocus "$box"
  waits_for 10 has_focus "$box" || fail "the program's box did not get the keyboard back"
  xdotool key Return
  ends_with 1 5
}

# box_text [STDERR]: the text a box was given, from Wine's trace in STDERR (the program's
# unless named).
box_text() {
  sed -n 's/.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "${1:-$work/stderr}" | head -n 1
}

# The text the box was given, from Wine's trace, which writes a backslash as \\ and each
# character past ASCII as \ and four hexadecimal digits; in UTF-8.
box_text_as_given() {
  sed -n 's/.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$work/stderr" | head -n 1 |
    perl -CS -pe 's/\\([0-9a-f]{4})|\\(.)/defined $1 ? chr(hex $1) : $2/ge'
}
# The Windows name of a folder, as Wine's drive Z: (the whole Linux tree) names it.
windows_path() { echo "Z:${1//\//\\}"; }

# The program's window covers the whole 640 x 480 screen.
window_in_front() {
  xwininfo -root -tree 2>/dev/null | grep -E '"Quillmere": \(.*\)  640x480\+0\+0' >/dev/null
}
window_minimised() {
  xwininfo -root -tree 2>/dev/null | grep '"Quillmere": (' | grep -vE '640x480\+0\+0' >/dev/null
}

case $check in
  picture | whole-ramp | large-image | lost-and-back)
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
    box_seen_and_closed "DirectX ERROR"
    echo "PASS: $(grep -o 'DirectDraw initialization failed[^"]*' "$work/stderr") in a box" \
      "captioned \"DirectX ERROR\", readable on the screen; exit code 1 once it is closed"
    ;;
  another-folder | users-pair | long-folder)
    waits_for 30 window_titled Quillmere || fail "no window titled \"Quillmere\" within 30 s"
    images=$home options=""
    [[ "$check" == users-pair ]] && images="$work/run" options=--whole-ramp
    shows_frames "$images" "$options" ||
      fail "the screen never showed two different frames of the images in $images"
    xdotool key Escape
    ends_with 0 10
    echo "PASS: started in $start_in (${#start_in} characters), the frames of the images in" \
      "$images; Esc ends it with exit code 0"
    ;;
  two-copies)
    waits_for 30 window_titled Quillmere || fail "no window titled \"Quillmere\" within 30 s"
    shows_frames "$work/run" "" || fail "the first copy never showed the effect's frames"
    # Behind another program where Wine minimises it (in Wine's own prefix, with no window
    # manager, it stays where it is).
    if [[ "$prefix_kind" == project ]]; then
      (cd "$work/run" && exec wine notepad >/dev/null 2>&1) &
      waits_for 30 window_minimised || fail "the first copy kept the front when notepad started"
    fi
    (cd "$start_in" && exec wine "$home/quillmere.exe" >"$work/second.stderr" 2>&1) &
    second_pid=$!
    for _ in $(seq 300); do
      kill -0 "$second_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$second_pid" 2>/dev/null && fail "the second copy still runs 30 s after its start"
    second_status=0
    wait "$second_pid" || second_status=$?
    ((second_status == 0)) || fail "the second copy ended with exit code $second_status, not 0"
    waits_for 10 window_in_front || fail "the first copy did not cover the screen again"
    (($(xwininfo -root -tree | grep -c '"Quillmere": (') == 1)) ||
      fail "more than one window titled \"Quillmere\""
    shows_frames "$work/run" "" || fail "once back in front, the first copy showed no frames"
    xdotool key Escape
    ends_with 0 10
    echo "PASS: the second copy ends with exit code 0 and brings the first back to the front," \
      "whose frames move on; Esc ends it with exit code 0"
    ;;
  cyrillic-folder | cjk-folder)
    waits_for 30 box_says 'Cannot read BUMPMAP.PCX' || fail "no box naming BUMPMAP.PCX within 30 s"
    looked="Looked in $(windows_path "$start_in")"
    [[ "$start_in" != "$home" ]] && looked+=", then in $(windows_path "$home")"
    wanted="Cannot read BUMPMAP.PCX: the file is missing or cannot be opened. $looked."
    given=$(box_text_as_given)
    [[ "$given" == "$wanted" ]] || fail "the box was given \"$given\", not \"$wanted\""
    box_seen_and_closed Quillmere
    echo "PASS: \"$given\" in a box, readable on the screen; exit code 1 once it is closed"
    ;;
  missing-image | cut-image)
    waits_for 30 box_says 'Cannot read BUMPMAP.PCX' || fail "no box naming BUMPMAP.PCX within 30 s"
    box_seen_and_closed Quillmere
    echo "PASS: $(grep -o 'Cannot read BUMPMAP.PCX[^"]*' "$work/stderr") in a box, readable" \
      "on the screen; exit code 1 once it is closed"
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
