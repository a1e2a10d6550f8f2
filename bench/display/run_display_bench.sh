#!/usr/bin/env bash
# Display benchmarks under Xvfb at 1280 x 1024 x 24: the stand-in's 20 ms timer pacing
# (display_pacing), then the whole program animating full-screen, with its CPU share (user +
# system time over wall time, from /proc) and frames a second (counted by the stand-in,
# QUILLMERE_STATS=1). Each figure is printed beside its goal.
#
# Usage: run_display_bench.sh [BIN_DIR]
#   BIN_DIR holds quillmere, display_pacing, bump.pcx and BUMPMAP.PCX (default build/default/bin).
#   QUILLMERE_BENCH_SECONDS sets the length of each run (default 10).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../../build/default/bin}" && pwd)
seconds=${QUILLMERE_BENCH_SECONDS:-10}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "run_display_bench: $tool is missing (Debian: xvfb, xdotool)" >&2; exit 2; }
done
for file in quillmere display_pacing bump.pcx BUMPMAP.PCX; do
  [[ -e "$bin/$file" ]] || { echo "run_display_bench: $bin/$file is missing; build first" >&2; exit 2; }
done

source "$here/../../scripts/virtual_screen.sh"

start_virtual_screen || exit 1

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores"
echo "screen: Xvfb 1280x1024x24 on $DISPLAY; each run ${seconds} s"
echo
echo "== the stand-in's 20 ms timer (display_pacing)"
"$bin/display_pacing" "$seconds"
echo

echo "== quillmere animating full-screen"
# user + system clock ticks of a process, from /proc/<pid>/stat (fields 14 and 15).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
ln -s "$bin/bump.pcx" "$bin/BUMPMAP.PCX" "$work/"
launched=$(date +%s.%N)
(cd "$work" && QUILLMERE_STATS=1 exec "$bin/quillmere" 2>"$work/stderr") &
program_pid=$!
sleep 2  # start-up: the images are read and the first frames shown
kill -0 "$program_pid" 2>/dev/null || { echo "quillmere ended early:" >&2; cat "$work/stderr" >&2; exit 1; }
ticks_before=$(cpu_ticks "$program_pid")
wall_before=$(date +%s.%N)
sleep "$seconds"
ticks_after=$(cpu_ticks "$program_pid")
wall_after=$(date +%s.%N)
xdotool key Escape
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "quillmere did not end within 5 s of Esc" >&2
  exit 1
fi
status=0
wait "$program_pid" || status=$?
program_pid=""

awk -v t="$((ticks_after - ticks_before))" -v hz="$(getconf CLK_TCK)" \
    -v w0="$wall_before" -v w1="$wall_after" 'BEGIN {
  share = 100 * (t / hz) / (w1 - w0);
  printf "CPU share: %.1f%% of one core over %.2f s (goal at most 10%%: %s)\n",
         share, w1 - w0, share <= 10 ? "met" : "MISSED"
}'
rate=$(sed -n 's/.*: \([0-9.]*\) frames a second.*/\1/p' "$work/stderr")
if [[ -n "$rate" ]]; then
  awk -v r="$rate" 'BEGIN { printf "frames a second: %.2f (goal 50: %s)\n", r,
                            (r >= 49.8 && r <= 50.2) ? "met" : "MISSED" }'
else
  echo "frames a second: not reported"
fi
first=$(sed -n 's/.*first frame shown at \([0-9.]*\).*/\1/p' "$work/stderr")
if [[ -n "$first" ]]; then
  awk -v a="$launched" -v b="$first" 'BEGIN { ms = 1000 * (b - a);
    printf "launch to first frame shown: %.1f ms (goal under 150 ms: %s)\n", ms,
           ms < 150 ? "met" : "MISSED" }'
else
  echo "launch to first frame shown: not reported"
fi
echo "exit code after Esc: $status (goal 0)"
grep -v 'frames a second\|first frame shown' "$work/stderr" >&2 || true
