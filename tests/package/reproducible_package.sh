#!/usr/bin/env bash
# The same commit makes the same package bytes wherever and whenever it is built. The commit
# checked out (git archive of HEAD) is unpacked twice under WORK, into folders whose paths differ
# in length, and each is packed with its own scripts/package.sh, one after the other: the first
# with the commit's file times, the second with every file's time set to the moment it is
# unpacked, as a later checkout has them. Both builds take their time stamps from the
# changelog's last entry (SOURCE_DATE_EPOCH), so anything that keeps a build's path, a file's
# time or the time of the build (a manual page gzipped with its time stamp, a build-ID over
# debug information that names the folder) makes the two packages differ. Where they differ,
# the files that do, and the time stamps, are shown. WORK is removed at the end.
# Usage: reproducible_package.sh SOURCE_DIR WORK DEB_NAME...
set -euo pipefail
source_dir=$1
work=$2
shift 2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# In CI nothing is skipped: the reason fails the test.
skip() {
  [[ -z "${CI:-}" ]] || fail "$* (in CI this is a fault, not a reason to skip)"
  echo "SKIP: $*"
  exit 77
}

commit=$(git -C "$source_dir" rev-parse --verify -q HEAD) ||
  skip "$source_dir is not a git checkout, so there is no commit to build twice"
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
first=$work/a
second=$work/a-folder-with-a-longer-name/b

# pack FOLDER: unpacks the commit into FOLDER and makes its package there.
pack() {
  local folder=$1
  mkdir -p "$folder"
  git -C "$source_dir" archive "$commit" | tar -x -C "$folder"
  if [[ $folder == "$second" ]]; then
    find "$folder" -exec touch {} +
  fi
  echo "Packing commit ${commit:0:12} in $folder, at $(date -u '+%H:%M:%S')"
  "$folder/scripts/package.sh" | sed 's/^/  /' || fail "scripts/package.sh failed in $folder"
}
pack "$first"
pack "$second"

different=()
for name in "$@"; do
  [[ -f "$first/build/package/$name" ]] || fail "the first build made no $name"
  if cmp -s "$first/build/package/$name" "$second/build/package/$name"; then
    echo "$name: the same $(stat -c %s "$first/build/package/$name") bytes"
  else
    different+=("$name")
  fi
done
((${#different[@]} == 0)) && {
  echo "PASS: the commit built twice, in two folders at two times, makes the same packages"
  exit 0
}

for name in "${different[@]}"; do
  echo "$name differs:" >&2
  for build in first second; do
    dpkg-deb -R "${!build}/build/package/$name" "$work/$build-tree"
    dpkg-deb --fsys-tarfile "${!build}/build/package/$name" | tar -tv --full-time >"$work/$build-list"
  done
  diff -rq "$work/first-tree" "$work/second-tree" >&2 || true
  diff "$work/first-list" "$work/second-list" >&2 || true
  rm -rf "$work/first-tree" "$work/second-tree"
done
fail "the same commit made different bytes: ${different[*]}"
