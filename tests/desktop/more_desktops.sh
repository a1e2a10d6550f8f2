# shellcheck shell=bash
# Sourced by run_desktop_case.sh: the cases of desktops that keep a window their own way (tiling
# window managers that keep it above, a panel over it at start, a title bar, monitors made of one
# screen, a compositor that filters what it scales) and of keyboards that come and go. A case
# CASE is the function case_CASE (dashes as underscores); each uses the helpers of
# run_desktop_case.sh.

# start_headless_sway: sway's headless backend, run as an ordinary user (`nobody` when this is
# root, which sway refuses), with its own display only; sets `session` (what runs a command in
# it), `home` (a folder the user can read, holding the program and its images in program/) and
# `shoot` (grim's shot of its output).
start_headless_sway() {
  # Nothing of an X display the tests were started on.
  unset DISPLAY
  home="$work/sway"
  mkdir -p "$home/run" "$home/program"
  cp "$program" "$images/bump.pcx" "$images/BUMPMAP.PCX" "$home/program/"
  printf '%s\n' 'output * mode 1280x1024 bg #000000 solid_color' 'xwayland disable' \
    >"$home/config"
  if ((EUID == 0)); then
    chmod 711 "$work"
    chown -R nobody:nogroup "$home"
  fi
  chmod 700 "$home/run"
  session=("${ordinary_user[@]}" env -i "HOME=$home" "XDG_RUNTIME_DIR=$home/run" "PATH=$PATH")
  "${session[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$home/config" 2>"$work/sway.stderr" &
  extra_pids+=($!)
  sway_socket() { ls "$home/run" | grep -m1 '^wayland-[0-9]*$'; }
  until_true "$patience" sway_socket ||
    fail "sway made no socket within $patience s: $(tail -n 3 "$work/sway.stderr")"
  session+=("WAYLAND_DISPLAY=$(sway_socket)")
  shoot() { "${session[@]}" grim -t ppm - >"$1"; }
  # A keyboard is one of sway's inputs.
  keyboard_listed() {
    "${session[@]}" SWAYSOCK="$(ls "$home"/run/sway-ipc.*)" swaymsg -t get_inputs |
      grep '"type": "keyboard"'
  }
}

# start_sway_program NAME: the program in sway's session, its standard error in
# $work/NAME.stderr; sets program_pid and notes its start.
start_sway_program() {
  note_program_start
  (cd "$home/program" && exec "${session[@]}" ./quillmere 2>"$work/$1.stderr" </dev/null) &
  program_pid=$!
}

# alive_or_fail WHAT: the program still runs, else how it ended (a crash by its signal).
alive_or_fail() {
  kill -0 "$program_pid" 2>/dev/null && return 0
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  if ((status > 128)); then
    fail "$1: the program died of signal $((status - 128))"
  fi
  fail "$1: the program ended with exit code $status"
}

# A headless sway whose only keyboards are wtype's, each one there for the keys it types and gone
# after. Twenty starts of the program, each meeting the first keyboard of its life (whose key may
# be held as the keyboard enters the window) and then a keyboard gone: none crashes, the picture
# goes on moving once the keyboard has left, and Esc from a later keyboard ends it with 0.
case_sway_keyboards() {
  start_headless_sway
  local start
  for start in $(seq 20); do
    start_sway_program "start-$start"
    if ((start == 1)); then
      wait_for_frames || fail "(start 1) no exact frames over sway's output: $(cat "$work/verdict")"
    else
      until_true "$patience" screen_changes ||
        fail "(start $start) the picture does not move within $patience s"
    fi
    # Its first keyboard comes while it is stopped, with a key held as the keyboard enters the
    # window, as a keyboard that types at once has it.
    kill -STOP "$program_pid"
    "${session[@]}" wtype -P a -s 300 -p a &
    wtype_pid=$!
    until_true "$patience" keyboard_listed || fail "(start $start) wtype's keyboard never came"
    kill -CONT "$program_pid"
    wait "$wtype_pid" || true
    alive_or_fail "(start $start) after the first keyboard's key"
    # Gone with its key, the keyboard took no focus with it.
    if ((start == 1)); then
      wait_for_frames ||
        fail "(start 1) frozen once the keyboard left: $(cat "$work/verdict")"
    else
      until_true "$patience" screen_changes ||
        fail "(start $start) the picture stopped once the keyboard left"
    fi
    alive_or_fail "(start $start) once the keyboard left"
    # A key pressed on a keyboard before the program has been told of the keyboard reaches no
    # one, as wtype's may be: Esc is typed again until the program ends.
    local deadline=$((SECONDS + patience))
    status=running
    while [[ $status == running ]] && ((SECONDS < deadline)); do
      "${session[@]}" wtype -k Escape
      wait_exit "$program_pid" 3
    done
    [[ $status == 0 ]] || fail "(start $start) after Esc: $(ended_with), not exit code 0"
    program_pid=""
  done
  pass "20 starts with wtype's keyboards: no crash, the picture moves once a keyboard has left, Esc ends it with 0"
}

# start_bspwm: bspwm with a configuration of its own (one desktop), once it manages windows.
start_bspwm() {
  mkdir -p "$work/config/bspwm"
  printf '%s\n' '#!/bin/sh' 'bspc monitor -d one' >"$work/config/bspwm/bspwmrc"
  chmod +x "$work/config/bspwm/bspwmrc"
  XDG_CONFIG_HOME="$work/config" bspwm 2>"$work/bspwm.stderr" &
  extra_pids+=($!)
  until_true "$patience" sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep 'window id'" ||
    fail "bspwm did not start within $patience s"
}

# switch_away_and_back WAY...: for each way (activate: as a task bar does; or the name of a
# command that switches to the window it is given), the xterm switched to is seen and gets the
# keys, and the program switched back to shows exact frames over the whole screen. On a loaded
# machine a window manager may lose a switch, or the program hear of it before it has been
# undone; so a switch that has shown nothing within 5 s is made again, for as long as the
# patience lasts.
switch_away_and_back() {
  local way window deadline
  window=$(program_window)
  switch_with() {
    if [[ $1 == activate ]]; then
      xdotool windowactivate "$2"
    else
      "$1" "$2"
    fi
  }
  for way in "$@"; do
    deadline=$((SECONDS + patience))
    until switch_with "$way" "$xterm_window" && until_true 5 xterm_seen; do
      ((SECONDS < deadline)) ||
        fail "($way) the xterm is not seen within $patience s; the program's window: $(window_state "$window")"
    done
    until_true "$patience" focus_is "$xterm_window" ||
      fail "($way) the keys do not go to the xterm within $patience s"
    deadline=$((SECONDS + patience))
    until switch_with "$way" "$window" && wait_for_frames 5; do
      ((SECONDS < deadline)) ||
        fail "($way) no exact frames over the whole screen after switching back: $(cat "$work/verdict")"
    done
  done
}

# window_state ID: what the window manager says of window ID, on one line.
window_state() {
  { xprop -id "$1" _NET_WM_STATE WM_STATE; xwininfo -id "$1" | grep -E 'Absolute|Map State'; } |
    tr -s ' \t\n' ' '
}

# Under bspwm, which keeps a full-screen window over the others whatever it is asked of its
# state: the whole screen exact from the start, the xterm seen when switched to, exact frames
# back.
case_bspwm() {
  start_virtual_screen || fail "no virtual screen"
  start_bspwm
  start_xterm
  start_program main
  wait_for_frames || fail "no exact frames over the whole screen under bspwm: $(cat "$work/verdict")"
  bspwm_focus() { bspc node "$1" -f; }
  switch_away_and_back bspwm_focus activate
  end_with_esc
  pass "the whole screen exact under bspwm; the xterm seen and given the keys when switched to; exact frames back"
}

# Under awesome (its own configuration, its panel at the top): the whole screen exact from the
# start, not the panel over the picture and its bottom rows off the screen; the xterm seen when
# switched to; exact frames back.
case_awesome() {
  start_virtual_screen || fail "no virtual screen"
  # Whatever awesome keeps between runs stays in the test's folder.
  HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" awesome \
    2>"$work/awesome.stderr" &
  extra_pids+=($!)
  # Its panel up: a dock of its own on the screen.
  awesome_panel() {
    local id
    for id in $(xdotool search --onlyvisible --class '^awesome$'); do
      xprop -id "$id" _NET_WM_WINDOW_TYPE | grep _NET_WM_WINDOW_TYPE_DOCK && return 0
    done
    return 1
  }
  until_true "$patience" awesome_panel || fail "awesome showed no panel within $patience s"
  start_xterm
  start_program main
  wait_for_frames || fail "no exact frames over the whole screen under awesome: $(cat "$work/verdict")"
  switch_away_and_back activate
  end_with_esc
  pass "the whole screen exact under awesome, its panel not over it; the xterm seen when switched to; exact frames back"
}

# Under twm, which offers no full-screen state and frames every window with its title bar: the
# whole screen exact from the start; the xterm given the focus (twm's focus follows the pointer,
# which is over the program) is seen; mapped and focused again (as twm's icon does), exact
# frames back.
case_twm() {
  start_virtual_screen || fail "no virtual screen"
  HOME="$work" twm 2>"$work/twm.stderr" &
  extra_pids+=($!)
  start_xterm
  framed() { ! xwininfo -id "$xterm_window" -tree | grep 'Parent window id' | grep 'root window'; }
  until_true "$patience" framed || fail "twm did not frame the xterm within $patience s"
  start_program main
  wait_for_frames || fail "no exact frames over the whole screen under twm: $(cat "$work/verdict")"
  twm_switch() {
    if [[ $1 == "$xterm_window" ]]; then
      xdotool windowfocus "$1"
      # Then the pointer onto it, as the user would to type there: twm gives the focus to the
      # window under the pointer.
      until_true "$patience" xterm_seen || return 0
      xdotool mousemove $(window_centre "$1")
    else
      xdotool windowmap --sync "$1" windowfocus "$1"
    fi
  }
  switch_away_and_back twm_switch
  end_with_esc
  pass "the whole screen exact under twm; the xterm seen when given the focus; exact frames back"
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

# Through mutter (nested in the virtual screen, with a session bus of its own), which samples
# what it scales with linear filtering: the page drawn at the window's size shows exact frames
# over the whole output, and Esc ends the program with 0.
case_mutter() {
  start_virtual_screen || fail "no virtual screen"
  export XDG_RUNTIME_DIR="$work/xdg"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    2>"$work/dbus.stderr" &
  extra_pids+=($!)
  until_true "$patience" test -S "$XDG_RUNTIME_DIR/bus" || fail "no session bus within $patience s"
  # Its settings and caches in the test's folder.
  HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus" \
    MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024 \
    mutter --nested --wayland --no-x11 --wayland-display=wayland-quillmere \
    >"$work/mutter.stderr" 2>&1 &
  extra_pids+=($!)
  until_true "$patience" test -S "$XDG_RUNTIME_DIR/wayland-quillmere" ||
    fail "mutter made no socket within $patience s: $(tail -n 3 "$work/mutter.stderr")"
  QUILLMERE_STATS=1 DISPLAY="" WAYLAND_DISPLAY=wayland-quillmere start_program main
  wait_for_frames || fail "no exact frames over mutter's whole output: $(cat "$work/verdict")"
  grep -q "at the window's size" "$work/main.stderr" ||
    fail "the page was not drawn at the window's size: $(head -n1 "$work/main.stderr")"
  end_with_esc
  pass "through mutter, which filters what it scales: the page drawn at the window's size, exact frames; Esc ends it with 0"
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
