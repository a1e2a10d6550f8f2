# shellcheck shell=bash disable=SC2154 # case_name and work are the caller's
# Sourced by the scripts that run the desktop cases, after scripts/virtual_screen.sh: a case's
# verdict, with the standard error of what it started on failing, and the helpers it started
# (extra_pids: window managers, compositors, clients) ended before the screen.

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

end_helpers() {
  local pid
  for pid in "${extra_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  end_virtual_screen
}
trap end_helpers EXIT
