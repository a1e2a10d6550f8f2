#!/usr/bin/env bash
# A longer fuzzing run of both PCX fuzzers, one after the other, each for SECONDS (default
# 300). Builds them first in build/fuzz-long. What each fuzzer finds stays in
# build/fuzz-long/fuzz/long/<kind>/: the grown corpus in corpus/, a failing input in crashes/.
# Usage: fuzz/run_long.sh [SECONDS]
set -euo pipefail
seconds=${1:-300}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLMERE_FUZZ_BUILD:-$root/build/fuzz-long}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target pcx_stream_fuzzer pcx_file_fuzzer pcx_fuzz_seeds

status=0
for kind in stream file; do
  work=$build/fuzz/long/$kind
  mkdir -p "$work/corpus" "$work/crashes"
  echo "=== pcx_${kind}_fuzzer for ${seconds} s"
  # The corpus grows from one run to the next, so each long run starts where the last ended.
  "$build/fuzz/bin/pcx_${kind}_fuzzer" -dict="$root/fuzz/pcx.dict" -max_total_time="$seconds" \
    -artifact_prefix="$work/crashes/" -print_final_stats=1 \
    "$work/corpus" "$build/fuzz/seeds/$kind" || status=1
done
if [ "$status" -ne 0 ]; then
  echo "A fuzzer failed; its input is in $build/fuzz/long/*/crashes/" >&2
fi
exit "$status"
