# shellcheck shell=bash
# Sourced by run_desktop_case.sh: the cases of the start-up failure box: ended by signals, closed by its keys, with and without a window manager. A case CASE is the function case_CASE (dashes as
# underscores); each uses the helpers of desktop_helpers.sh.

case_failure_box() {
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
      until_true "$patience" focus_is "$box" ||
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
}
