#!/usr/bin/env bash
# The program in a window of its own (--window) and drawing into a window another client made,
# as a screen saver's hack does (--root, --window-id, XSCREENSAVER_WINDOW): one case a run, each
# on its own virtual screen.
#
# Usage: run_window_mode_case.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK GIVEN_WINDOW CASE
#
# Cases:
#   window-openbox  under openbox on a 1600 x 1200 screen: a decorated window titled Quillmere,
#                   1280 x 960 (twice the page, the most that fits four fifths of the screen),
#                   not covering the screen, shows exact frames at twice the page's size; made
#                   700 x 500 through the window manager, exact frames at the page's size
#                   between black bars; F11 puts it over the whole screen (exact frames there)
#                   and back, and so does a double-click; minimised it pauses (the time is not counted as animated) and
#                   restored it animates; Esc ends it with 0, and so does closing the window
#                   (Alt+F4, openbox's own)
#   window-weston   on weston's desktop shell (no panel, a green background): a 640 x 480 window
#                   not covering the output shows exact frames; F11 has weston make it as large
#                   as the output (exact frames over it) and back; Esc ends it with 0
#   hack-window     drawing into a window another client made and gave it (XSCREENSAVER_WINDOW
#                   with --root, as a screen saver runs it, and --window-id), while a copy in a
#                   window of its own runs beside it: exact frames in it, no window of its own; that client keeps the keyboard (its keys, Esc too,
#                   reach it, and the program goes on); made larger and smaller by its owner,
#                   exact frames at each size; SIGTERM ends it with 0 and the window is left as
#                   it was; a window id that is no window's is told in one line, exit code 1
#   hack-root       --root with no screen saver: exact frames over the root window; SIGTERM
#                   ends it with 0
set -euo pipefail

program=$1
images=$2
checker=$3
given_window=$4
case_name=$5
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../scripts/virtual_screen.sh
source "$here/../../scripts/virtual_screen.sh"
# shellcheck source=../realwindow/waits.sh
source "$here/../realwindow/waits.sh"

# shellcheck source=desktop_helpers.sh
source "$here/desktop_helpers.sh"

# How many windows of the program's class there are.
program_window_count() { xdotool search --classname '^Quillmere$' 2>/dev/null | wc -l; }

# size_is ID WIDTHxHEIGHT: window ID is that size.
size_is() {
  [[ "$(xwininfo -id "$1" | awk '/Width:/ {w = $NF} /Height:/ {h = $NF} END {print w "x" h}')" == "$2" ]]
}

# signal_ends_with_0 SIGNAL: the program ends on it with exit code 0.
signal_ends_with_0() {
  kill -"$1" "$program_pid"
  wait_exit "$program_pid"
  [[ "$status" == 0 ]] || fail "after SIG$1: $(ended_with), not exit code 0"
  program_pid=""
}

case "$case_name" in
  window-openbox)
    start_virtual_screen 1600x1200 || fail "no virtual screen"
    start_openbox_alone
    started_us=$(now_us)
    QUILLMERE_STATS=1 start_program main "" --window
    until_true "$patience" program_window || fail "no window within $patience s"
    window=$(program_window)
    until_true "$patience" sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" ||
      fail "openbox did not frame the window within $patience s"
    xprop -id "$window" WM_NAME | grep -q '"Quillmere"' || fail "the window is not titled Quillmere"
    size_is "$window" 1280x960 || fail "the window is not 1280x960 at first"
    shoot() { xwd -id "$window" -silent >"$1"; }
    picture=(0 0 1280 960)
    wait_for_frames || fail "no exact frames in the window: $(cat "$work/verdict")"
    # Asked of the window manager, as a user's drag asks it.
    xdotool windowsize "$window" 700 500
    until_true "$patience" size_is "$window" 700x500 || fail "the window was not made 700x500"
    picture=(30 10 640 480)
    wait_for_frames || fail "no exact frames at 700x500: $(cat "$work/verdict")"
    xdotool key F11
    until_true "$patience" size_is "$window" 1600x1200 || fail "F11 did not make it full screen"
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
      fail "full screen without the window manager's full-screen state"
    picture=(160 120 1280 960)
    wait_for_frames || fail "no exact frames full screen: $(cat "$work/verdict")"
    xdotool key F11
    until_true "$patience" size_is "$window" 700x500 || fail "F11 again did not give the window back"
    picture=(30 10 640 480)
    wait_for_frames || fail "no exact frames back in the window: $(cat "$work/verdict")"
    # A double-click does the same.
    read -r -a centre <<<"$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $NF}
      /Absolute upper-left Y/ {y = $NF} END {print x + 350, y + 250}')"
    xdotool mousemove "${centre[0]}" "${centre[1]}" click --repeat 2 --delay 80 1
    until_true "$patience" size_is "$window" 1600x1200 || fail "a double-click did not make it full screen"
    picture=(160 120 1280 960)
    wait_for_frames || fail "no exact frames full screen after a double-click: $(cat "$work/verdict")"
    xdotool click --repeat 2 --delay 80 1
    until_true "$patience" size_is "$window" 700x500 || fail "a double-click again did not give the window back"
    picture=(30 10 640 480)
    wait_for_frames || fail "no exact frames back after a double-click: $(cat "$work/verdict")"
    # Another window with the focus leaves it animating (the frames above are seen only if it
    # animates); minimised it pauses.
    xdotool windowminimize "$window"
    until_true "$patience" sh -c "xwininfo -id $window | grep -q IsUnMapped" ||
      fail "the window was not minimised"
    away_from=$(now_us)
    sleep 1
    away_us=$(($(now_us) - away_from))
    xdotool windowactivate "$window"
    wait_for_frames || fail "no exact frames once restored: $(cat "$work/verdict")"
    until_true "$patience" focus_is "$window" ||
      fail "the restored window did not get the focus"
    end_with_esc
    check_animation_time $(($(now_us) - started_us)) "$away_us" minimised
    # Closed by the window manager.
    start_program closed "" --window
    until_true "$patience" program_window || fail "(closed) no window within $patience s"
    window=$(program_window)
    until_true "$patience" focus_is "$window" ||
      fail "(closed) the window did not get the focus"
    picture=(0 0 1280 960)
    wait_for_frames || fail "(closed) no exact frames: $(cat "$work/verdict")"
    xdotool key alt+F4
    wait_exit "$program_pid"
    [[ "$status" == 0 ]] || fail "closed by openbox: $(ended_with), not exit code 0"
    program_pid=""
    pass "a 1280x960 window, exact at each size and full screen; paused minimised; Esc and close give 0"
    ;;

  window-weston)
    start_virtual_screen || fail "no virtual screen"
    printf '%s\n' '[shell]' 'background-color=0xff00ff00' 'panel-position=none' >"$work/weston.ini"
    weston_on_screen desktop 1280x1024 --config="$work/weston.ini" || fail "weston did not start"
    # Where weston put the window: all that is not the background, cropped out of the output.
    shoot() {
      local bounds
      xwd -root -silent >"$work/output.xwd" &&
        read -r -a bounds <<<"$("$checker" --bounds-not 00FF00 "$work/output.xwd")" &&
        convert "$work/output.xwd" -crop "${bounds[2]}x${bounds[3]}+${bounds[0]}+${bounds[1]}" \
          +repage "ppm:$1"
    }
    window_seen_at() {
      [[ "$("$checker" --bounds-not 00FF00 "$work/output.xwd" | cut -d' ' -f3-)" == "$1" ]]
    }
    shows_window() { xwd -root -silent >"$work/output.xwd" && window_seen_at "$1"; }
    # Weston draws its pointer on the output: kept in a corner, out of the way of the window
    # (weston puts it at random, seldom reaching that far) and of the picture.
    xdotool mousemove 1279 1023
    DISPLAY="" WAYLAND_DISPLAY=wayland-quillmere start_program main "" --window
    until_true "$patience" shows_window "640 480" ||
      fail "no 640x480 window on weston's output within $patience s"
    picture=(0 0 640 480)
    wait_for_frames || fail "no exact frames in the window: $(cat "$work/verdict")"
    xdotool key F11
    until_true "$patience" shows_window "1280 1024" || fail "F11 did not make it fill the output"
    picture=(0 32 1280 960)
    wait_for_frames || fail "no exact frames over the output: $(cat "$work/verdict")"
    xdotool key F11
    until_true "$patience" shows_window "640 480" || fail "F11 again did not give the window back"
    picture=(0 0 640 480)
    wait_for_frames || fail "no exact frames back in the window: $(cat "$work/verdict")"
    end_with_esc
    pass "a 640x480 window on weston's desktop, exact in it and over the whole output; Esc gives 0"
    ;;

  hack-window)
    start_virtual_screen || fail "no virtual screen"
    "$given_window" 800x600 >"$work/given.out" 2>"$work/given.stderr" &
    extra_pids+=($!)
    until_true "$patience" grep -q '^0x' "$work/given.out" || fail "the window to draw into did not map"
    given=$(head -n1 "$work/given.out")
    # A copy in a window of its own runs already, beside the given window: a hack draws all the
    # same, rather than bringing that copy to the front.
    start_program own "" --window
    extra_pids+=("$program_pid")
    until_true "$patience" program_window || fail "the copy in a window of its own did not map"
    xdotool windowmove "$(program_window)" 1000 980
    # The keyboard back with the client that made the given window, as a screen saver holds it.
    xdotool windowfocus "$given"
    until_true "$patience" focus_is "$given" ||
      fail "the given window did not get the focus back"
    shoot() { xwd -id "$given" -silent >"$1"; }
    picture=(80 60 640 480)
    for way in screen-saver window-id; do
      if [[ $way == screen-saver ]]; then
        XSCREENSAVER_WINDOW=$given start_program "$way" "" --root
      else
        start_program "$way" "" --window-id "$given"
      fi
      wait_for_frames || fail "($way) no exact frames in the given window: $(cat "$work/verdict")"
      (($(program_window_count) == 1)) || fail "($way) a window of its own"
      # Its keys reach the client that has the keyboard; the program takes none of them.
      : >"$work/given.out"
      xdotool key x Escape
      until_true "$patience" grep -q 'key Escape' "$work/given.out" ||
        fail "($way) the other client's keys did not reach it: keyboard grabbed?"
      wait_for_frames || fail "($way) no exact frames after the keys: $(cat "$work/verdict")"
      # Its owner makes it larger: the picture follows, at twice the page.
      xdotool windowsize "$given" 1280 960
      picture=(0 0 1280 960)
      wait_for_frames || fail "($way) no exact frames at 1280x960: $(cat "$work/verdict")"
      xdotool windowsize "$given" 800 600
      picture=(80 60 640 480)
      wait_for_frames || fail "($way) no exact frames back at 800x600: $(cat "$work/verdict")"
      signal_ends_with_0 TERM
      xwininfo -id "$given" | grep -q IsViewable || fail "($way) the given window did not stay"
    done
    # A window that is not there: told in one line before the message, exit code 1, and no box
    # for nobody to answer.
    status=0
    timeout -k 5 "$patience" "$program" --window-id 0x1fffffff 2>"$work/missing.stderr" </dev/null ||
      status=$?
    ((status == 1)) || fail "a missing window: exit code $status, not 1"
    grep -qF "there is no X window 0x1fffffff to draw into" "$work/missing.stderr" ||
      fail "the missing window is not named"
    pass "exact frames in the given window; the keys stay the other client's; SIGTERM gives 0; a missing window is told"
    ;;

  hack-root)
    start_virtual_screen || fail "no virtual screen"
    picture=(0 32 1280 960)
    unset XSCREENSAVER_WINDOW
    start_program main "" --root
    wait_for_frames || fail "no exact frames on the root window: $(cat "$work/verdict")"
    [[ -z "$(program_window)" ]] || fail "a window of its own"
    signal_ends_with_0 TERM
    pass "exact frames on the root window; SIGTERM gives 0"
    ;;

  *)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
