# shellcheck shell=bash
# Sourced by run_desktop_case.sh: the cases of the screen itself: its depth, a server of two screens, its size changed while the program runs, one screen made two monitors, a screen smaller than the page. A case CASE is the function case_CASE (dashes as
# underscores); each uses the helpers of desktop_helpers.sh.

case_depth() {
  depth=${case_name#depth-}
  start_virtual_screen "1280x1024x$depth" || fail "no virtual screen of depth $depth"
  start_program main
  if wait_for_frames; then
    end_with_esc
    pass "exact frames on a $depth-bit screen; Esc ends it with 0"
  fi
  # Otherwise only a clear refusal will do: a message, its box, and exit code 1.
  ((depth == 8)) || fail "no exact frames on a $depth-bit screen: $(cat "$work/verdict")"
  grep -q 'DirectDraw initialization failed with error code' "$work/main.stderr" ||
    fail "neither exact frames nor the set-up failure message on an 8-bit screen"
  grep -q 'X screen of 8 bits a pixel' "$work/main.stderr" ||
    fail "the message does not say what is wrong with the screen"
  until_true "$patience" box_window || fail "no message box on the screen within $patience s"
  xdotool key --window "$(box_window)" Return
  wait_exit "$program_pid"
  [[ "$status" == 1 ]] || fail "after the message: $(ended_with), not exit code 1"
  program_pid=""
  pass "an 8-bit screen is refused with a message and exit code 1"
}

case_two_screens() {
  start_virtual_screen 1280x1024 -screen 1 800x600x24 || fail "no virtual screen of two"
  server=$DISPLAY
  # A screen the server lacks is told.
  status=0
  DISPLAY="$server.2" timeout -k 5 "$patience" "$program" 2>"$work/lacking.stderr" </dev/null ||
    status=$?
  ((status == 1)) || fail "(DISPLAY=$server.2) exit code $status, not 1"
  grep -qF "\"$server.2\": it has no screen 2" "$work/lacking.stderr" ||
    fail "(DISPLAY=$server.2) the missing screen is not named"
  export DISPLAY="$server.1"
  # 800 x 600: the page at its own size, between black bars.
  picture=(80 60 640 480)
  start_program main
  wait_for_frames || fail "no exact frames on screen 1: $(cat "$work/verdict")"
  xwd -root -silent -display "$server.0" >"$work/screen0.xwd"
  (($("$checker" --count 000000 "$work/screen0.xwd") == 1280 * 1024)) ||
    fail "screen 0 is not all black"
  end_with_esc
  pass "DISPLAY=$server.1: exact frames on screen 1, screen 0 black; a screen it lacks is told"
}

# picture_on WIDTHxHEIGHT: sets picture to where the page lands on a screen of that size, at
# the largest whole scale that fits, centred; returns 1 where even scale 1 does not fit.
picture_on() {
  local width=${1%x*} height=${1#*x} scale
  scale=$((width / 640 < height / 480 ? width / 640 : height / 480))
  ((scale > 0)) || return 1
  picture=($(((width - 640 * scale) / 2)) $(((height - 480 * scale) / 2)) $((640 * scale))
    $((480 * scale)))
}

# resize_through DESKTOP SIZE...: with no window manager (bare) or under openbox, the program
# started on a 1280 x 1024 screen, which is then made each SIZE in turn: exact frames over the
# whole screen at each size; on one lower or narrower than the page, which is then scaled down
# (the X server's scaling cannot, so another way is taken, and the checker judges whole scales
# only), a moving picture.
resize_through() {
  local desktop=$1 size
  shift
  start_virtual_screen || fail "no virtual screen"
  [[ $desktop == openbox ]] && start_openbox
  start_program "$desktop"
  picture_on 1280x1024
  wait_for_frames || fail "($desktop) no exact frames: $(cat "$work/verdict")"
  for size in "$@"; do
    # Shrunk, Xvfb's one monitor mode no longer fits, which xrandr reports as an error once
    # the screen has its new size.
    xrandr --fb "$size" >/dev/null 2>&1 || true
    until_true "$patience" sh -c "xwininfo -root | grep -q 'geometry ${size}+0+0'" ||
      fail "($desktop) the screen did not become $size within $patience s"
    if picture_on "$size"; then
      wait_for_frames ||
        fail "($desktop) no exact frames over the whole $size screen: $(cat "$work/verdict")"
    else
      until_true "$patience" screen_changes ||
        fail "($desktop) the $size screen shows no moving picture within $patience s"
    fi
  done
  end_with_esc
  stop_virtual_screen
}

case_screen_resize() {
  for desktop in bare openbox; do
    resize_through "$desktop" 640x480 1280x1024
  done
  pass "exact frames over the whole screen at each size, with no window manager and under openbox"
}

case_screen_one_side() {
  # The screen changed in one side only, in turn its height and its width, smaller and then
  # larger again.
  for desktop in bare openbox; do
    resize_through "$desktop" 1280x800 1024x800 1024x1024 1280x1024 1280x400 1280x1024
  done
  pass "exact frames over the whole screen after each change of its height alone or width alone"
}

# One 3840 x 1080 screen made two monitors of 1920 x 1080 (`xrandr --setmonitor`), no window
# manager, the pointer on the right one, which no monitor is the primary of: the picture whole
# and exact on that monitor, the other black.
case_two_monitors() {
  start_virtual_screen 3840x1080 || fail "no virtual screen"
  xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null &&
    xrandr --setmonitor right 1920/508x1080/286+1920+0 none >/dev/null ||
    fail "xrandr made no two monitors"
  xdotool mousemove 2880 540
  # Twice the page in the middle of the right monitor; the shot's other pixels all black.
  picture=(2240 60 1280 960)
  start_program main
  wait_for_frames ||
    fail "no exact frames on the right monitor with the left one black: $(cat "$work/verdict")"
  end_with_esc
  pass "two monitors of one screen: the picture whole and exact on the pointer's, the other black"
}

# A 320 x 240 screen, smaller than the page: the program says it shows the page's middle, cut
# off, and runs on until Esc ends it with 0.
case_small_screen() {
  start_virtual_screen 320x240 || fail "no virtual screen"
  start_program main
  until_true "$patience" grep 'smaller than the 640 x 480 picture: its middle is shown' \
    "$work/main.stderr" || fail "a screen smaller than the page is not told within $patience s"
  until_true "$patience" screen_changes || fail "the picture does not move on the small screen"
  end_with_esc
  pass "$(head -n1 "$work/main.stderr")"
}
