#!/usr/bin/env bash
# The Debian source package of the commit checked out, made as a maintainer makes it: the
# upstream tarball is the commit without debian/ (git archive), debian/ is unpacked beside it,
# and dpkg-source builds quillmere_VERSION.dsc; lintian --pedantic on it finds no error or
# warning (its other tags are shown). WORK is removed at the end.
# Usage: source_package.sh SOURCE_DIR WORK
set -euo pipefail
source_dir=$1
work=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
commit=$(git -C "$source_dir" rev-parse --verify -q HEAD) || {
  [[ -z "${CI:-}" ]] || fail "$source_dir is not a git checkout (in CI this is a fault)"
  echo "SKIP: $source_dir is not a git checkout, so there is no commit to make the source of"
  exit 77
}
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
upstream=${version%-*}

echo "Making quillmere_$upstream.orig.tar.xz from commit ${commit:0:12}, without debian/"
git -C "$source_dir" archive --prefix="quillmere-$upstream/" "$commit" ':(exclude)debian' |
  xz >"$work/quillmere_$upstream.orig.tar.xz"
tar -x -C "$work" -f "$work/quillmere_$upstream.orig.tar.xz"
[[ ! -e "$work/quillmere-$upstream/debian" ]] || fail "the upstream tarball holds debian/"
git -C "$source_dir" archive --prefix="quillmere-$upstream/" "$commit" debian | tar -x -C "$work"

echo "Building the source package quillmere_$version.dsc with dpkg-source"
(cd "$work" && dpkg-source -b "quillmere-$upstream") >"$work/dpkg-source.log" 2>&1 || {
  cat "$work/dpkg-source.log" >&2
  fail "dpkg-source could not build the source package"
}
[[ -f "$work/quillmere_$version.dsc" ]] || fail "dpkg-source made no quillmere_$version.dsc"

code=0
# Its scratch in $work, which goes at the end; in /tmp lintian leaves some behind.
TMPDIR=$work lintian --pedantic --tag-display-limit 0 "$work/quillmere_$version.dsc" >"$work/lintian" 2>&1 ||
  code=$?
grep -v '^running with root privileges' "$work/lintian" || true
((code != 2)) || fail "lintian could not check the source package"
if grep -q '^[EW]: ' "$work/lintian"; then
  fail "lintian finds errors or warnings in the source package"
fi
echo "PASS: quillmere_$version.dsc is made, and lintian --pedantic finds no error or warning"
