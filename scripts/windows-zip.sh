#!/usr/bin/env bash
# Builds quillmere.exe for 64-bit Windows and packs it with its two images into
# build/windows/quillmere-windows.zip, installing the cross compiler first if it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh g++ cmake make g++-mingw-w64-x86-64-win32

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target windows-zip
echo "Made build/windows/quillmere-windows.zip"
