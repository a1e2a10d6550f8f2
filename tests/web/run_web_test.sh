#!/usr/bin/env bash
# The web page's tests, in four steps that CTest runs as four tests:
#   run_web_test.sh site SOURCE_DIR BUILD_DIR IMAGE_TOOL
#     builds the site with emscripten (the web preset, in BUILD_DIR);
#   run_web_test.sh wasm SOURCE_DIR BUILD_DIR
#     runs that build's own tests: the effect's paths in both modules under Node.js;
#   run_web_test.sh chromium SOURCE_DIR BUILD_DIR QUILLMERE_CAPTURE CANVAS_CHECK
#     drives it in headless Chromium (web_page_test.mjs says what is checked);
#   run_web_test.sh firefox SOURCE_DIR BUILD_DIR QUILLMERE_CAPTURE CANVAS_CHECK
#     drives it in Firefox ESR on a virtual screen (firefox_page_test.mjs), through
#     puppeteer-core, which it installs from the npm registry into BUILD_DIR/npm.
set -euo pipefail
step=$1 source_dir=$2 build_dir=$3

need() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "web test: $tool is not installed (scripts/packages.sh lists what the tests need)" >&2
      exit 1
    fi
  done
}

cd "$source_dir"
# The browsers' profiles (made in TMPDIR), npm's cache and whatever else a browser keeps in
# its HOME go into the build, never into $HOME (nor into /tmp, but for a deep build folder's
# TMPDIR, removed again); npm itself keeps the user's own HOME, which may say where its registry
# is.
browser_home=$build_dir/home-$step
own_tmpdir=""
remove_own_tmpdir() { [[ -z $own_tmpdir ]] || rm -rf "$own_tmpdir"; }
trap remove_own_tmpdir EXIT
if [[ $step != site && $step != wasm ]]; then
  export TMPDIR=$build_dir/tmp-$step npm_config_cache=$build_dir/npm-cache
  # Chromium's singleton socket goes in TMPDIR, about 50 characters further down, and a socket's
  # path may be 107 long at most: from a build folder deep in the tree, TMPDIR is a folder of
  # this run's own in /tmp instead, removed when it ends.
  if ((${#TMPDIR} > 50)); then
    own_tmpdir=$(mktemp -d /tmp/quillmere-web-XXXXXX)
    TMPDIR=$own_tmpdir
  fi
  mkdir -p "$browser_home" "$TMPDIR"
fi
case $step in
  site)
    need emcc node
    # Debian's emcc runs its JavaScript tools with Debian's own Node.js packages.
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    mkdir -p "$build_dir"
    cmake --preset web -B "$build_dir" -DQUILLMERE_IMAGE_TOOL="$4" -DQUILLMERE_WERROR=ON \
      >"$build_dir/configure.log" || { cat "$build_dir/configure.log"; exit 1; }
    cmake --build "$build_dir" -j "$(nproc)"
    ;;
  wasm)
    need node
    ctest --test-dir "$build_dir" --output-on-failure -j 2
    ;;
  chromium)
    need node chromium
    HOME=$browser_home node tests/web/web_page_test.mjs "$build_dir/site" "$4" "$5" \
      "$build_dir/work-chromium"
    ;;
  firefox)
    need node npm firefox-esr Xvfb xdotool
    # The driver's exact tree (tests/web/firefox/package-lock.json), installed again only when
    # it has changed.
    npm_dir=$build_dir/npm
    if ! cmp -s tests/web/firefox/package-lock.json "$npm_dir/package-lock.json" ||
       [[ ! -d $npm_dir/node_modules/puppeteer-core ]]; then
      mkdir -p "$npm_dir"
      cp tests/web/firefox/package.json tests/web/firefox/package-lock.json "$npm_dir/"
      if ! npm ci --prefix "$npm_dir" --no-audit --no-fund --loglevel=error >&2; then
        rm -f "$npm_dir/package-lock.json"
        echo "web test: puppeteer-core could not be installed from the npm registry" >&2
        exit 1
      fi
    fi
    source scripts/virtual_screen.sh
    trap 'end_virtual_screen; remove_own_tmpdir' EXIT
    start_virtual_screen 1600x1200
    HOME=$browser_home node tests/web/firefox_page_test.mjs "$build_dir/site" "$4" "$5" \
      "$build_dir/work-firefox" "$npm_dir"
    ;;
  *)
    echo "usage: run_web_test.sh site|wasm|chromium|firefox SOURCE_DIR BUILD_DIR ..." >&2
    exit 2
    ;;
esac
