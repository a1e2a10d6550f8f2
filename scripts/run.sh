#!/usr/bin/env bash
# Builds Quillmere and starts it full-screen; Esc ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/cmake_notes.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}"

configure_preset default
# Just the program, which brings its two images along beside it.
cmake --build --preset default -j "$(nproc)" --target quillmere

cd build/default/bin
exec ./quillmere
