#!/usr/bin/env bash
# A real-window soak, not run in CI: quillmere full-screen under Xvfb for a few minutes, its
# focus taken away for 2 s in every 6 (xdotool), then Esc. Prints the process's resident
# memory (VmRSS) at the start and the end, and fails if the program ended early, ended with
# anything but 0, or grew by more than 2 MB.
#
# Usage: realwindow_soak.sh [SECONDS] [BIN_DIR]
#   SECONDS of running (default 180); BIN_DIR holds quillmere, bump.pcx and BUMPMAP.PCX
#   (default build/default/bin).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-180}
bin=$(cd "${2:-$here/../../build/default/bin}" && pwd)
allowed_growth_kb=2048

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || {
    echo "realwindow_soak: $tool is missing (Debian: xvfb, xdotool)" >&2
    exit 2
  }
done
for file in quillmere bump.pcx BUMPMAP.PCX; do
  [[ -e "$bin/$file" ]] || { echo "realwindow_soak: $bin/$file is missing; build first" >&2; exit 2; }
done

source "$here/../../scripts/virtual_screen.sh"

start_virtual_screen || exit 1

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
alive() { kill -0 "$program_pid" 2>/dev/null; }

ln -s "$bin/bump.pcx" "$bin/BUMPMAP.PCX" "$work/"
(cd "$work" && QUILLMERE_STATS=1 exec "$bin/quillmere" 2>"$work/stderr") &
program_pid=$!
# Start-up: the display, the images, the first frame shown (which the program reports).
for _ in $(seq 600); do
  alive || { echo "realwindow_soak: quillmere ended at start-up:" >&2; cat "$work/stderr" >&2; exit 1; }
  grep -q 'first frame shown' "$work/stderr" && break
  sleep 0.1
done
grep -q 'first frame shown' "$work/stderr" ||
  { echo "realwindow_soak: no frame shown within 60 s" >&2; exit 1; }
window=$(xdotool search --pid "$program_pid" | head -n1)
root=$(xdotool search --maxdepth 0 --name "" | head -n1)  # the root window
start_kb=$(rss_kb "$program_pid")
echo "start: VmRSS ${start_kb} kB; running ${seconds} s with the focus away 2 s in every 6"

end_at=$((SECONDS + seconds))
toggles=0
while ((SECONDS < end_at)); do
  sleep 4
  alive || { echo "realwindow_soak: quillmere ended during the run:" >&2; cat "$work/stderr" >&2; exit 1; }
  xdotool windowfocus "$root"
  sleep 2
  xdotool windowfocus "$window"
  toggles=$((toggles + 1))
done
end_kb=$(rss_kb "$program_pid")
echo "end: VmRSS ${end_kb} kB after ${toggles} focus changes ($((end_kb - start_kb)) kB more)"

xdotool key Escape
for _ in $(seq 100); do
  alive || break
  sleep 0.1
done
if alive; then
  echo "realwindow_soak: quillmere did not end on Esc" >&2
  exit 1
fi
status=0
wait "$program_pid" || status=$?
program_pid=""
cat "$work/stderr"
if ((status != 0)); then
  echo "realwindow_soak: quillmere ended with $status" >&2
  exit 1
fi
if ((end_kb - start_kb > allowed_growth_kb)); then
  echo "realwindow_soak: memory grew by more than ${allowed_growth_kb} kB" >&2
  exit 1
fi
echo "realwindow_soak: steady"
