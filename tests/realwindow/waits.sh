# shellcheck shell=bash
# Sourced by the scripts that run the program on a virtual screen, for waiting on what it does.
# Every wait is for a state (a window mapped, a frame shown, the process ended), looked at again
# and again until it holds, so that a wait that succeeds lasts only as long as the state takes to
# come; the deadline only says when to give up, and is long enough for a busy 2-core machine
# running the sanitized build.
#
# patience: the deadline of a wait, in seconds, where the caller names none.
#
# until_true SECONDS COMMAND...: runs COMMAND (its output thrown away) every 50 ms until it
# succeeds; false if it has not within SECONDS.
#
# wait_exit PID [SECONDS]: waits for PID, a child of the caller, to end; sets `status` to its exit
# code, or to "running" if it has not ended within SECONDS.
#
# ended_with: how the last wait_exit found the program, in words ("exit code 0", "still running
# after 60 s").
#
# end_with_esc: presses Esc and waits for the program (program_pid) to end; calls the caller's
# `fail` unless it ends with exit code 0, and clears program_pid once it has ended.
#
# note_program_start: notes the time now as the program's start, for frames_by_now.
#
# frames_by_now: the most frames the program can have shown since it started: 50 a second, one
# for each 20 ms tick of its timer, and a second's worth more.

patience=60
program_started_us=""

until_true() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

wait_exit() {
  local pid=$1 deadline=$((SECONDS + ${2:-$patience}))
  while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    status=running
    return
  fi
  status=0
  wait "$pid" || status=$?
}

ended_with() {
  if [[ "$status" == running ]]; then
    echo "still running after $patience s"
  else
    echo "exit code $status"
  fi
}

end_with_esc() {
  xdotool key Escape
  wait_exit "$program_pid"
  [[ "$status" == running ]] || program_pid=""
  [[ "$status" == 0 ]] || fail "after Esc: $(ended_with), not exit code 0"
}

note_program_start() {
  program_started_us=${EPOCHREALTIME//[!0-9]/}
}

frames_by_now() {
  local now_us=${EPOCHREALTIME//[!0-9]/}
  echo $(((now_us - program_started_us) / 20000 + 50))
}
