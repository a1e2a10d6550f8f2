#!/usr/bin/env bash
# Where the X server cannot scale the page exactly, QUILLMERE_STATS=1 says why, once: on an
# Xvfb screen smaller than the page, the pages go in the window's own pixels and the program
# says, on one line, that the server would have to shrink the page.
#
# Usage: run_unscaled_reason_test.sh QUILLMERE IMAGE_DIR
set -euo pipefail

program=$1
images=$2
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=quillmere_on_screen.sh
source "$here/quillmere_on_screen.sh"

start_on_screen 600x450
end_with_esc

grep -q "^standin: pages drawn in the window's own pixels" "$work/stderr" ||
  fail "the pages did not go in the window's own pixels"
said=$(grep -c "^standin: the X server does not scale the page: .*smaller than the page" \
  "$work/stderr" || true)
((said == 1)) || fail "why the server does not scale the page was said $said times, not once"
echo "PASS: the pages went in the window's own pixels, and why was said once"
