#!/usr/bin/env bash
# Builds Quillmere and runs every test, as CI does: the ordinary build (warnings as errors, in
# build/ci) with its ordinary tests, then the real desktops, the Windows build and the browser
# build, the Debian package, a short run of the benchmark, and last the ordinary tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer (build/ci-asan). Hand builds in
# build/default are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/cmake_notes.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)
echo "=== build (build/ci)"
configure_preset ci
cmake --build --preset ci -j "$jobs"

echo "=== tests"
# The million-frame soak (label soak) takes minutes and runs only when asked for
# (ctest --preset soak); its 100,000-frame form is among the ordinary tests.
ctest --preset ci -j "$jobs"

echo "=== tests on real desktops, of the Windows build and of the browser build"
ctest --preset ci-platforms -j "$jobs"

# Apart from the others, as it builds the package while it runs: made, checked, then installed
# with apt in a fresh Debian 12 root and run there.
echo "=== the Debian package"
ctest --preset ci-package -j "$jobs"

# A short run shows that the benchmark builds and runs; its figures are noise and judge nothing
# (README, Performance, has the real ones).
echo "=== benchmark, short run"
build/ci/bin/effect_bench --short | sed -n '/^build: /,$p'

echo "=== build under sanitizers (build/ci-asan)"
configure_preset ci-asan
cmake --build --preset ci-asan -j "$jobs"

echo "=== tests under sanitizers"
ctest --preset ci-asan -j "$jobs"
