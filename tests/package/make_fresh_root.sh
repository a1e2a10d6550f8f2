#!/usr/bin/env bash
# A fresh Debian 12 root (debootstrap, minbase) with the package installed as README says, apt
# installing it from the file: everything it pulls in is a run-time package, nothing of a build.
# man-db is installed after it, as a desktop has it, for the manual page checks. The root is
# left in ROOT for the checks that follow (installed_check.sh), marked ready once all went well.
#
# The minbase root, with its package lists, is made once and kept in CACHE as a tar file, with
# the package files apt fetched, so that a second run only fetches what has changed.
# Usage: make_fresh_root.sh DEB ROOT CACHE
set -euo pipefail
deb=$1
root=$2
cache=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fresh_root.sh
source "$here/fresh_root.sh"

mirror=http://deb.debian.org/debian
kept=$cache/bookworm-minbase.tar
mkdir -p "$cache/archives"
as_root rm -rf --one-file-system "$root"

if [[ ! -s "$kept" ]]; then
  echo "Making a fresh Debian 12 root (debootstrap --variant=minbase bookworm), kept in $kept"
  new=$work/new-root
  # Its files are root's, so root takes them away, however this ends.
  trap 'as_root rm -rf --one-file-system "$new"; end_virtual_screen' EXIT
  if ! as_root debootstrap --variant=minbase bookworm "$new" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 20 "$work/debootstrap.log" >&2
    timeout 20 bash -c '</dev/tcp/deb.debian.org/80' 2>/dev/null ||
      skip "deb.debian.org cannot be reached, so no fresh Debian root can be made"
    fail "debootstrap could not make the root"
  fi
  as_root cp /etc/resolv.conf "$new/etc/resolv.conf"
  echo "Updating the new root's package lists, and keeping it"
  in_root "$new" apt-get -q update >/dev/null || fail "apt-get update failed in the new root"
  as_root tar -C "$new" -cf - . >"$kept.part"
  mv "$kept.part" "$kept"
  as_root rm -rf --one-file-system "$new"
fi

echo "Unpacking the kept minimal root ($kept) into $root"
as_root mkdir -p "$root"
as_root tar -C "$root" -xpf "$kept"
as_root cp /etc/resolv.conf "$root/etc/resolv.conf"
as_root find "$cache/archives" -name '*.deb' -exec cp -t "$root/var/cache/apt/archives" {} +
as_root install -m 644 "$deb" "$root/tmp/"

# shellcheck disable=SC2016 # the format is dpkg-query's own
installed() { in_root "$root" dpkg-query -W -f='${Package}\n' | LC_ALL=C sort; }
installed >"$work/before"
echo "Updating the root's package lists (apt-get update)"
in_root "$root" apt-get -q update >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log" >&2
  fail "apt-get update failed in the fresh root"
}
# The command README gives, as a user types it.
echo "Installing the package as README says: apt-get install /tmp/${deb##*/}"
in_root "$root" apt-get -q -y install "/tmp/${deb##*/}" >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log" >&2
  fail "apt-get could not install the package in a fresh Debian 12 root"
}
grep -E '^(Need to get|After this operation)' "$work/apt.log" || true
installed >"$work/after"
LC_ALL=C comm -13 "$work/before" "$work/after" >"$work/new"
grep -qx quillmere "$work/new" || fail "quillmere is not installed"
echo "apt installed $(wc -l <"$work/new") packages: $(tr '\n' ' ' <"$work/new")"
# Compilers, build tools, headers and debug files are the build's, never the program's.
if grep -E -- '-(dev|dbg)$|^(gcc|g\+\+|cpp|make|cmake|binutils|pkgconf|pkg-config)(-|$)' "$work/new"; then
  fail "installing the package pulled in packages of a build"
fi

echo "Installing man-db, for the manual page checks"
in_root "$root" apt-get -q -y install --no-install-recommends man-db >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log" >&2
  fail "apt-get could not install man-db"
}
# What apt fetched is kept for the next run; ours, not root's, to remove.
echo "Keeping the package files apt fetched in $cache/archives"
as_root find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -t "$cache/archives" {} +
as_root chown -R "$(id -u):$(id -g)" "$cache/archives"
as_root rm -f "$cache/archives/${deb##*/}"

as_root touch "$root/quillmere-root-ready"
echo "PASS: installed in a fresh Debian 12 root, with nothing of the build"
