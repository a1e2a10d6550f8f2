# Sourced by the real-window tests once they have set `program` (the program to run), `images`
# (the folder holding bump.pcx and BUMPMAP.PCX) and `here` (their own folder). Brings the virtual
# screen (scripts/virtual_screen.sh, with `work` and its clean-up), the waits (waits.sh), and:
#
# fail MESSAGE...: says the test failed, shows the program's standard error, and exits 1.
#
# start_quillmere: starts the program in $work/run beside links to the images, its standard
# error in $work/stderr, with QUILLMERE_STATS=1 so that it says when its first frame is shown;
# sets program_pid and notes its start. Started in the background of a script, it starts with
# SIGINT and SIGQUIT ignored. It may be started again once the one before has ended. With
# MEMORY_LIMIT_KIB set, it runs under that limit of its memory (`ulimit -v`).
#
# wait_first_frame: waits until the program says it has shown its first frame; fails, saying
# so, if it ends first or has not within the patience.
#
# start_on_screen [SIZE [XVFB_ARG...]]: a virtual screen (start_virtual_screen's arguments), the
# program on it, and its first frame waited for.
#
# shoot FILE: a shot of the whole screen into FILE (XWD); a caller may define its own instead.
#
# wait_exact_frame FROM X Y WIDTH HEIGHT: takes shots until one shows, exactly, frame FROM of the
# effect or a later one that the program can have reached by now, scaled into that rect between
# black bars (checked by $checker); sets `frame` and `shots`. Fails, with the last verdict, if
# the program ends first or none has within the patience.
#
# picture_on_screen WIDTHxHEIGHT: where the picture lands on a screen of that size, at the
# largest whole-number scale that fits, centred: sets scale, picture_width, picture_height, left
# and top.

# shellcheck shell=bash disable=SC2154 # program, images and here are the caller's
# shellcheck source=../../scripts/virtual_screen.sh
source "$here/../../scripts/virtual_screen.sh"
# shellcheck source=waits.sh
source "$here/waits.sh"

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
  mkdir -p "$work/run"
  ln -sf "$images/bump.pcx" "$images/BUMPMAP.PCX" "$work/run/"
  note_program_start
  (
    cd "$work/run"
    [[ -z "${MEMORY_LIMIT_KIB:-}" ]] || ulimit -v "$MEMORY_LIMIT_KIB"
    QUILLMERE_STATS=1 exec "$program" 2>"$work/stderr"
  ) &
  program_pid=$!
}

# The program has said it showed its first frame, or has ended.
first_frame_or_end() {
  grep -q "first frame shown" "$work/stderr" || ! kill -0 "$program_pid" 2>/dev/null
}

wait_first_frame() {
  until_true "$patience" first_frame_or_end ||
    fail "no frame shown within $patience s of the start"
  kill -0 "$program_pid" 2>/dev/null || fail "quillmere ended before it showed a frame"
}

start_on_screen() {
  start_virtual_screen "$@" || fail "no virtual screen ${*:-of the size by default}"
  start_quillmere
  wait_first_frame
}

shoot() { xwd -root -silent >"$1"; }

wait_exact_frame() {
  local from=$1 deadline=$((SECONDS + patience))
  shots=0
  while ((SECONDS < deadline)); do
    kill -0 "$program_pid" 2>/dev/null || fail "quillmere ended while it animated"
    shoot "$work/shot" || fail "no screenshot"
    shots=$((shots + 1))
    if "$checker" --frames --up-to "$(frames_by_now)" "$images" "${@:2:4}" "$work/shot" \
      >"$work/frame" 2>"$work/verdict"; then
      frame=$(awk '{print $3}' "$work/frame")
      ((frame < from)) || return 0
      echo "frame $frame, not yet $from" >"$work/verdict"
      # Frame FROM is due in (FROM - frame) ticks of 20 ms at the soonest.
      sleep "$(printf '%d.%02d' $(((from - frame) / 50)) $(((from - frame) % 50 * 2)))"
    fi
    sleep 0.1
  done
  fail "no shot in $shots over $patience s showed frame $from or a later one exactly:" \
    "$(cat "$work/verdict")"
}

picture_on_screen() {
  local width=${1%x*} height=${1#*x}
  scale=$((width / 640 < height / 480 ? width / 640 : height / 480))
  picture_width=$((640 * scale))
  picture_height=$((480 * scale))
  left=$(((width - picture_width) / 2))
  top=$(((height - picture_height) / 2))
}
