#!/usr/bin/env bash
# Makes the Debian package, build/package/quillmere_<version>_<architecture>.deb, and its debug
# symbols, quillmere-dbgsym_<version>_<architecture>.deb: installs what the build needs if it is
# missing, copies the sources into build/package/source and builds the binary packages there
# with dpkg-buildpackage (debian/rules: dh and CMake, the programs alone, Debian's build flags).
# Arguments go to CMake's configure, e.g. -DQUILLMERE_WERROR=ON.
#
# The same sources make the same bytes, wherever they are and whenever they are built: the time
# stamps are those of the changelog's last entry (dpkg-buildpackage's SOURCE_DATE_EPOCH), and
# the folder built in is mapped away (-ffile-prefix-map). It says what it does, a line a step;
# the build's own output is kept in build/package/build.log, shown if the build fails.
# Install the package with: sudo apt-get install ./build/package/quillmere_1.0.0-1_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${PROGRAM_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

out=build/package
version=$(dpkg-parsechangelog -S Version)
architecture=$(dpkg --print-architecture)
deb=$out/quillmere_${version}_${architecture}.deb
mkdir -p "$out"
rm -rf "$out/source"
rm -f "$out"/quillmere*_"$version"_* "$out/build.log"

echo "Copying the sources to $out/source"
mkdir "$out/source"
# Everything but what runs leave behind: build and output folders, and dpkg-buildpackage's own.
tar -c --exclude=./.git --exclude=./build --exclude=./out --exclude=./fuzz-corpus-work \
  --exclude='./obj-*' --exclude=./debian/quillmere --exclude=./debian/.debhelper \
  --exclude=./debian/tmp --exclude=./debian/files --exclude='./debian/*.substvars' \
  --exclude=./debian/debhelper-build-stamp -f - . | tar -x -C "$out/source"

echo "Building quillmere $version with dpkg-buildpackage (its output in $out/build.log)"
if ! (cd "$out/source" && QUILLMERE_CMAKE_ARGS="$*" \
  dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log" >&2
  echo "dpkg-buildpackage failed; all it said is in $out/build.log" >&2
  exit 1
fi
[[ -f "$deb" ]] || {
  echo "dpkg-buildpackage made no $deb" >&2
  exit 1
}
rm -rf "$out/source"
echo "Made $deb"
