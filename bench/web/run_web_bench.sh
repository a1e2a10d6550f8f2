#!/usr/bin/env bash
# Builds the site and the frame step timing (native and WebAssembly), then measures the page in
# headless Chromium and prints each figure beside its goal. QUILLMERE_BENCH_SECONDS sets how
# long the frame rate and CPU are measured (5 s by default).
set -euo pipefail
cd "$(dirname "$0")/../.."
# Debian's emcc runs its JavaScript tools with Debian's own Node.js packages.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target frame_step_timing
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
node bench/web/run_web_bench.mjs build/web build/default/bin/frame_step_timing
