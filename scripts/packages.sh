# The Debian packages the project needs, by what needs them. Sourced by the scripts.
# To build the program and its tools (what the Debian package holds):
PROGRAM_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libx11-dev libxext-dev libxrender-dev
  libxrandr-dev libwayland-dev libwayland-bin wayland-protocols libgif-dev libpng-dev)
# To build them with their tests and benchmarks:
BUILD_PACKAGES=("${PROGRAM_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev)
# To make the Debian package (scripts/package.sh): dpkg-buildpackage and debhelper, which work
# out the libraries the programs need and split off their debug symbols.
PACKAGE_PACKAGES=(build-essential dpkg-dev debhelper)
# To run every test: a virtual screen and its tools, another PCX reader, and the fuzzer's compiler.
TEST_PACKAGES=(xvfb xauth xdotool x11-apps x11-utils imagemagick clang libclang-rt-14-dev)
# The desktop tests: window managers (a stacking one, one with a taskbar, a tiling one),
# compositors (weston, and sway with grim for shots of its output), a terminal to switch to,
# and xrandr to change the screen's size.
TEST_PACKAGES+=(openbox icewm i3-wm weston xwayland sway grim xterm x11-xserver-utils)
# Virtual keyboards on Wayland.
TEST_PACKAGES+=(wtype)
# Window managers that keep their windows their own way: a tiling one that keeps a full-screen
# window above the others, one whose panel may come over it at start, and one that frames every
# window with a title bar.
TEST_PACKAGES+=(bspwm awesome twm)
# Tiling window managers that float a window over the ones they tile: one with no desktop hints
# at all, one that hides the window only when asked to.
TEST_PACKAGES+=(xmonad spectrwm herbstluftwm)
# A compositor that filters what it scales (mutter, nested, on a session bus of its own).
TEST_PACKAGES+=(mutter dbus-daemon)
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
# To run it here under Wine (64-bit only, no i386).
TEST_PACKAGES+=("${WINDOWS_PACKAGES[@]}" wine wine64 util-linux)
# The package's tests: it is made, linted, its menu entry and software centre description
# checked, installed into a fresh Debian root made with debootstrap, and installed, removed and
# purged there by piuparts, which runs adequate on it installed.
TEST_PACKAGES+=("${PACKAGE_PACKAGES[@]}" lintian piuparts adequate desktop-file-utils appstream
  man-db debootstrap)
