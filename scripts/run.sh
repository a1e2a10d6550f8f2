#!/usr/bin/env bash
# Builds Quillmere and starts it full-screen; Esc ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/cmake_notes.sh
scripts/install-packages.sh "${PROGRAM_PACKAGES[@]}"

# The build's notes about what the tests, the benchmarks and the fuzzers would need are kept
# back: this command installs only what the program needs, and builds only the program.
notes=$(configure_preset default) || {
  printf '%s\n' "$notes"
  exit 1
}
printf '%s\n' "$notes" |
  grep -Ev '^-- (.*([Tt]ests?|[Bb]enchmarks?|fuzzers) left out: |PCX fuzzers built with )' || true
# Just the program, which brings its two images along beside it.
cmake --build --preset default -j "$(nproc)" --target quillmere

cd build/default/bin
exec ./quillmere
