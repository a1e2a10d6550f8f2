# shellcheck shell=bash
# Sourced by run_desktop_case.sh: the cases of other clients: one that destroys the window, a second start of the program. A case CASE is the function case_CASE (dashes as
# underscores); each uses the helpers of desktop_helpers.sh.

case_window_closed() {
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
}

case_two_instances() {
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
}
