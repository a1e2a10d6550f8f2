# Sourced by the real-window tests once they have set `program` (the program to run), `images`
# (the folder holding bump.pcx and BUMPMAP.PCX) and `here` (their own folder). Brings the virtual
# screen (scripts/virtual_screen.sh, with `work` and its clean-up), and:
#
# fail MESSAGE...: says the test failed, shows the program's standard error, and exits 1.
#
# start_quillmere: starts the program in $work/run beside links to the images, its standard
# error in $work/stderr; sets program_pid.
#
# picture_on_screen WIDTHxHEIGHT: where the picture lands on a screen of that size, at the
# largest whole-number scale that fits, centred: sets scale, picture_width, picture_height, left
# and top.
#
# end_with_esc SECONDS: presses Esc (on the X display in DISPLAY) and fails unless the program
# ends within SECONDS with exit code 0.

# shellcheck shell=bash disable=SC2154 # program, images and here are the caller's
# shellcheck source=../../scripts/virtual_screen.sh
source "$here/../../scripts/virtual_screen.sh"

fail() {
  echo "FAIL: $*" >&2
  if [[ -s "$work/stderr" ]]; then
    echo "--- quillmere's standard error:" >&2
    cat "$work/stderr" >&2
  fi
  exit 1
}

start_quillmere() {
  # Under LeakSanitizer, the block D-Bus keeps for SDL until the process ends is not the
  # program's (nor, in a caller's own list of what is not, LSAN_SUPPRESSIONS, others).
  local suppressions=${LSAN_SUPPRESSIONS:-$here/lsan_suppressions.txt}
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions"
  mkdir "$work/run"
  ln -s "$images/bump.pcx" "$images/BUMPMAP.PCX" "$work/run/"
  (cd "$work/run" && exec "$program" 2>"$work/stderr") &
  program_pid=$!
}

picture_on_screen() {
  local width=${1%x*} height=${1#*x}
  scale=$((width / 640 < height / 480 ? width / 640 : height / 480))
  picture_width=$((640 * scale))
  picture_height=$((480 * scale))
  left=$(((width - picture_width) / 2))
  top=$(((height - picture_height) / 2))
}

end_with_esc() {
  xdotool key Escape
  local deadline=$((SECONDS + $1))
  while ((SECONDS < deadline)) && kill -0 "$program_pid" 2>/dev/null; do
    sleep 0.05
  done
  kill -0 "$program_pid" 2>/dev/null && fail "quillmere still runs $1 s after Esc"
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  ((status == 0)) || fail "exit code after Esc is $status, not 0"
}
