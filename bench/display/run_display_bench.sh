#!/usr/bin/env bash
# Display benchmarks. First the stand-in's 20 ms timer pacing (display_pacing) and the whole
# program animating full-screen on a 1280 x 1024 Xvfb: its CPU share, frames a second (counted
# by the stand-in, QUILLMERE_STATS=1), launch to first frame and exit code. Then the program
# beside its peers, a careful SDL2 port with its own plain effect (careful_port_plain, a user's
# real alternative) and the same port showing our effect (careful_port): on Xvfb screens of
# each size, and on Wayland (weston nested in Xvfb, kiosk shell, pixman) at 1920 x 1080, the
# program's own share and the display server's (Xvfb; on Wayland weston and Xvfb), each run on
# a fresh server, the two taken by turns in each round, medians of the rounds; and what the
# careful ports cost against the program, the ratios the program is judged by. Beside them on X11
# what the X server itself costs for the same frames when asked for no more than it must do
# (display_floor: a plain X client that sends it only the changed pixels). Each figure is
# printed beside its goal. CPU time is the kernel's count for every thread of the process
# (/proc/PID/task/*/sched), over a stretch after a warm-up.
#
# Usage: run_display_bench.sh [BIN_DIR]
#   BIN_DIR holds quillmere, careful_port, careful_port_plain, display_pacing, display_floor,
#   bump.pcx and BUMPMAP.PCX (default build/default/bin).
#   QUILLMERE_BENCH_SECONDS  length of each measured stretch (default 10)
#   QUILLMERE_BENCH_WARMUP   seconds from launch before measuring (default 2)
#   QUILLMERE_BENCH_RUNS     rounds for the medians (default 3)
#   QUILLMERE_BENCH_SIZES    the X11 screens measured beside the careful ports (default
#                            "640x480 1920x1080 3840x2160 7680x4320", the sizes with goals)
#   QUILLMERE_BENCH_WAYLAND  the Wayland screen (default 1920x1080; "none" leaves Wayland out)
#   QUILLMERE_BENCH_BASELINE a folder holding another build's quillmere (and its images): each
#                            round runs it too, and it is shown beside.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../../build/default/bin}" && pwd)
seconds=${QUILLMERE_BENCH_SECONDS:-10}
warmup=${QUILLMERE_BENCH_WARMUP:-2}
runs=${QUILLMERE_BENCH_RUNS:-3}
read -r -a sizes <<<"${QUILLMERE_BENCH_SIZES:-640x480 1920x1080 3840x2160 7680x4320}"
wayland_size=${QUILLMERE_BENCH_WAYLAND:-1920x1080}
baseline=""
if [[ -n "${QUILLMERE_BENCH_BASELINE:-}" ]]; then
  baseline=$(cd "$QUILLMERE_BENCH_BASELINE" && pwd)
fi

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "run_display_bench: $tool is missing (Debian: xvfb, xdotool)" >&2; exit 2; }
done
if [[ "$wayland_size" != none ]] && ! command -v weston >/dev/null; then
  echo "run_display_bench: weston is missing (Debian: weston), or set QUILLMERE_BENCH_WAYLAND=none" >&2
  exit 2
fi
for file in quillmere careful_port careful_port_plain display_pacing display_floor bump.pcx \
  BUMPMAP.PCX; do
  [[ -e "$bin/$file" ]] || { echo "run_display_bench: $bin/$file is missing; build first" >&2; exit 2; }
done
if [[ -n "$baseline" ]]; then
  for file in quillmere bump.pcx BUMPMAP.PCX; do
    [[ -e "$baseline/$file" ]] || { echo "run_display_bench: $baseline/$file is missing" >&2; exit 2; }
  done
fi
for size in "${sizes[@]}" "$wayland_size"; do
  [[ $size == none || $size =~ ^[0-9]+x[0-9]+$ ]] ||
    { echo "run_display_bench: $size is not a screen size (WIDTHxHEIGHT)" >&2; exit 2; }
done

source "$here/../../scripts/virtual_screen.sh"

hz=$(getconf CLK_TCK)
# cpu_ms PID: the CPU time of every live thread of PID so far, in milliseconds: the scheduler's
# count to the microsecond where the kernel shows it, else user + system clock ticks.
cpu_ms() {
  if [[ -r "/proc/$1/sched" ]]; then
    cat "/proc/$1"/task/*/sched 2>/dev/null |
      awk '/^se.sum_exec_runtime/ { sum += $3 } END { printf "%.3f", sum }'
  else
    sed 's/^.*) //' "/proc/$1/stat" | awk -v hz="$hz" '{ printf "%.3f", 1000 * ($12 + $13) / hz }'
  fi
}
# share MS_BEFORE MS_AFTER WALL_BEFORE WALL_AFTER: % of one core.
share() { awk -v a="$1" -v b="$2" -v s="$3" -v e="$4" 'BEGIN { printf "%.2f", (b - a) / 10 / (e - s) }'; }
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a + b }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure PROGRAM SIZE [wayland]: runs PROGRAM (quillmere or a careful port, the images beside it)
# full-screen on a fresh Xvfb of SIZE, on weston nested in it with "wayland", and sets
# program_share and server_share (% of one core over the measured stretch; the server is Xvfb,
# and weston too on Wayland), rate (frames a second, or empty), first_ms (launch to first frame
# shown, or empty; quillmere only), drawn (how the pages reached the window, as the program
# tells it) and status (exit code after Esc). Returns 1 if the program would not start or end.
measure() {
  local program=$1 size=$2 on=${3:-x11}
  start_virtual_screen "$size" || return 1
  if [[ $on == wayland ]]; then
    weston_on_screen kiosk "$size" || return 1
    export WAYLAND_DISPLAY=wayland-quillmere
  fi
  local run="$work/run"
  rm -rf "$run"
  mkdir "$run"
  ln -s "$(dirname "$program")/bump.pcx" "$(dirname "$program")/BUMPMAP.PCX" "$run/"
  local launched
  launched=$(date +%s.%N)
  if [[ $on == wayland ]]; then
    (cd "$run" && DISPLAY="" QUILLMERE_STATS=1 exec "$program" >"$run/out" 2>&1) &
  else
    (cd "$run" && QUILLMERE_STATS=1 exec "$program" >"$run/out" 2>&1) &
  fi
  program_pid=$!
  sleep "$warmup"
  if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "$(basename "$program") ended early:" >&2
    cat "$run/out" >&2
    return 1
  fi
  local p0 x0 w0=0 t0 p1 x1 w1=0 t1
  p0=$(cpu_ms "$program_pid")
  x0=$(cpu_ms "$xvfb_pid")
  [[ -n "$weston_pid" ]] && w0=$(cpu_ms "$weston_pid")
  t0=$(date +%s.%N)
  sleep "$seconds"
  p1=$(cpu_ms "$program_pid")
  x1=$(cpu_ms "$xvfb_pid")
  [[ -n "$weston_pid" ]] && w1=$(cpu_ms "$weston_pid")
  t1=$(date +%s.%N)
  xdotool key Escape
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "$(basename "$program") did not end within 10 s of Esc" >&2
    return 1
  fi
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  stop_virtual_screen
  unset WAYLAND_DISPLAY
  program_share=$(share "$p0" "$p1" "$t0" "$t1")
  server_share=$(sum "$(share "$x0" "$x1" "$t0" "$t1")" "$(share "$w0" "$w1" "$t0" "$t1")")
  rate=$(sed -n 's/.* \([0-9.]*\) frames a second.*/\1/p' "$run/out")
  first_ms=""
  local first
  first=$(sed -n 's/.*first frame shown at \([0-9.]*\).*/\1/p' "$run/out")
  if [[ -n "$first" ]]; then
    first_ms=$(awk -v a="$launched" -v b="$first" 'BEGIN { printf "%.1f", 1000 * (b - a) }')
  fi
  drawn=$(sed -n 's/^standin: pages drawn //p; s/^careful_port: drawing on //p' "$run/out")
  grep -v 'frames a second\|first frame shown\|pages drawn\|drawing on\|plugin' "$run/out" >&2 || true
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
  local x0 x1 t0 t1
  x0=$(cpu_ms "$xvfb_pid")
  t0=$(date +%s.%N)
  sleep "$seconds"
  x1=$(cpu_ms "$xvfb_pid")
  t1=$(date +%s.%N)
  if ! wait "$floor_pid"; then
    cat "$run/out" >&2
    return 1
  fi
  stop_virtual_screen
  floor_share=$(share "$x0" "$x1" "$t0" "$t1")
  floor_sent=$(sed -n 's/.*page pixels sent a frame: \(.*\)/\1/p' "$run/out")
}

# side_by_side SIZE ON: rounds of quillmere and the careful ports (and the baseline, if any) on
# SIZE, on x11 or wayland, by turns; prints each run and sets the medians: q_program, q_server,
# q_total, q_rate, c_program, c_server, c_total, c_rate and ratio (careful port with our effect,
# total / quillmere total), and the same p_* and plain_ratio for the port with its own plain
# effect. On X11 display_floor runs in each round too (floor_median).
side_by_side() {
  local size=$1 on=$2 i
  local qp=() qs=() qt=() qr=() cp=() cs=() ct=() cr=() pp=() ps=() pt=() pr=()
  local bp=() bs=() bt=() fl=()
  for ((i = 1; i <= runs; ++i)); do
    # Each round starts with another of the three, so that none always runs first.
    local order=(quillmere careful_port_plain careful_port)
    ((i % 3 == 2)) && order=(careful_port_plain careful_port quillmere)
    ((i % 3 == 0)) && order=(careful_port quillmere careful_port_plain)
    for who in "${order[@]}"; do
      measure "$bin/$who" "$size" "$on" || exit 1
      [[ "$status" == 0 ]] || { echo "$who ended with $status after Esc at $size" >&2; exit 1; }
      printf '  %s %s round %d %-20s program %5.2f  server %5.2f  frames a second %s  (%s)\n' \
        "$size" "$on" "$i" "$who:" "$program_share" "$server_share" "${rate:-?}" "${drawn:-?}"
      if [[ $who == quillmere ]]; then
        qp+=("$program_share") qs+=("$server_share") qr+=("${rate:-0}")
        qt+=("$(sum "$program_share" "$server_share")")
      elif [[ $who == careful_port_plain ]]; then
        pp+=("$program_share") ps+=("$server_share") pr+=("${rate:-0}")
        pt+=("$(sum "$program_share" "$server_share")")
      else
        cp+=("$program_share") cs+=("$server_share") cr+=("${rate:-0}")
        ct+=("$(sum "$program_share" "$server_share")")
      fi
    done
    if [[ -n "$baseline" ]]; then
      measure "$baseline/quillmere" "$size" "$on" || exit 1
      bp+=("$program_share") bs+=("$server_share") bt+=("$(sum "$program_share" "$server_share")")
      printf '  %s %s round %d %-20s program %5.2f  server %5.2f\n' "$size" "$on" "$i" \
        "baseline:" "$program_share" "$server_share"
    fi
    if [[ $on == x11 ]]; then
      measure_floor "$size" || exit 1
      fl+=("$floor_share")
      printf '  %s %s round %d %-20s server %5.2f  (page pixels sent a frame: %s)\n' "$size" \
        "$on" "$i" "display_floor:" "$floor_share" "${floor_sent:-?}"
    fi
  done
  q_program=$(median "${qp[@]}") q_server=$(median "${qs[@]}") q_total=$(median "${qt[@]}")
  q_rate=$(median "${qr[@]}")
  c_program=$(median "${cp[@]}") c_server=$(median "${cs[@]}") c_total=$(median "${ct[@]}")
  c_rate=$(median "${cr[@]}")
  ratio=$(awk -v c="$c_total" -v q="$q_total" 'BEGIN { printf "%.2f", c / q }')
  p_program=$(median "${pp[@]}") p_server=$(median "${ps[@]}") p_total=$(median "${pt[@]}")
  p_rate=$(median "${pr[@]}")
  plain_ratio=$(awk -v c="$p_total" -v q="$q_total" 'BEGIN { printf "%.2f", c / q }')
  floor_median=""
  [[ $on == x11 ]] && floor_median=$(median "${fl[@]}")
  base_line=""
  if [[ -n "$baseline" ]]; then
    base_line=$(printf 'baseline %.2f%% (program %.2f%%, server %.2f%%)' "$(median "${bt[@]}")" \
      "$(median "${bp[@]}")" "$(median "${bs[@]}")")
  fi
}

# The X11 figure for the size Wayland is measured at, from the X11 rounds when they had it.
declare -A x11_program

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores"
echo "each measured stretch ${seconds} s, after ${warmup} s from launch; medians of $runs rounds"
echo

start_virtual_screen || exit 1
echo "== the stand-in's 20 ms timer (display_pacing), Xvfb 1280x1024"
"$bin/display_pacing" "$seconds"
stop_virtual_screen
echo

echo "== quillmere animating full-screen, Xvfb 1280x1024"
measure "$bin/quillmere" 1280x1024 || exit 1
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

# Each size's total on X11, and what the X server alone costs there for the changed pixels, for
# what the largest costs against the one before it.
declare -A x11_total x11_floor

echo "== beside the careful ports on X11 (Xvfb): the program and the X server, % of one core"
for size in "${sizes[@]}"; do
  side_by_side "$size" x11
  x11_program[$size]=$q_program
  x11_total[$size]=$q_total
  x11_floor[$size]=$floor_median
  printf '%s: quillmere %.2f%% (program %.2f%%, X server %.2f%%), %.2f frames a second; careful port with our effect %.2f%% (program %.2f%%, X server %.2f%%), %.2f frames a second\n' \
    "$size" "$q_total" "$q_program" "$q_server" "$q_rate" "$c_total" "$c_program" "$c_server" "$c_rate"
  printf '%s: careful port with its own plain effect %.2f%% (program %.2f%%, X server %.2f%%), %.2f frames a second\n' \
    "$size" "$p_total" "$p_program" "$p_server" "$p_rate"
  plain_goal=""
  case $size in 640x480 | 1920x1080 | 3840x2160 | 7680x4320) plain_goal=2.5 ;; esac
  if [[ -n "$plain_goal" ]]; then
    verdict=$(awk -v r="$plain_ratio" -v g="$plain_goal" 'BEGIN { print (r >= g) ? "met" : "MISSED" }')
    printf '%s: careful port with its own plain effect / quillmere %.2fx (goal at least %sx: %s)\n' \
      "$size" "$plain_ratio" "$plain_goal" "$verdict"
  else
    printf '%s: careful port with its own plain effect / quillmere %.2fx (no goal at this size)\n' \
      "$size" "$plain_ratio"
  fi
  goal=""
  case $size in 640x480 | 1920x1080 | 3840x2160) goal=1.3 ;; esac
  if [[ -n "$goal" ]]; then
    verdict=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r >= g) ? "met" : "MISSED" }')
    printf '%s: careful port with our effect / quillmere %.2fx (goal at least %sx: %s)\n' "$size" "$ratio" "$goal" "$verdict"
  else
    printf '%s: careful port with our effect / quillmere %.2fx (no goal at this size)\n' "$size" "$ratio"
  fi
  printf '%s: the X server alone, sent only the changed pixels: %.2f%% (display_floor)\n' "$size" "$floor_median"
  [[ -z "$base_line" ]] || echo "$size: $base_line"
done
if [[ -n "${x11_total[7680x4320]:-}" && -n "${x11_total[3840x2160]:-}" ]]; then
  awk -v a="${x11_total[7680x4320]}" -v b="${x11_total[3840x2160]}" 'BEGIN {
    printf "7680x4320 against 3840x2160: quillmere %.2fx (goal at most 2.5x: %s)\n", a / b,
           (a <= 2.5 * b) ? "met" : "MISSED" }'
  # Beside it, the same for what the server must do whoever asks: the screen pixels that change
  # grow with the square of the scale (9 against 4 here, 81 against 16), and it writes each.
  awk -v a="${x11_floor[7680x4320]}" -v b="${x11_floor[3840x2160]}" 'BEGIN {
    printf "7680x4320 against 3840x2160: the X server alone, sent only the changed pixels, %.2fx (display_floor)\n", a / b }'
fi
echo

if [[ "$wayland_size" != none ]]; then
  echo "== beside the careful ports on Wayland (weston nested in Xvfb, kiosk shell, pixman): the program, and weston with Xvfb, % of one core"
  side_by_side "$wayland_size" wayland
  printf '%s Wayland: quillmere %.2f%% (program %.2f%%, weston and Xvfb %.2f%%), %.2f frames a second; careful port with our effect %.2f%% (program %.2f%%, weston and Xvfb %.2f%%), %.2f frames a second\n' \
    "$wayland_size" "$q_total" "$q_program" "$q_server" "$q_rate" "$c_total" "$c_program" "$c_server" "$c_rate"
  printf '%s Wayland: careful port with its own plain effect %.2f%% (program %.2f%%, weston and Xvfb %.2f%%), %.2f frames a second\n' \
    "$wayland_size" "$p_total" "$p_program" "$p_server" "$p_rate"
  printf '%s Wayland: careful port with our effect / quillmere %.2fx; with its own plain effect / quillmere %.2fx\n' \
    "$wayland_size" "$ratio" "$plain_ratio"
  wayland_program=$q_program
  wayland_rate=$q_rate
  if [[ -z "${x11_program[$wayland_size]:-}" ]]; then
    # The same size on X11, by turns with Wayland, when the X11 rounds did not have it.
    side_by_side "$wayland_size" x11
    x11_program[$wayland_size]=$q_program
  fi
  awk -v w="$wayland_program" -v x="${x11_program[$wayland_size]}" -v r="$wayland_rate" -v s="$wayland_size" 'BEGIN {
    printf "%s Wayland: quillmere'\''s own process %.2f%% against %.2f%% on X11, %.2fx (goal at most 2x: %s), %.2f frames a second (goal 50.0: %s)\n",
           s, w, x, w / x, (w <= 2 * x) ? "met" : "MISSED", r, (r >= 49.95 && r <= 50.05) ? "met" : "MISSED" }'
  [[ -z "$base_line" ]] || echo "$wayland_size Wayland: $base_line"
fi
