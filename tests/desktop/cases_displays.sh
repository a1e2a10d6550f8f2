# shellcheck shell=bash
# Sourced by run_desktop_case.sh: the cases of displays that are missing, late or that go while the program runs. A case CASE is the function case_CASE (dashes as
# underscores); each uses the helpers of desktop_helpers.sh.

case_no_display() {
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
}

case_late_display() {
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
}

case_display_gone() {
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
}
