# The Debian packages the project needs, by what needs them. Sourced by run.sh and test.sh.
# To build the program, its tools and its tests:
BUILD_PACKAGES=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libxext-dev libxrender-dev libwayland-dev libwayland-bin
  wayland-protocols libgif-dev libpng-dev)
# To run every test: a virtual screen and its tools, another PCX reader, and the fuzzer's compiler.
TEST_PACKAGES=(xvfb xauth xdotool x11-apps x11-utils imagemagick clang libclang-rt-14-dev)
# The desktop tests: a window manager, a compositor, and a terminal to switch to.
TEST_PACKAGES+=(openbox weston xwayland xterm)
# To build the web page and serve it (scripts/web.sh).
WEB_PACKAGES=(emscripten nodejs python3)
# To test it in headless Chromium and in Firefox ESR. Chromium's setuid sandbox: an ordinary
# user in a container or chroot may not make the user namespace its own sandbox needs, and then
# it will not start at all. npm installs the Firefox test's driver (puppeteer-core) into the
# build; a Node.js from elsewhere may bring its own npm, which Debian's would conflict with.
TEST_PACKAGES+=("${WEB_PACKAGES[@]}" chromium chromium-sandbox firefox-esr)
command -v npm >/dev/null || TEST_PACKAGES+=(npm)
# To build quillmere.exe for 64-bit Windows: the cross compiler, and the image and icon tools
# built for this machine (scripts/windows-zip.sh).
WINDOWS_PACKAGES=(g++ cmake make pkg-config libpng-dev g++-mingw-w64-x86-64-win32)
# To run it here under Wine (64-bit only, no i386) and read its message boxes back off the
# screen (tesseract-ocr).
TEST_PACKAGES+=("${WINDOWS_PACKAGES[@]}" wine wine64 util-linux tesseract-ocr)
