# Sourced by the real-window tests once they have set `program` (the program to run), `images`
# (the folder holding bump.pcx and BUMPMAP.PCX) and `here` (their own folder). Brings the virtual
# screen (scripts/virtual_screen.sh, with `work` and its clean-up), and:
#
# fail MESSAGE...: says the test failed, shows the program's standard error, and exits 1.
#
# start_quillmere: starts the program in $work/run beside links to the images, its standard
# error in $work/stderr; sets program_pid.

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
  # program's.
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan_suppressions.txt"
  mkdir "$work/run"
  ln -s "$images/bump.pcx" "$images/BUMPMAP.PCX" "$work/run/"
  (cd "$work/run" && exec "$program" 2>"$work/stderr") &
  program_pid=$!
}
