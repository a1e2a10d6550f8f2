#!/usr/bin/env bash
# piuparts on the package: in a fresh Debian 12 root it installs the package with what it
# depends on, removes it, purges it, and fails if anything is left behind or changed (a file
# not removed, a changed one, a broken symlink, a process still running), if adequate finds the
# installed package inadequate, or if a step failed.
#
# Its base is the minimal root that make_fresh_root.sh keeps in CACHE, packed once more as the
# gzip tar file piuparts reads and kept beside it, so no second debootstrap is made; piuparts'
# scratch (the root it unpacks, its log, kept for the reader) is in SCRATCH, in the build folder.
# It takes about 10 s, on 2 cores as on 15: unpacking the base, fetching and installing what the
# package needs, and piuparts' own checks of the root between the steps; 4 s more the first
# time, packing the base.
# Usage: piuparts_check.sh DEB CACHE SCRATCH
set -euo pipefail
deb=$1
cache=$2
scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fresh_root.sh
source "$here/fresh_root.sh"

mirror=http://deb.debian.org/debian
kept=$cache/bookworm-minbase.tar
base=$cache/bookworm-minbase.tar.gz
[[ -x /usr/sbin/piuparts && -x /usr/bin/adequate ]] ||
  skip "piuparts and adequate are not installed (Debian: piuparts adequate)"
[[ -s "$kept" ]] || skip "no kept minimal root in $kept (see the test package_fresh_root)"
timeout 20 bash -c '</dev/tcp/deb.debian.org/80' 2>/dev/null ||
  skip "deb.debian.org cannot be reached, so piuparts cannot fetch what the package needs"

if [[ ! -s "$base" || "$kept" -nt "$base" ]]; then
  echo "Packing the kept minimal root as piuparts' base, $base"
  gzip -1 -c "$kept" >"$base.part"
  mv "$base.part" "$base"
fi

# piuparts mounts /proc and more in the root it unpacks, and takes them away when it ends; a run
# that was killed may have left them, and the root's files are root's.
clear_roots() {
  findmnt -rn -o TARGET | { grep -F "$scratch/roots/" || true; } | sort -r | as_root xargs -r umount -l
  as_root rm -rf --one-file-system "$scratch/roots"
}
as_root rm -f "$scratch/piuparts.log" "$scratch/piuparts.out"
clear_roots
mkdir -p "$scratch/roots"
trap 'clear_roots; end_virtual_screen' EXIT
log=$scratch/piuparts.log
echo "piuparts -b $base -d bookworm ${deb##*/}, its log in $log"
# The package is not in Debian, so there is no earlier version to upgrade from. adequate, which
# piuparts runs on the installed package, finds a library it needs that it does not depend on.
code=0
as_root piuparts --basetgz="$base" --distribution=bookworm --mirror="$mirror" \
  --tmpdir="$scratch/roots" --log-file="$log" --no-upgrade-test --fail-on-broken-symlinks \
  --fail-if-inadequate "$deb" >"$scratch/piuparts.out" 2>&1 || code=$?
[[ -s "$log" ]] || {
  cat "$scratch/piuparts.out" >&2
  fail "piuparts ended with $code and wrote no log"
}
as_root chown "$(id -u):$(id -g)" "$log"
grep -E 'INFO: (Installation of|Running adequate|PASS|FAIL)' "$log" | cut -d' ' -f3- || true
if ((code != 0)); then
  # What piuparts found, each with the lines it lists under it.
  awk '/^[0-9]+m[0-9.]+s (ERROR|WARNING):/ { show = 1; print; next }
       /^[0-9]+m[0-9.]+s / { show = 0 }
       show' "$log" >&2
  fail "piuparts ended with $code, having found what is above (its log: $log)"
fi
grep -q 'PASS: All tests' "$log" || fail "piuparts ended with 0 but did not say that all its tests passed"
echo "PASS: piuparts installed, removed and purged the package, leaving nothing behind"
