#!/usr/bin/env bash
# Builds Quillmere and starts it full-screen; Esc ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}"

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

cd build/default/bin
if [ ! -x ./quillmere ]; then
  echo "Built the effect and its images in $(pwd); the program itself is not part of this build yet."
  ls -1
  exit 0
fi
exec ./quillmere
