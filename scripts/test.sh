#!/usr/bin/env bash
# Builds Quillmere and runs every test, as CI does: the ordinary build (warnings as errors, in
# build/ci) with its ordinary tests, then the real desktops, the Windows build and the browser
# build, a short run of the benchmark, and last the ordinary tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer (build/ci-asan). Hand builds in build/default are left alone.
#
# A stage that fails does not stop the others: each runs unless a stage it needs (its build)
# failed. At the end it says which stages passed, which failed and which were not run, with
# the command that runs again just the tests that failed; exit code 0 only if every stage passed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/cmake_notes.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)
passed=()
failed=()
not_run=()
reruns=()

# stage NAME COMMAND...: runs one stage under a heading, and notes how it went and how long it
# took.
stage() {
  local name=$1 started=$SECONDS
  shift
  echo "=== $name"
  if "$@"; then
    passed+=("$name ($((SECONDS - started)) s)")
  else
    failed+=("$name ($((SECONDS - started)) s)")
    return 1
  fi
}

# tests PRESET: runs the tests of a test preset; where some fail, notes the command that runs
# just those again.
tests() {
  local preset=$1 folder=build/${1%-platforms}
  local list=$folder/Testing/Temporary/LastTestsFailed.log
  rm -f "$list"
  ctest --preset "$preset" -j "$jobs" && return 0
  if [[ -s "$list" ]]; then
    # The names, as one anchored pattern: ^(a|b)$, with the pattern's own characters escaped.
    local names
    names=$(cut -d: -f2- "$list" | sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd'|')
    reruns+=("ctest --preset $preset --output-on-failure -R '^($names)\$'")
  fi
  return 1
}

build() {
  configure_preset "$1" && cmake --build --preset "$1" -j "$jobs"
}

# A short run shows that the benchmark builds and runs; its figures are noise and judge nothing
# (README, Performance, has the real ones).
short_benchmark() {
  build/ci/bin/effect_bench --short | sed -n '/^build: /,$p'
}

if stage "build (build/ci)" build ci; then
  # The million-frame soak (label soak) takes minutes and runs only when asked for
  # (ctest --preset soak); its 100,000-frame form is among the ordinary tests.
  stage "tests" tests ci || true
  stage "tests on real desktops, of the Windows build and of the browser build" \
    tests ci-platforms || true
  stage "benchmark, short run" short_benchmark || true
else
  not_run+=("tests" "tests on real desktops, of the Windows build and of the browser build"
    "benchmark, short run")
fi

if stage "build under sanitizers (build/ci-asan)" build ci-asan; then
  stage "tests under sanitizers" tests ci-asan || true
else
  not_run+=("tests under sanitizers")
fi

echo "=== summary"
for name in "${passed[@]}"; do echo "passed: $name"; done
for name in "${failed[@]}"; do echo "FAILED: $name"; done
for name in "${not_run[@]}"; do echo "not run (its build failed): $name"; done
if ((${#reruns[@]} > 0)); then
  echo "To run again only the tests that failed:"
  printf '  %s\n' "${reruns[@]}"
fi
((${#failed[@]} == 0))
