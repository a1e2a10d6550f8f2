#!/usr/bin/env bash
# Builds Quillmere and runs every test: the ordinary build, then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)
for preset in default asan; do
  echo "=== $preset build"
  cmake --preset "$preset" -DQUILLMERE_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  # The million-frame soak (label soak) takes minutes; its 100,000-frame form runs here.
  ctest --preset "$preset" -j "$jobs" -LE soak
  if [ "$preset" = default ]; then
    # One short run of the benchmark, so that it keeps building and running; its figures are
    # read from a full run (README, Performance), never judged here.
    echo "=== benchmark, short run"
    build/default/bin/effect_bench --benchmark_min_time=0.001 --benchmark_repetitions=2 | tail -n 8
  fi
done
