#!/usr/bin/env bash
# Builds the site with emscripten (the web preset, in BUILD_DIR), then drives it in headless
# Chromium: web_page_test.mjs says what is checked.
#   run_web_test.sh SOURCE_DIR BUILD_DIR IMAGE_TOOL QUILLMERE_CAPTURE CANVAS_CHECK
set -euo pipefail
source_dir=$1 build_dir=$2 image_tool=$3 capture=$4 canvas_check=$5

for tool in emcc node chromium; do
  if ! command -v "$tool" >/dev/null; then
    echo "web test: $tool is not installed (scripts/packages.sh lists what the tests need)" >&2
    exit 1
  fi
done

# Debian's emcc runs its JavaScript tools with Debian's own Node.js packages.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$build_dir"
cd "$source_dir"
cmake --preset web -B "$build_dir" -DQUILLMERE_IMAGE_TOOL="$image_tool" -DQUILLMERE_WERROR=ON \
  >"$build_dir/configure.log" || { cat "$build_dir/configure.log"; exit 1; }
cmake --build "$build_dir" -j "$(nproc)"
node tests/web/web_page_test.mjs "$build_dir/site" "$capture" "$canvas_check" "$build_dir/work"
