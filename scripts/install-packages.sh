#!/usr/bin/env bash
# Installs the Debian packages that are missing from the ones named on the command line, through
# sudo when not root, updating the package lists first only when something must be installed.
# It says how much it will fetch, then shows apt's own progress; nothing stops to ask a question.
set -euo pipefail

missing=()
for package in "$@"; do
  # Each once, though the lists it is given share some.
  [[ " ${missing[*]} " == *" $package "* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
# sudo clears the environment, so the frontend is set on apt-get's own command line. Another
# installer may hold the lock for a while; wait for it rather than fail.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
if [ "$(id -u)" -ne 0 ]; then
  apt=(sudo "${apt[@]}")
fi
echo "Updating the package lists..."
"${apt[@]}" -q update
install=(install -y --no-install-recommends "${missing[@]}")

# Each line apt would fetch: 'URI' FILE SIZE CHECKSUM.
fetches=$("${apt[@]}" -qq --print-uris "${install[@]}")
awk '$3 ~ /^[0-9]+$/ { files++; bytes += $3 }
     END {
       if (files == 0) {
         print "Nothing to fetch (all in apt'"'"'s cache); unpacking and setting up:"
         exit
       }
       size = bytes >= 1e6 ? sprintf("%.1f MB", bytes / 1e6) : sprintf("%.0f kB", bytes / 1e3)
       printf "Fetching %d package file%s, %s, then unpacking and setting them up:\n",
              files, files == 1 ? "" : "s", size
     }' <<<"$fetches"
"${apt[@]}" "${install[@]}"
