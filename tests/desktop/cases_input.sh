# shellcheck shell=bash
# Sourced by run_desktop_case.sh: the cases of bursts of input while the program is stopped or runs. A case CASE is the function case_CASE (dashes as
# underscores); each uses the helpers of desktop_helpers.sh.

case_key_burst() {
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
}

case_focus_bursts() {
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
}
