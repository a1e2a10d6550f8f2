#!/usr/bin/env bash
# Builds quillmere.exe for 64-bit Windows and packs it with its two images into
# build/windows/quillmere-windows.zip, installing the cross compiler and what the tools built
# for this machine need first, if they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${WINDOWS_PACKAGES[@]}"

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target windows-zip
echo "Made build/windows/quillmere-windows.zip"
