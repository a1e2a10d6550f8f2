#!/usr/bin/env bash
# Builds Quillmere as a web page (build/web/site/) and serves it on 127.0.0.1; open the address
# it prints in a browser with WebAssembly. Ctrl-C stops the server.
#   scripts/web.sh [PORT]   (8640 by default)
# python3's server sends the plain files, never their .gz and .br copies: docs/browser.md says
# how a server that sends those is set up.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

port=${1:-8640}
# Debian's emcc runs its JavaScript tools with Debian's own Node.js packages.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"

echo "Quillmere is at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
