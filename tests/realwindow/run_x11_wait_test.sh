#!/usr/bin/env bash
# Runs the X11 wait test binary on a fresh Xvfb.
#
# Usage: run_x11_wait_test.sh X11_WAIT_TESTS
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/virtual_screen.sh"

start_virtual_screen 1280x1024 || { echo "FAIL: no virtual screen" >&2; exit 1; }
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan_suppressions.txt"
"$1"
