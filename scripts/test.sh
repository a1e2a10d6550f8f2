#!/usr/bin/env bash
# Builds Quillmere and runs every test, as CI does: the ordinary build (warnings as errors, in
# build/ci) with its ordinary tests, then the real desktops, the Windows build and the browser
# build, the Debian package, a short run of the benchmark, and last the ordinary tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer (build/ci-asan). Hand builds in
# build/default are left alone.
#
# A stage that fails does not stop the others: each runs unless a stage it needs (its build)
# failed. At the end it says which stages passed, which failed and which were not run, with
# the command that runs again just the tests that failed; exit code 0 only if every stage passed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/cmake_notes.sh

jobs=$(nproc)
declare -A outcome  # a stage's "passed", "failed" or "not run", by its name
declare -A took     # the seconds it took
stages=()           # their names, in the order they ran
reruns=()           # the commands that run again just the tests that failed

# stage NAME NEEDS COMMAND...: runs COMMAND under a heading, unless NEEDS (the name of an earlier
# stage, or "") did not pass; notes how it went and how long it took.
stage() {
  local name=$1 needs=$2 started=$SECONDS
  shift 2
  stages+=("$name")
  if [[ -n "$needs" && "${outcome[$needs]:-}" != passed ]]; then
    outcome[$name]="not run"
    return
  fi
  echo "=== $name"
  if "$@"; then
    outcome[$name]=passed
  else
    outcome[$name]=failed
  fi
  took[$name]=$((SECONDS - started))
}

# tests PRESET: runs the tests of a test preset; where some fail, notes the command that runs
# just those again.
tests() {
  local preset=$1 folder=build/ci
  [[ $preset == ci-asan ]] && folder=build/ci-asan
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
# (docs/performance.md has the real ones).
short_benchmark() {
  build/ci/bin/effect_bench --short | sed -n '/^build: /,$p'
}

desktops="tests on real desktops, of the Windows build and of the browser build"
stage packages "" scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
stage "build (build/ci)" packages build ci
# The million-frame soak (label soak) takes minutes and runs only when asked for
# (ctest --preset soak); its 100,000-frame form is among the ordinary tests.
stage tests "build (build/ci)" tests ci
stage "$desktops" "build (build/ci)" tests ci-platforms
# Apart from the others, as it builds the package while it runs: made, checked, then installed
# with apt in a fresh Debian 12 root and run there.
stage "the Debian package" "build (build/ci)" tests ci-package
stage "benchmark, short run" "build (build/ci)" short_benchmark
stage "build under sanitizers (build/ci-asan)" packages build ci-asan
stage "tests under sanitizers" "build under sanitizers (build/ci-asan)" tests ci-asan

echo "=== summary"
status=0
for kind in passed failed "not run"; do
  for name in "${stages[@]}"; do
    [[ "${outcome[$name]}" == "$kind" ]] || continue
    echo "$kind: $name${took[$name]:+ (${took[$name]} s)}"
    [[ $kind == passed ]] || status=1
  done
done
if ((${#reruns[@]} > 0)); then
  echo "To run again only the tests that failed:"
  printf '  %s\n' "${reruns[@]}"
fi
exit "$status"
