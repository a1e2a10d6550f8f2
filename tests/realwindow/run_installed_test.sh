#!/usr/bin/env bash
# The program installed under a prefix of the user's choice finds the pair installed with it from
# its own folder: `cmake --install BUILD_DIR --prefix PREFIX`, then PREFIX/bin/quillmere started
# in an empty folder on a 640 x 480 virtual screen shows that pair's exact frames, and Esc ends
# it with exit code 0.
#
# Usage: run_installed_test.sh BUILD_DIR PREFIX SCREENSHOT_CHECK
set -euo pipefail

build_dir=$1
prefix=$2
checker=$3
here=$(cd "$(dirname "$0")" && pwd)
program=$prefix/bin/quillmere
images=$prefix/share/quillmere

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

rm -rf "$prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
for file in "$program" "$images/bump.pcx" "$images/BUMPMAP.PCX"; do
  [[ -s "$file" ]] || fail "the install made no $file"
done

start_virtual_screen 640x480 || fail "no virtual screen"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan_suppressions.txt"
mkdir "$work/run"
note_program_start
(cd "$work/run" && QUILLMERE_STATS=1 exec "$program" 2>"$work/stderr") &
program_pid=$!
wait_first_frame
picture_on_screen 640x480
wait_exact_frame 5 "$left" "$top" "$picture_width" "$picture_height"
end_with_esc
echo "PASS: installed in $prefix and started in an empty folder, it shows frame $frame of the" \
  "installed pair exactly; Esc ends it with 0"
