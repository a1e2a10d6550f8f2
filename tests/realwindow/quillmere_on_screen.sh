# Sourced by the real-window tests once they have set `program` (the program to run), `images`
# (the folder holding bump.pcx and BUMPMAP.PCX) and `here` (their own folder). Brings the virtual
# screen (scripts/virtual_screen.sh, with `work` and its clean-up), the waits (waits.sh), and:
#
# fail MESSAGE...: says the test failed, shows the program's standard error, and exits 1.
#
# start_quillmere: starts the program in $work/run beside links to the images, its standard
# error in $work/stderr, with QUILLMERE_STATS=1 so that it says when its first frame is shown;
# sets program_pid and notes its start.
#
# wait_first_frame: waits until the program says it has shown its first frame; fails, saying
# so, if it ends first or has not within the patience.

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
  # program's.
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan_suppressions.txt"
  mkdir "$work/run"
  ln -s "$images/bump.pcx" "$images/BUMPMAP.PCX" "$work/run/"
  note_program_start
  (cd "$work/run" && QUILLMERE_STATS=1 exec "$program" 2>"$work/stderr") &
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
