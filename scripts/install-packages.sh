#!/usr/bin/env bash
# Installs the Debian packages that are missing from the ones named on the command line, through
# sudo when not root, updating the package lists first only when something must be installed.
# It says how much it will fetch, then shows apt's own progress; nothing stops to ask a question.
set -euo pipefail

missing=()
for package in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
# sudo clears the environment, so the frontend is set on apt-get's own command line.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
if [ "$(id -u)" -ne 0 ]; then
  apt=(sudo "${apt[@]}")
fi
# Another installer may hold the lock for a while; wait for it rather than fail.
echo "Updating the package lists..."
"${apt[@]}" -q update
install=(install -y --no-install-recommends "${missing[@]}")

# Each line apt would fetch: 'URI' FILE SIZE CHECKSUM.
fetches=$("${apt[@]}" -qq --print-uris "${install[@]}")
awk '$3 ~ /^[0-9]+$/ { files++; bytes += $3 }
     END { printf "Fetching %d package files, %.1f MB, then unpacking and setting them up:\n",
                  files, bytes / 1e6 }' <<<"$fetches"
"${apt[@]}" "${install[@]}"
