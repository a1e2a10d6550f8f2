# shellcheck shell=bash disable=SC2154 # program, images, checker and case_name are the caller's
# Sourced by run_desktop_case.sh and run_window_mode_case.sh: what every desktop case shares: failing and passing, the
# helpers it starts and ends, the program started, the screen shot and compared with the
# effect's frames, the windows found, and the window managers and xterm started.

# The picture on a 1280 x 1024 screen: twice the page, between black bars.
picture=(0 32 1280 960)
# shellcheck source=case_verdict.sh
source "$(dirname "${BASH_SOURCE[0]}")/case_verdict.sh"

# start_program NAME [FOLDER [ARG...]]: starts the program on those arguments in FOLDER (a fresh
# one holding the images unless given, or given as ""), its standard error in
# $work/NAME.stderr; sets program_pid. The first program started notes the start that
# frames_by_now counts from, which bounds every later one's too.
start_program() {
  local name=$1 folder=${2:-}
  if [[ -z "$folder" ]]; then
    folder="$work/$name"
    mkdir -p "$folder"
    ln -sf "$images/bump.pcx" "$images/BUMPMAP.PCX" "$folder/"
  fi
  [[ -n "$program_started_us" ]] || note_program_start
  # SIGINT as from a terminal: a script's background jobs would otherwise start with it ignored.
  (cd "$folder" && exec env --default-signal=INT "$program" "${@:3}" 2>"$work/$name.stderr" \
    </dev/null) &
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

# check_animation_time RAN_US AWAY_US WHILE: the seconds of animation the program (standard
# error main.stderr) says it showed, set in `animated`, leave out the AWAY_US microseconds of
# the RAN_US it ran that it spent WHILE ("away", "minimised").
check_animation_time() {
  local ran_us=$1 away_us=$2 animated_us
  animated=$(sed -n 's/.* shown in \([0-9.]*\) s of animation.*/\1/p' "$work/main.stderr")
  [[ -n "$animated" ]] || fail "no frame count at the end"
  animated_us=$((10#${animated%.*} * 1000000 + 10#${animated#*.} * 1000))
  ((animated_us + away_us <= ran_us)) ||
    fail "$animated s of animation counted in a run of $((ran_us / 1000)) ms, $((away_us / 1000)) ms of it $3"
}

# start_openbox_alone: openbox, once it manages new windows. A window mapped while it starts,
# before it has set the work area, is never mapped, and SDL waits for its window to be. Its log
# goes in the test's folder, not the user's.
start_openbox_alone() {
  XDG_CACHE_HOME="$work/cache" openbox --sm-disable 2>"$work/openbox.stderr" &
  extra_pids+=($!)
  until_true "$patience" sh -c "xprop -root _NET_WORKAREA | grep -q =" ||
    fail "openbox set no work area within $patience s"
}

# start_openbox: the same, shown by the xterm it frames (left running, as xterm_window).
start_openbox() {
  start_openbox_alone
  start_xterm
  until_true "$patience" sh -c "xprop -id $xterm_window _NET_FRAME_EXTENTS | grep -q =" ||
    fail "openbox did not frame the xterm within $patience s"
}
