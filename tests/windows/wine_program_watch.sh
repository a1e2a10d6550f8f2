# shellcheck shell=bash disable=SC2154 # program_pid, work, capture, frame_match, fail: the caller's
# Sourced by the scripts that run the Windows program under Wine and watch it: waiting on it,
# its end, its windows and boxes, and the effect's frames on the screen. `program_name`
# (quillmere.exe unless set) names it in the failures.

# waits_for SECONDS COMMAND...: true once the command succeeds, false if it never does in time
# or the program has ended.
waits_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.2
  done
}

# Exactly, case and all (xdotool's search ignores case). The greps on xwininfo's tree read it
# whole: with pipefail, a grep -q that stopped at the match would make xwininfo, still writing
# the windows after it (a window manager's frames), end on SIGPIPE, and the match count as none.
window_titled() { xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": (" >/dev/null; }
box_says() { grep -q "trace:msgbox:MSGBOX_OnInit L\"$1" "$work/stderr"; }

# ends_with STATUS SECONDS: the program ends within SECONDS with exit code STATUS.
ends_with() {
  local expected=$1 seconds=$2
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "${program_name:-quillmere.exe} still runs $seconds s later"
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  ((status == expected)) || fail "exit code $status, not $expected"
}

shoot() { xwd -root -silent | convert xwd:- "rgb:$1"; }

# shows_frames IMAGES [MATCH_OPTIONS]: two shots a little apart, until both are frames of the
# effect on the images in IMAGES or 30 s have gone; the last verdict is the one reported.
shows_frames() {
  local images=$1 match_options=${2:-}
  local deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    kill -0 "$program_pid" 2>/dev/null || fail "${program_name:-quillmere.exe} ended before it animated"
    if shoot "$work/first.rgb" && sleep 0.3 && shoot "$work/second.rgb"; then
      # The matcher stops reading once it has found both shots.
      set +o pipefail
      # shellcheck disable=SC2086 # the options are words
      "$capture" -n 3000 -C "$images" --raw - 2>/dev/null |
        "$frame_match" $match_options "$work/first.rgb" "$work/second.rgb" >"$work/verdict" 2>&1
      local status=${PIPESTATUS[1]}
      set -o pipefail
      ((status == 0)) && { cat "$work/verdict"; return 0; }
    fi
    sleep 0.5
  done
  cat "$work/verdict" >&2
  return 1
}
