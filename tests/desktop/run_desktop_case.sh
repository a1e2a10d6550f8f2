#!/usr/bin/env bash
# The program on the desktops people run: one case a run, each on its own virtual screen.
#
# Usage: run_desktop_case.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK CASE
#
# Each case compares the whole screen, pixel for pixel, with the effect's frames wherever it
# looks for the picture. Cases:
#   depth-N          a screen of N bits a pixel shows exact frames and Esc ends the program with
#                    0; on an 8-bit screen a message and exit code 1 also pass
#   openbox-switch   under openbox, Alt+Tab or activating an xterm shows the xterm; switching
#                    back brings exact frames back; the time away is not counted as animated
#   icewm            under icewm the picture fills the screen, its taskbar not over it
#   i3               under i3, focusing an xterm (i3-msg, or activating it as a task bar would)
#                    shows the xterm and gives it the keys; focusing the program again brings
#                    exact frames over the whole screen back
#   sway             sway's headless backend, run as an ordinary user (as `nobody` when the tests
#                    run as root, which sway refuses): exact frames over its whole output; sway
#                    closing the window ends the program with 0
#   wayland          through weston (nested in the virtual screen, kiosk shell), found by
#                    WAYLAND_DISPLAY alone, asked for by SDL_VIDEODRIVER, and named after an X
#                    display nobody serves: exact frames, nothing on standard error, Esc ends it
#                    with 0
#   weston-desktop   weston's desktop shell: exact frames over its whole output, panel and all;
#                    super+Tab shows the window switched to, super+Tab again exact frames
#   xwayland         through weston's Xwayland, kiosk and desktop shells, both displays named as
#                    on a Wayland desktop: the program draws on X11 with the server's scaling,
#                    exact frames over weston's whole output, Esc ends it with 0
#   wayland-headless weston's headless backend (no seat): a message naming the display and
#                    exit code 1, no crash
#   two-screens      a server of two screens: DISPLAY=:N.1 shows exact frames on screen 1 and
#                    leaves screen 0 black; :N.2, a screen it lacks, is told in one line
#   screen-resize    the screen made smaller and larger again with `xrandr --fb` while the
#                    program runs, with no window manager and under openbox: exact frames over
#                    the whole screen at each size
#   screen-one-side  the screen's height alone changed, then its width alone, smaller and larger
#                    again, with no window manager and under openbox: exact frames at each size;
#                    lower than the page, a moving picture
#   no-full-screen-state  under a window manager that lists no full-screen state (openbox, the
#                    state struck from its list): always on top, no full-screen state asked
#                    for; an xterm activated is seen; back, always on top again
#   display-gone     weston (kiosk and desktop shells) or the X server killed while the program
#                    runs: it ends within a second with exit code 1 and one line naming the
#                    display
#   key-burst        600 keys then Esc while the program is stopped: it ends with 0
#   focus-burst      300 focus switches while it is stopped, ending on the program: it animates
#   focus-storm      the same with 200 switches while it runs
#   box-sigterm      SIGTERM while the start-up failure box is up: exit code 1, no window left
#   box-sigint       the same with SIGINT
#   box-sigkill      SIGKILL while the box is up: no window left
#   box-return       Return closes the box with no window manager: exit code 1
#   box-escape       Esc closes the box with no window manager: exit code 1
#   box-openbox      Return closes the box under openbox: exit code 1
#   no-display       a display nobody serves, none named, a name that is no display's, or a
#                    Wayland display with XDG_RUNTIME_DIR unset: one line naming it before the
#                    message
#   late-display     a display that refuses connections for a moment: frames once it answers
#   step-aside-twm   under twm (no full-screen state of any kind), an xterm behind the picture
#                    given the keyboard is seen; the program back shows exact frames
#   window-closed    another client destroying the window: ends as a closed window, no X dump
#   two-instances    a second start while the program runs ends with 0 and brings the first to
#                    the front (with no window manager), which animates and takes Esc
#   two-instances-openbox
#                    the same under openbox, the first minimised behind an xterm
set -euo pipefail

program=$1
images=$2
checker=$3
case_name=$4
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../scripts/virtual_screen.sh
source "$here/../../scripts/virtual_screen.sh"
# shellcheck source=../realwindow/waits.sh
source "$here/../realwindow/waits.sh"
# shellcheck source=more_desktops.sh
source "$here/more_desktops.sh"

# The picture on a 1280 x 1024 screen: twice the page, between black bars.
picture=(0 32 1280 960)
extra_pids=()

fail() {
  echo "FAIL ($case_name): $*" >&2
  for log in "$work"/*.stderr; do
    [[ -s "$log" ]] || continue
    echo "--- $(basename "$log"):" >&2
    cat "$log" >&2
  done
  exit 1
}

pass() {
  echo "PASS ($case_name): $*"
  exit 0
}

# Ends the helpers this script started (window manager, compositor, xterm) before the screen.
end_helpers() {
  local pid
  for pid in "${extra_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  end_virtual_screen
}
trap end_helpers EXIT

# start_program NAME [FOLDER]: starts the program in FOLDER (a fresh one holding the images
# unless given), its standard error in $work/NAME.stderr; sets program_pid. The first program
# started notes the start that frames_by_now counts from, which bounds every later one's too.
start_program() {
  local name=$1 folder=${2:-}
  if [[ -z "$folder" ]]; then
    folder="$work/$name"
    mkdir -p "$folder"
    ln -sf "$images/bump.pcx" "$images/BUMPMAP.PCX" "$folder/"
  fi
  [[ -n "$program_started_us" ]] || note_program_start
  # SIGINT as from a terminal: a script's background jobs would otherwise start with it ignored.
  (cd "$folder" && exec env --default-signal=INT "$program" 2>"$work/$name.stderr" </dev/null) &
  program_pid=$!
}

shoot() { xwd -root -silent >"$1"; }

# screen_changes: two shots a little apart differ.
screen_changes() {
  shoot "$work/first.xwd" && sleep 0.2 && shoot "$work/second.xwd" &&
    ! cmp -s "$work/first.xwd" "$work/second.xwd"
}

# wait_for_frames [SECONDS]: until two shots a little apart show two different exact frames of
# the effect; false if they have not within SECONDS (the patience), or once the program has
# ended or a message box is up. The last verdict is in $work/verdict, beginning with how long
# it was waited for.
wait_for_frames() {
  local seconds=${1:-$patience}
  local deadline=$((SECONDS + seconds))
  echo "no shot taken" >"$work/verdict"
  while ((SECONDS < deadline)); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      echo "the program has ended" >"$work/verdict"
      return 1
    fi
    if box_window >/dev/null; then
      echo "a message box is up" >"$work/verdict"
      return 1
    fi
    # A shot that is no frame (black before the first, or caught half drawn) is refused at once,
    # and two more are taken.
    if shoot "$work/first.xwd" && sleep 0.15 && shoot "$work/second.xwd" &&
       "$checker" --frames --up-to "$(frames_by_now)" "$images" "${picture[@]}" \
         "$work/first.xwd" "$work/second.xwd" >"$work/shots" 2>&1; then
      return 0
    fi
    { echo "none within $seconds s; the last two shots:"; cat "$work/shots"; } >"$work/verdict"
    sleep 0.1
  done
  return 1
}

# The program's windows still on the screen: its full-screen window and its boxes.
program_windows() { windows_named Quillmere; windows_named "DirectX ERROR"; }

no_window_left() { [[ -z "$(program_windows)" ]]; }

# windows_named NAME: the ids of the windows of that exact title, one a line. (SDL gives its
# windows UTF-8 titles, which xdotool's name search does not read.)
windows_named() {
  xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\": (" 'index($0, name) {print $1}'
}

# The program's full-screen window, known by its window class.
program_window() {
  local id
  id=$(xdotool search --classname '^Quillmere$' 2>/dev/null | head -n1)
  [[ -n "$id" ]] && echo "$id"
}

# The start-up failure box: "DirectX ERROR" for the display, "Quillmere" for the images (the
# full-screen window's title too, but the box has no window class).
box_window() {
  local id
  for id in $(windows_named "DirectX ERROR") $(windows_named Quillmere); do
    if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# An xterm in a colour of its own, for telling it apart on a screenshot; sets xterm_window.
start_xterm() {
  local deadline=$((SECONDS + patience)) pid
  while ((SECONDS < deadline)); do
    xterm -geometry 40x10+100+100 -bg '#123456' -fg '#123456' -title qm-xterm -e sleep 600 \
      2>"$work/xterm.stderr" &
    pid=$!
    extra_pids+=("$pid")
    # An xterm that cannot reach the screen ends at once; it is then started again a little
    # later. One that runs but never maps is a failure.
    until_true "$patience" sh -c "xdotool search --name '^qm-xterm\$' || ! kill -0 $pid" || break
    xterm_window=$(xdotool search --name '^qm-xterm$' | head -n1) || true
    [[ -n "$xterm_window" ]] && return 0
    echo "the xterm ended before it mapped ($(head -n1 "$work/xterm.stderr")); again" >&2
    sleep 0.2
  done
  fail "the xterm did not map within $patience s"
}

# active_window_is ID: the window manager says window ID is the active one.
active_window_is() {
  local active
  active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')
  [[ $active == 0x* ]] && (($active == $1))
}

# alt_tab_to ID: Alt+Tab until the window manager has made window ID the active one. On a loaded
# machine openbox may miss a quick Alt+Tab and leave the active window as it was; that is the
# window manager's, so the keys are pressed again after 5 s, for as long as the patience lasts.
# What the screen then shows is the program's, and is for the caller to check.
alt_tab_to() {
  local deadline=$((SECONDS + patience))
  while ((SECONDS < deadline)); do
    xdotool key alt+Tab
    until_true 5 active_window_is "$1" && return 0
  done
  return 1
}

# pixel_is X Y RRGGBB: the screen shows that colour at (X, Y).
pixel_is() {
  shoot "$work/pixel.xwd" && [[ "$("$checker" --pixel "$1" "$2" "$work/pixel.xwd")" == "$3" ]]
}

# weston_at_screen_size SHELL [WESTON_ARG...]: weston nested in the virtual screen, as large as
# it, with that shell (kiosk or desktop).
weston_at_screen_size() {
  weston_on_screen "$1" 1280x1024 "${@:2}" || fail "weston did not start"
}

# shows_colour RRGGBB COUNT: a shot of the screen has at least COUNT pixels of that colour.
shows_colour() {
  shoot "$work/colour.xwd" && (($("$checker" --count "$1" "$work/colour.xwd") >= $2))
}

# start_icewm: icewm, once its taskbar is up (it manages windows by then).
start_icewm() {
  icewm 2>"$work/icewm.stderr" &
  extra_pids+=($!)
  until_true "$patience" sh -c "xdotool search --onlyvisible --class '^TaskBar\$'" ||
    fail "icewm showed no taskbar within $patience s"
}

# ordinary_user: what runs a command as this user, or as `nobody` when this is root.
ordinary_user=()
((EUID != 0)) || ordinary_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

# window_centre ID: the centre of window ID on the screen, as "X Y".
window_centre() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print int(x + w / 2), int(y + h / 2)}'
}

# xterm_seen: the xterm's colour at its centre, wherever the window manager put it.
xterm_seen() {
  local centre
  read -r -a centre <<<"$(window_centre "$xterm_window")"
  pixel_is "${centre[0]}" "${centre[1]}" 123456
}

# now_us: microseconds on the wall clock.
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# focus_is ID: the keyboard focus is in window ID (xdotool names windows in decimal).
focus_is() { [[ "$(xdotool getwindowfocus)" == "$(($1))" ]]; }

# start_openbox: openbox, once it manages new windows. A window mapped while it starts, before
# it has set the work area, is never mapped, and SDL waits for its window to be. Shown by the
# xterm it frames (left running, as xterm_window).
start_openbox() {
  openbox --sm-disable 2>"$work/openbox.stderr" &
  extra_pids+=($!)
  until_true "$patience" sh -c "xprop -root _NET_WORKAREA | grep -q =" ||
    fail "openbox set no work area within $patience s"
  start_xterm
  until_true "$patience" sh -c "xprop -id $xterm_window _NET_FRAME_EXTENTS | grep -q =" ||
    fail "openbox did not frame the xterm within $patience s"
}

case "$case_name" in
  depth-*)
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
    ;;

  openbox-switch)
    start_virtual_screen || fail "no virtual screen"
    start_openbox
    started_us=$(now_us)
    QUILLMERE_STATS=1 start_program main
    wait_for_frames || fail "no exact frames under openbox: $(cat "$work/verdict")"
    away_us=0
    # Away and back with Alt+Tab, then by activating each window as a task bar would.
    for way in alt-tab activate; do
      window=$(program_window)
      if [[ $way == alt-tab ]]; then
        alt_tab_to "$xterm_window" || fail "(alt-tab) openbox never made the xterm active"
      else
        xdotool windowactivate "$xterm_window"
      fi
      until_true "$patience" pixel_is 200 150 123456 ||
        fail "($way) the xterm is not seen within $patience s"
      # A second away, which the frames a second it reports must not count.
      away_from=$(now_us)
      sleep 1
      away_us=$((away_us + $(now_us) - away_from))
      if [[ $way == alt-tab ]]; then
        alt_tab_to "$window" || fail "(alt-tab) openbox never made the program active again"
      else
        xdotool windowactivate "$window"
      fi
      wait_for_frames || fail "($way) no exact frames after switching back: $(cat "$work/verdict")"
    done
    end_with_esc
    ran_us=$(($(now_us) - started_us))
    animated=$(sed -n 's/.* shown in \([0-9.]*\) s of animation.*/\1/p' "$work/main.stderr")
    [[ -n "$animated" ]] || fail "no frame count at the end"
    animated_us=$((10#${animated%.*} * 1000000 + 10#${animated#*.} * 1000))
    ((animated_us + away_us <= ran_us)) ||
      fail "$animated s of animation counted in a run of $((ran_us / 1000)) ms, $((away_us / 1000)) ms of it away"
    pass "the xterm is seen when switched to; frames come back with the program; ${animated} s of animation counted"
    ;;

  icewm)
    start_virtual_screen || fail "no virtual screen"
    start_icewm
    start_program main
    # The taskbar would be in the bottom bar, which must be black.
    wait_for_frames || fail "no exact frames over the whole screen under icewm: $(cat "$work/verdict")"
    end_with_esc
    pass "the picture fills the screen under icewm, its taskbar not over it"
    ;;

  i3)
    start_virtual_screen || fail "no virtual screen"
    printf '%s\n' '# i3 config file (v4)' 'font pango:monospace 8' 'default_border none' \
      >"$work/i3.config"
    i3 -c "$work/i3.config" 2>"$work/i3.stderr" &
    extra_pids+=($!)
    until_true "$patience" sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
      fail "i3 did not start within $patience s"
    start_xterm
    start_program main
    wait_for_frames || fail "no exact frames over the whole screen under i3: $(cat "$work/verdict")"
    window=$(program_window)
    # i3's own way to a window, then a task bar's (the active window asked for).
    for way in i3-msg activate; do
      if [[ $way == i3-msg ]]; then
        i3-msg -q '[title="^qm-xterm$"] focus'
      else
        xdotool windowactivate "$xterm_window"
      fi
      until_true "$patience" xterm_seen || fail "($way) the xterm is not seen within $patience s"
      until_true "$patience" focus_is "$xterm_window" ||
        fail "($way) the keys do not go to the xterm within $patience s"
      if [[ $way == i3-msg ]]; then
        i3-msg -q '[class="^Quillmere$"] focus'
      else
        xdotool windowactivate "$window"
      fi
      wait_for_frames ||
        fail "($way) no exact frames over the whole screen after switching back: $(cat "$work/verdict")"
    done
    end_with_esc
    pass "the xterm is seen and gets the keys when focused; the program back fills the screen"
    ;;

  sway)
    start_headless_sway
    note_program_start
    (cd "$home/program" && exec "${session[@]}" ./quillmere 2>"$work/main.stderr" </dev/null) &
    program_pid=$!
    wait_for_frames || fail "no exact frames over sway's whole output: $(cat "$work/verdict")"
    # Headless, sway has no keyboard of its own (sway-keyboards gives it wtype's): sway closes
    # the window instead.
    "${session[@]}" SWAYSOCK="$(ls "$home"/run/sway-ipc.*)" swaymsg -q '[app_id="^org\.quillmere\.quillmere$"] kill'
    wait_exit "$program_pid"
    [[ "$status" == 0 ]] || fail "after sway closed the window: $(ended_with), not exit code 0"
    program_pid=""
    pass "exact frames over sway's whole output, run as $("${ordinary_user[@]}" id -un); closed, exit code 0"
    ;;

  wayland)
    start_virtual_screen || fail "no virtual screen"
    weston_at_screen_size kiosk
    # With WAYLAND_DISPLAY alone (an empty DISPLAY: the program must not reach the X server
    # itself), with Wayland asked for by name while DISPLAY is there too, and named after an X
    # display that nobody serves, which must not hold it back.
    for way in alone asked-for after-dead-x; do
      case $way in
        alone) DISPLAY="" WAYLAND_DISPLAY=wayland-quillmere start_program "$way" ;;
        asked-for) SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=wayland-quillmere start_program "$way" ;;
        after-dead-x) DISPLAY=:4093 WAYLAND_DISPLAY=wayland-quillmere start_program "$way" ;;
      esac
      wait_for_frames || fail "($way) no exact frames through weston: $(cat "$work/verdict")"
      # Keys reach the program through weston's window on the virtual screen.
      end_with_esc
      # Nothing from libdecor or libwayland.
      [[ ! -s "$work/$way.stderr" ]] || fail "($way) words on standard error"
    done
    pass "exact frames through weston; Esc ends it with 0"
    ;;

  weston-desktop)
    start_virtual_screen || fail "no virtual screen"
    weston_at_screen_size desktop
    # A window of one colour to switch to, wherever weston puts it.
    convert -size 320x240 xc:'#123456' "$work/other.png"
    WAYLAND_DISPLAY=wayland-quillmere weston-image "$work/other.png" 2>"$work/image.stderr" &
    extra_pids+=($!)
    other_seen() { shows_colour 123456 $((320 * 240 / 2)); }
    until_true "$patience" other_seen || fail "weston-image's window not seen within $patience s"
    DISPLAY="" WAYLAND_DISPLAY=wayland-quillmere start_program main
    wait_for_frames ||
      fail "no exact frames over the whole output of weston's desktop: $(cat "$work/verdict")"
    xdotool key super+Tab
    until_true "$patience" other_seen ||
      fail "after super+Tab the window switched to is not seen within $patience s"
    xdotool key super+Tab
    wait_for_frames || fail "after super+Tab back, no exact frames: $(cat "$work/verdict")"
    end_with_esc
    [[ ! -s "$work/main.stderr" ]] || fail "words on standard error"
    pass "the whole output exact on weston's desktop; super+Tab away shows the other window, and back exact frames"
    ;;

  xwayland)
    for shell in kiosk desktop; do
      start_virtual_screen || fail "no virtual screen"
      weston_at_screen_size "$shell" --xwayland
      until_true "$patience" grep -q "xserver listening on display" "$work/weston.stderr" ||
        fail "($shell) weston started no Xwayland within $patience s"
      xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.stderr")
      # Both displays named, as a Wayland desktop names them to an X program: X11 is taken.
      QUILLMERE_STATS=1 DISPLAY="$xwayland" WAYLAND_DISPLAY=wayland-quillmere start_program "$shell"
      # Weston's window manager makes the window full-screen: the shots of the virtual screen,
      # weston's output, show exact frames.
      wait_for_frames ||
        fail "($shell) no exact frames over weston's output: $(cat "$work/verdict")"
      grep -q "pages drawn by the X server" "$work/$shell.stderr" ||
        fail "($shell) the pages did not go through the X server's scaling"
      end_with_esc
      grep -q "frames shown in" "$work/$shell.stderr" || fail "($shell) no frame count at the end"
      stop_virtual_screen
    done
    pass "through Xwayland: the X server's scaling, exact frames, Esc ends it with 0"
    ;;

  wayland-headless)
    start_weston --backend=headless-backend.so || fail "weston did not start"
    status=0
    env -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=wayland-quillmere \
      timeout -k 5 "$patience" "$program" 2>"$work/main.stderr" </dev/null || status=$?
    ((status == 1)) || fail "exit code $status, not 1"
    grep -q 'Wayland display "wayland-quillmere"' "$work/main.stderr" ||
      fail "the Wayland display that cannot be used is not named"
    pass "$(head -n1 "$work/main.stderr")"
    ;;

  key-burst)
    start_virtual_screen || fail "no virtual screen"
    start_program main
    wait_for_frames || fail "no exact frames: $(cat "$work/verdict")"
    kill -STOP "$program_pid"
    keys=()
    for _ in $(seq 600); do keys+=(a); done
    xdotool key --delay 0 "${keys[@]}" Escape
    kill -CONT "$program_pid"
    wait_exit "$program_pid"
    [[ "$status" == 0 ]] ||
      fail "after 600 keys and Esc while stopped: $(ended_with), not exit code 0"
    program_pid=""
    pass "600 keys then Esc while stopped: exit code 0"
    ;;

  focus-burst | focus-storm)
    # 300 switches while the program is stopped, or 200 while it runs; both end on it.
    start_virtual_screen || fail "no virtual screen"
    start_xterm
    start_program main
    wait_for_frames || fail "no exact frames: $(cat "$work/verdict")"
    window=$(program_window)
    switches=200
    if [[ $case_name == focus-burst ]]; then
      switches=300
      kill -STOP "$program_pid"
    fi
    for _ in $(seq "$switches"); do
      xdotool windowfocus "$xterm_window" windowfocus "$window"
    done
    kill -CONT "$program_pid"
    # The burst is worked through first, slowly on a busy machine.
    wait_for_frames ||
      fail "focused but frozen after $switches focus switches: $(cat "$work/verdict")"
    end_with_esc
    pass "$switches focus switches ending on the program: it animates"
    ;;

  box-sigterm | box-sigint | box-sigkill | box-return | box-escape | box-openbox)
    start_virtual_screen || fail "no virtual screen"
    [[ $case_name == box-openbox ]] && start_openbox
    mkdir "$work/empty"
    start_program main "$work/empty"
    until_true "$patience" box_window ||
      fail "no message box for the missing images within $patience s"
    case "$case_name" in
      box-sigterm | box-sigint)
        signal=${case_name#box-sig}
        kill -"${signal^^}" "$program_pid"
        wait_exit "$program_pid"
        [[ "$status" == 1 ]] ||
          fail "SIG${signal^^} while the box is up: $(ended_with), not exit code 1"
        ;;
      box-sigkill)
        kill -KILL "$program_pid"
        wait_exit "$program_pid"
        ;;
      box-return | box-escape | box-openbox)
        key=Return
        [[ $case_name == box-escape ]] && key=Escape
        # As a person would, once the box has the keyboard: a key pressed while the focus moves
        # to it may reach neither window. (xwininfo names the box in hexadecimal, xdotool in
        # decimal.)
        box=$(box_window)
        until_true "$patience" sh -c "[ \"\$(xdotool getwindowfocus)\" = $((box)) ]" ||
          fail "the box did not have the keyboard focus within $patience s"
        xdotool key "$key"
        wait_exit "$program_pid"
        [[ "$status" == 1 ]] || fail "$key on the box: $(ended_with), not exit code 1"
        ;;
    esac
    program_pid=""
    until_true "$patience" no_window_left ||
      fail "windows left on the screen $patience s later: $(program_windows | xargs)"
    pass "the box and the window are gone, exit code ${status}"
    ;;

  no-display)
    # A display number nobody serves, no display named at all, a name that is no display's,
    # and a Wayland display whose folder is not named: each time one line saying which display
    # could not be opened and why (nothing from libwayland, nothing about other video drivers),
    # then the set-up failure message.
    while IFS='|' read -r setting named; do
      status=0
      env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR -u DISPLAY $setting \
        timeout -k 5 "$patience" "$program" 2>"$work/main.stderr" </dev/null || status=$?
      ((status == 1)) || fail "($setting) exit code $status, not 1"
      lines=$(wc -l <"$work/main.stderr")
      ((lines == 2)) ||
        fail "($setting) $lines lines on standard error, not the display's and the message"
      grep -qF "$named" "$work/main.stderr" || fail "($setting) the line does not say: $named"
      tail -n1 "$work/main.stderr" | grep -q 'DirectDraw initialization failed with error code' ||
        fail "($setting) the last line is not the set-up failure message"
      echo "$setting: $(head -n1 "$work/main.stderr")"
    done <<'SETTINGS'
DISPLAY=:4093|":4093"
DISPLAY=|neither DISPLAY nor WAYLAND_DISPLAY
DISPLAY=garbage|"garbage": that is not the name of one
WAYLAND_DISPLAY=wayland-0|XDG_RUNTIME_DIR
SETTINGS
    pass "one line naming the display before the message"
    ;;

  late-display)
    # The program starts a moment before the display answers.
    # A number from 4000 to 4090 that no server holds, tried from a random one on, so that runs
    # that cannot see each other's /tmp (containers, chroots, a private /tmp) seldom meet.
    first=$((RANDOM % 91))
    for offset in $(seq 0 90); do
      number=$((4000 + (first + offset) % 91))
      [[ -e "/tmp/.X11-unix/X$number" || -e "/tmp/.X$number-lock" ]] && continue
      # A server behind another /tmp still holds the number through its socket in the abstract
      # namespace, which the program tries first.
      grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix || break
    done
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
    start_program main
    sleep 0.3
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_for_frames || fail "no exact frames once the display answered: $(cat "$work/verdict")"
    kill -0 "$xvfb_pid" 2>/dev/null ||
      fail "Xvfb on $DISPLAY has ended (another server has the number?): $(cat "$work/xvfb.log")"
    end_with_esc
    pass "frames once the display answered"
    ;;

  two-screens)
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
    ;;

  screen-resize)
    for desktop in bare openbox; do
      start_virtual_screen || fail "no virtual screen"
      [[ $desktop == openbox ]] && start_openbox
      start_program "$desktop"
      picture=(0 32 1280 960)
      wait_for_frames || fail "($desktop) no exact frames: $(cat "$work/verdict")"
      for size in 640x480 1280x1024; do
        # Shrunk, Xvfb's one monitor mode no longer fits, which xrandr reports as an error once
        # the screen has its new size.
        xrandr --fb "$size" >/dev/null 2>&1 || true
        until_true "$patience" sh -c "xwininfo -root | grep -q 'geometry ${size}+0+0'" ||
          fail "($desktop) the screen did not become $size within $patience s"
        if [[ $size == 640x480 ]]; then
          picture=(0 0 640 480)
        else
          picture=(0 32 1280 960)
        fi
        wait_for_frames ||
          fail "($desktop) no exact frames over the whole $size screen: $(cat "$work/verdict")"
      done
      end_with_esc
      stop_virtual_screen
    done
    pass "exact frames over the whole screen at each size, with no window manager and under openbox"
    ;;

  screen-one-side)
    # The screen changed in one side only, in turn its height and its width, smaller and then
    # larger again, with no window manager and under openbox: exact frames over the whole
    # screen at each size.
    for desktop in bare openbox; do
      start_virtual_screen || fail "no virtual screen"
      [[ $desktop == openbox ]] && start_openbox
      start_program "$desktop"
      picture=(0 32 1280 960)
      wait_for_frames || fail "($desktop) no exact frames: $(cat "$work/verdict")"
      for size in 1280x800 1024x800 1024x1024 1280x1024 1280x400 1280x1024; do
        xrandr --fb "$size" >/dev/null 2>&1 || true
        until_true "$patience" sh -c "xwininfo -root | grep -q 'geometry ${size}+0+0'" ||
          fail "($desktop) the screen did not become $size within $patience s"
        case $size in
          1280x800) picture=(320 160 640 480) ;;
          1024x800) picture=(192 160 640 480) ;;
          1024x1024) picture=(192 272 640 480) ;;
          1280x1024) picture=(0 32 1280 960) ;;
          1280x400)
            # Lower than the page: scaled down, which the X server's scaling cannot do, so
            # another way is taken; the checker judges whole scales only, so the picture is
            # held to moving.
            until_true "$patience" screen_changes ||
              fail "($desktop) the $size screen shows no moving picture within $patience s"
            continue
            ;;
        esac
        wait_for_frames ||
          fail "($desktop) no exact frames over the whole $size screen: $(cat "$work/verdict")"
      done
      end_with_esc
      stop_virtual_screen
    done
    pass "exact frames over the whole screen after each change of its height alone or width alone"
    ;;

  no-full-screen-state)
    # A window manager that offers no full-screen state (openbox, its _NET_SUPPORTED list
    # rewritten without it): the program covers the screen itself, always on top, asking for no
    # state the window manager does not list; an xterm activated is seen; the program activated
    # again is always on top again, so the xterm raised stays behind it.
    start_virtual_screen || fail "no virtual screen"
    start_openbox
    "$(dirname "$checker")/desktop_strike_supported" _NET_WM_STATE_FULLSCREEN ||
      fail "the full-screen state could not be struck from the list"
    xprop -root _NET_SUPPORTED | grep -q _NET_WM_STATE_FULLSCREEN &&
      fail "the full-screen state is still listed"
    start_program main
    wait_for_frames || fail "no exact frames over the whole screen: $(cat "$work/verdict")"
    window=$(program_window)
    state() { xprop -id "$window" _NET_WM_STATE; }
    above() { state | grep -q _NET_WM_STATE_ABOVE; }
    until_true "$patience" above || fail "the window is not always on top: $(state)"
    state | grep -q _NET_WM_STATE_FULLSCREEN && fail "the full-screen state was asked for: $(state)"
    xdotool windowactivate "$xterm_window"
    until_true "$patience" xterm_seen || fail "the xterm activated is not seen within $patience s"
    xdotool windowactivate "$window"
    wait_for_frames || fail "no exact frames once activated again: $(cat "$work/verdict")"
    until_true "$patience" above || fail "once back, the window is not always on top: $(state)"
    xdotool windowraise "$xterm_window"
    wait_for_frames || fail "no exact frames with the xterm raised: $(cat "$work/verdict")"
    end_with_esc
    pass "always on top, no full-screen state asked for; the xterm activated is seen; back on top"
    ;;

  display-gone)
    for server in weston-kiosk weston-desktop x-server; do
      start_virtual_screen || fail "no virtual screen"
      if [[ $server == x-server ]]; then
        start_program "$server"
        gone_pid=$xvfb_pid
        named="X display \"$DISPLAY\""
      else
        weston_at_screen_size "${server#weston-}"
        DISPLAY="" WAYLAND_DISPLAY=wayland-quillmere start_program "$server"
        gone_pid=$weston_pid
        named='Wayland display "wayland-quillmere"'
      fi
      wait_for_frames || fail "($server) no exact frames: $(cat "$work/verdict")"
      kill "$gone_pid"
      wait "$gone_pid" 2>/dev/null || true
      gone_us=$(now_us)
      # It wakes for each frame, 50 times a second, and sees at once that the display went.
      while kill -0 "$program_pid" 2>/dev/null && (($(now_us) - gone_us < 1000000)); do
        sleep 0.02
      done
      if kill -0 "$program_pid" 2>/dev/null; then
        fail "($server) still running a second after the display went"
      fi
      ended_ms=$((($(now_us) - gone_us) / 1000))
      status=0
      wait "$program_pid" || status=$?
      program_pid=""
      ((status == 1)) || fail "($server) exit code $status, not 1"
      lines=$(wc -l <"$work/$server.stderr")
      ((lines == 1)) || fail "($server) $lines lines on standard error, not one"
      grep -qF "lost the connection to the $named" "$work/$server.stderr" ||
        fail "($server) the line does not name the $named"
      echo "$server: ended within $ended_ms ms: $(cat "$work/$server.stderr")"
      stop_virtual_screen
    done
    pass "each display gone ends the program within a second, exit code 1, one line naming it"
    ;;

  step-aside-twm)
    # Under twm, a window manager with no full-screen state of any kind (the program covers the
    # screen itself), the keyboard given to an xterm behind the picture: the program steps
    # aside and the xterm is seen; mapped and given the keyboard back, exact frames again.
    start_virtual_screen || fail "no virtual screen"
    # Windows placed where they ask, with no title or border; the server's own font, for twm
    # ends where its default one is missing.
    printf '%s\n' 'NoTitle' 'BorderWidth 0' 'UsePPosition "on"' 'RandomPlacement' \
      'TitleFont "fixed"' 'ResizeFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' \
      'IconManagerFont "fixed"' >"$work/twmrc"
    twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
    extra_pids+=($!)
    start_xterm
    framed() { ! xwininfo -children -id "$xterm_window" | grep -q 'Parent window id: .*(the root window)'; }
    until_true "$patience" framed || fail "twm did not frame the xterm within $patience s"
    start_program main
    wait_for_frames || fail "no exact frames under twm: $(cat "$work/verdict")"
    window=$(program_window)
    xdotool windowfocus "$window"
    until_true "$patience" focus_is "$window" || fail "the program never had the keyboard"
    xdotool windowfocus "$xterm_window"
    until_true "$patience" xterm_seen ||
      fail "the xterm given the keyboard is not seen within $patience s"
    # Back as twm's icon manager brings it: mapped, then given the keyboard once viewable.
    xdotool windowmap "$window"
    viewable() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }
    until_true "$patience" viewable || fail "the program's window was not mapped again"
    xdotool windowfocus "$window"
    wait_for_frames || fail "no exact frames once back: $(cat "$work/verdict")"
    end_with_esc
    pass "the xterm given the keyboard is seen; the program back shows exact frames"
    ;;

  window-closed)
    start_virtual_screen || fail "no virtual screen"
    start_program main
    wait_for_frames || fail "no exact frames: $(cat "$work/verdict")"
    xdotool windowclose "$(program_window)"
    wait_exit "$program_pid"
    [[ "$status" == 0 ]] || fail "after the window was destroyed: $(ended_with), not exit code 0"
    program_pid=""
    if grep -q 'X Error\|XIO' "$work/main.stderr"; then
      fail "an X error dump on standard error"
    fi
    pass "ended as a closed window, exit code 0"
    ;;

  two-instances | two-instances-openbox)
    start_virtual_screen || fail "no virtual screen"
    [[ $case_name == two-instances-openbox ]] && start_openbox
    start_program first
    first_pid=$program_pid
    wait_for_frames || fail "no exact frames from the first: $(cat "$work/verdict")"
    if [[ $case_name == two-instances-openbox ]]; then
      # The first behind another window, minimised, as after the user switched away.
      xdotool windowactivate "$xterm_window"
      until_true "$patience" xterm_seen || fail "the xterm is not seen within $patience s"
    fi
    start_program second
    wait_exit "$program_pid"
    [[ "$status" == 0 ]] || fail "the second: $(ended_with), not exit code 0"
    [[ "$(windows_named Quillmere | wc -l)" == 1 ]] || fail "more than one window titled Quillmere"
    program_pid=$first_pid
    wait_for_frames || fail "the first shows no frames after the second start: $(cat "$work/verdict")"
    end_with_esc
    pass "a second start ends with 0 and brings the first to the front, which animates and takes Esc"
    ;;

  *)
    # The cases of more_desktops.sh.
    if declare -F "case_${case_name//-/_}" >/dev/null; then
      "case_${case_name//-/_}"
    fi
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
