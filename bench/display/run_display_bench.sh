#!/usr/bin/env bash
# Display benchmarks under Xvfb, 24 bits deep. First the stand-in's 20 ms timer pacing
# (display_pacing) and the whole program animating full-screen at 1280 x 1024: its CPU share (user
# + system time over wall time, from /proc), frames a second (counted by the stand-in,
# QUILLMERE_STATS=1), launch to first frame and exit code. Then the whole cost on the screen at
# 1920 x 1080 and 3840 x 2160: the program's share, the display server's share and their total,
# each the median of several runs, each run on a fresh Xvfb; and beside them what the display
# server itself costs for the same frames when asked for no more than it must do (display_floor:
# a plain X client that sends it only the changed pixels). Each figure is printed beside its goal.
#
# Usage: run_display_bench.sh [BIN_DIR]
#   BIN_DIR holds quillmere, display_pacing, display_floor, bump.pcx and BUMPMAP.PCX (default
#   build/default/bin).
#   QUILLMERE_BENCH_SECONDS  length of each measured stretch (default 10)
#   QUILLMERE_BENCH_WARMUP   seconds from launch before measuring (default 2)
#   QUILLMERE_BENCH_RUNS     runs a screen size for the medians (default 3)
#   QUILLMERE_BENCH_BASELINE a folder holding another build's quillmere (and its images): each
#                            run of it goes just before the run of BIN_DIR's, and both are shown
#                            side by side.
#   QUILLMERE_BENCH_SIZES    the large screens measured (default "1920x1080 3840x2160"; only
#                            these two have goals)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../../build/default/bin}" && pwd)
seconds=${QUILLMERE_BENCH_SECONDS:-10}
warmup=${QUILLMERE_BENCH_WARMUP:-2}
runs=${QUILLMERE_BENCH_RUNS:-3}
read -r -a sizes <<<"${QUILLMERE_BENCH_SIZES:-1920x1080 3840x2160}"
baseline=""
if [[ -n "${QUILLMERE_BENCH_BASELINE:-}" ]]; then
  baseline=$(cd "$QUILLMERE_BENCH_BASELINE" && pwd)
fi

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "run_display_bench: $tool is missing (Debian: xvfb, xdotool)" >&2; exit 2; }
done
for file in quillmere display_pacing display_floor bump.pcx BUMPMAP.PCX; do
  [[ -e "$bin/$file" ]] || { echo "run_display_bench: $bin/$file is missing; build first" >&2; exit 2; }
done
if [[ -n "$baseline" ]]; then
  for file in quillmere bump.pcx BUMPMAP.PCX; do
    [[ -e "$baseline/$file" ]] || { echo "run_display_bench: $baseline/$file is missing" >&2; exit 2; }
  done
fi

source "$here/../../scripts/virtual_screen.sh"

# user + system clock ticks of a process and all its threads, from /proc/<pid>/stat (fields 14
# and 15).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
hz=$(getconf CLK_TCK)

# measure BIN SIZE: runs BIN/quillmere full-screen on a fresh Xvfb of SIZE (WIDTHxHEIGHT) and sets
# program_share and server_share (% of one core over the measured stretch), rate (frames a
# second, or empty), first_ms (launch to first frame shown, or empty), drawn (how the pages
# reached the window, as the program tells it) and status (exit code after Esc). Returns 1 if
# the program would not start or end.
measure() {
  local from=$1 size=$2
  start_virtual_screen "$size" || return 1
  local run="$work/run"
  rm -rf "$run"
  mkdir "$run"
  ln -s "$from/bump.pcx" "$from/BUMPMAP.PCX" "$run/"
  local launched
  launched=$(date +%s.%N)
  (cd "$run" && QUILLMERE_STATS=1 exec "$from/quillmere" 2>"$run/stderr") &
  program_pid=$!
  sleep "$warmup"
  if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "quillmere ended early:" >&2
    cat "$run/stderr" >&2
    return 1
  fi
  local p0 x0 w0 p1 x1 w1
  p0=$(cpu_ticks "$program_pid")
  x0=$(cpu_ticks "$xvfb_pid")
  w0=$(date +%s.%N)
  sleep "$seconds"
  p1=$(cpu_ticks "$program_pid")
  x1=$(cpu_ticks "$xvfb_pid")
  w1=$(date +%s.%N)
  xdotool key Escape
  for _ in $(seq 50); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "quillmere did not end within 5 s of Esc" >&2
    return 1
  fi
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  stop_virtual_screen
  program_share=$(awk -v t="$((p1 - p0))" -v hz="$hz" -v a="$w0" -v b="$w1" \
    'BEGIN { printf "%.2f", 100 * (t / hz) / (b - a) }')
  server_share=$(awk -v t="$((x1 - x0))" -v hz="$hz" -v a="$w0" -v b="$w1" \
    'BEGIN { printf "%.2f", 100 * (t / hz) / (b - a) }')
  rate=$(sed -n 's/.*: \([0-9.]*\) frames a second.*/\1/p' "$run/stderr")
  first_ms=""
  local first
  first=$(sed -n 's/.*first frame shown at \([0-9.]*\).*/\1/p' "$run/stderr")
  if [[ -n "$first" ]]; then
    first_ms=$(awk -v a="$launched" -v b="$first" 'BEGIN { printf "%.1f", 1000 * (b - a) }')
  fi
  drawn=$(sed -n 's/^standin: pages drawn //p' "$run/stderr")
  grep -v 'frames a second\|first frame shown\|pages drawn' "$run/stderr" >&2 || true
}

# measure_floor SIZE: runs display_floor on a fresh Xvfb of SIZE and sets floor_share (the
# server's % of one core over the measured stretch) and floor_sent (its report of the pixels it
# sent). Returns 1 if it would not run.
measure_floor() {
  local size=$1
  start_virtual_screen "$size" || return 1
  local run="$work/floor"
  rm -rf "$run"
  mkdir "$run"
  ln -s "$bin/bump.pcx" "$bin/BUMPMAP.PCX" "$run/"
  (cd "$run" && exec "$bin/display_floor" "$((warmup + seconds + 1))" >"$run/out" 2>&1) &
  local floor_pid=$!
  sleep "$warmup"
  local x0 x1 w0 w1
  x0=$(cpu_ticks "$xvfb_pid")
  w0=$(date +%s.%N)
  sleep "$seconds"
  x1=$(cpu_ticks "$xvfb_pid")
  w1=$(date +%s.%N)
  if ! wait "$floor_pid"; then
    cat "$run/out" >&2
    return 1
  fi
  stop_virtual_screen
  floor_share=$(awk -v t="$((x1 - x0))" -v hz="$hz" -v a="$w0" -v b="$w1" \
    'BEGIN { printf "%.2f", 100 * (t / hz) / (b - a) }')
  floor_sent=$(sed -n 's/.*page pixels sent a frame: \(.*\)/\1/p' "$run/out")
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
verdict() { awk -v v="$1" -v goal="$2" 'BEGIN { print (v <= goal) ? "met" : "MISSED" }'; }

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores"
echo "each measured stretch ${seconds} s, after ${warmup} s from launch"
echo

start_virtual_screen || exit 1
echo "== the stand-in's 20 ms timer (display_pacing), Xvfb 1280x1024"
"$bin/display_pacing" "$seconds"
stop_virtual_screen
echo

echo "== quillmere animating full-screen, Xvfb 1280x1024"
measure "$bin" 1280x1024 || exit 1
awk -v s="$program_share" -v x="$server_share" 'BEGIN {
  printf "CPU share: %.1f%% of one core (goal at most 10%%: %s); display server %.1f%%\n",
         s, s <= 10 ? "met" : "MISSED", x }'
if [[ -n "$rate" ]]; then
  awk -v r="$rate" 'BEGIN { printf "frames a second: %.2f (goal 50: %s)\n", r,
                            (r >= 49.8 && r <= 50.2) ? "met" : "MISSED" }'
else
  echo "frames a second: not reported"
fi
if [[ -n "$first_ms" ]]; then
  awk -v ms="$first_ms" 'BEGIN { printf "launch to first frame shown: %.1f ms (goal under 150 ms: %s)\n",
                                 ms, ms < 150 ? "met" : "MISSED" }'
else
  echo "launch to first frame shown: not reported"
fi
echo "exit code after Esc: $status (goal 0)"
echo

echo "== the program and the display server together, % of one core, median of $runs runs"
for size in "${sizes[@]}"; do
  case $size in
    1920x1080) goal=3 ;;
    3840x2160) goal=5 ;;
    [0-9]*x[0-9]*) goal="" ;;
    *) echo "run_display_bench: $size is not a screen size (WIDTHxHEIGHT)" >&2; exit 2 ;;
  esac
  programs=() servers=() totals=() rates=() floors=()
  base_programs=() base_servers=() base_totals=()
  for ((i = 1; i <= runs; ++i)); do
    if [[ -n "$baseline" ]]; then
      measure "$baseline" "$size" || exit 1
      base_programs+=("$program_share") base_servers+=("$server_share")
      base_totals+=("$(awk -v a="$program_share" -v b="$server_share" 'BEGIN { print a + b }')")
      printf '  %s run %d baseline: program %5.2f  server %5.2f\n' "$size" "$i" \
        "$program_share" "$server_share"
    fi
    measure "$bin" "$size" || exit 1
    [[ "$status" == 0 ]] || { echo "quillmere ended with $status after Esc at $size" >&2; exit 1; }
    programs+=("$program_share") servers+=("$server_share") rates+=("${rate:-0}")
    totals+=("$(awk -v a="$program_share" -v b="$server_share" 'BEGIN { print a + b }')")
    printf '  %s run %d: program %5.2f  server %5.2f  frames a second %s  (pages drawn %s)\n' \
      "$size" "$i" "$program_share" "$server_share" "${rate:-?}" "${drawn:-?}"
    measure_floor "$size" || exit 1
    floors+=("$floor_share")
    printf '  %s run %d: display_floor: server %5.2f  (page pixels sent a frame: %s)\n' \
      "$size" "$i" "$floor_share" "${floor_sent:-?}"
  done
  total=$(median "${totals[@]}")
  judged="no goal"
  [[ -z "$goal" ]] || judged="goal at most $goal%: $(verdict "$total" "$goal")"
  printf '%s: program %.1f%%, display server %.1f%%, total %.1f%% (%s); %.2f frames a second\n' \
    "$size" "$(median "${programs[@]}")" "$(median "${servers[@]}")" "$total" "$judged" \
    "$(median "${rates[@]}")"
  printf '%s: the display server alone, sent only the changed pixels: %.1f%% (display_floor)\n' \
    "$size" "$(median "${floors[@]}")"
  if [[ -n "$baseline" ]]; then
    printf '%s baseline: program %.1f%%, display server %.1f%%, total %.1f%%\n' \
      "$size" "$(median "${base_programs[@]}")" "$(median "${base_servers[@]}")" \
      "$(median "${base_totals[@]}")"
  fi
done
