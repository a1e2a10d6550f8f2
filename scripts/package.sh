#!/usr/bin/env bash
# Makes the Debian package, build/package/quillmere_<version>_<architecture>.deb: installs what
# the build needs if it is missing, builds the programs for /usr in build/package (the package
# preset) and packs them with CPack. Arguments go to CMake's configure, e.g. -DQUILLMERE_WERROR=ON.
# Install the package with: sudo apt-get install ./build/package/quillmere_1.0.0_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/cmake_notes.sh
scripts/install-packages.sh "${PROGRAM_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

configure_preset package "$@"
cmake --build --preset package -j "$(nproc)"
# CPack says where it put the package; that line alone is shown, unless it fails.
if ! output=$(cd build/package && cpack -G DEB 2>&1); then
  printf '%s\n' "$output" >&2
  exit 1
fi
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$output")
[[ -f "$deb" ]] || {
  printf '%s\n' "$output" >&2
  echo "cpack named no package" >&2
  exit 1
}
echo "Made ${deb#"$PWD/"}"
