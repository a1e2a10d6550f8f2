# shellcheck shell=bash
# Sourced by run_desktop_case.sh: the cases of Wayland compositors (weston's shells, sway, mutter, Xwayland, weston with no seat) and of seats' keyboards that come and go. A case CASE is the function case_CASE (dashes as
# underscores); each uses the helpers of desktop_helpers.sh.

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

case_sway() {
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
    # one: wtype's keyboard is there a while before its Esc, and Esc is typed again (on a new
    # keyboard) until the program ends.
    local deadline=$((SECONDS + patience))
    status=running
    while [[ $status == running ]] && ((SECONDS < deadline)); do
      "${session[@]}" wtype -s 300 -k Escape
      wait_exit "$program_pid" 3
    done
    [[ $status == 0 ]] || fail "(start $start) after Esc: $(ended_with), not exit code 0"
    program_pid=""
  done
  pass "20 starts with wtype's keyboards: no crash, the picture moves once a keyboard has left, Esc ends it with 0"
}

# A headless sway whose only keyboard comes while the program is stopped and presses Esc at
# once, holding it until the program ends: the Esc held as the keyboard enters the window ends it
# with 0, though SDL passes on no key but the modifiers held then.
case_sway_escape_held() {
  start_headless_sway
  start_sway_program main
  until_true "$patience" screen_changes || fail "the picture does not move within $patience s"
  kill -STOP "$program_pid"
  "${session[@]}" wtype -P Escape -s $((patience * 1000)) -p Escape &
  wtype_pid=$!
  extra_pids+=("$wtype_pid")
  until_true "$patience" keyboard_listed || fail "wtype's keyboard never came"
  kill -CONT "$program_pid"
  wait_exit "$program_pid"
  [[ $status == 0 ]] || fail "with Esc held as the keyboard entered: $(ended_with), not exit code 0"
  program_pid=""
  pass "Esc held as a new keyboard enters the window ends the program with 0"
}

case_wayland() {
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
}

case_weston_desktop() {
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
}

case_xwayland() {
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
}

case_wayland_headless() {
  start_weston --backend=headless-backend.so || fail "weston did not start"
  status=0
  env -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=wayland-quillmere \
    timeout -k 5 "$patience" "$program" 2>"$work/main.stderr" </dev/null || status=$?
  ((status == 1)) || fail "exit code $status, not 1"
  grep -q 'Wayland display "wayland-quillmere"' "$work/main.stderr" ||
    fail "the Wayland display that cannot be used is not named"
  pass "$(head -n1 "$work/main.stderr")"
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
