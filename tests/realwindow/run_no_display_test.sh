#!/usr/bin/env bash
# With no display at all (no DISPLAY, no WAYLAND_DISPLAY, no SDL_VIDEODRIVER) the program reports
# the failed set-up on standard error and ends with exit code 1, and never runs unseen.
#
# Usage: run_no_display_test.sh QUILLMERE IMAGE_DIR
set -euo pipefail

program=$1
images=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ln -s "$images/bump.pcx" "$images/BUMPMAP.PCX" "$work/"
status=0
(cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  timeout -k 5 20 "$program" 2>"$work/stderr" </dev/null) || status=$?
cat "$work/stderr"
if ((status == 124 || status == 137)); then
  echo "FAIL: quillmere still ran after 20 s with no display" >&2
  exit 1
fi
if ! grep -Eq 'DirectDraw initialization failed with error code [0-9A-F]{8}' "$work/stderr"; then
  echo "FAIL: no 'DirectDraw initialization failed with error code ...' on standard error" >&2
  exit 1
fi
if ((status != 1)); then
  echo "FAIL: exit code $status, not 1" >&2
  exit 1
fi
echo "PASS: set-up failure reported and exit code 1"
