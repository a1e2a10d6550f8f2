#!/usr/bin/env bash
# What the package holds and says of itself: exactly the three programs, the two images, the
# menu entry, the icon in each theme size, the three manual pages and the package's own papers;
# its dependencies are the run-time libraries the programs link, no build package among them;
# the menu entry passes desktop-file-validate, every manual page renders without a warning, and
# lintian finds no error (its warnings and notes are shown).
# Usage: check_package.sh DEB
set -euo pipefail
deb=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fresh_root.sh
source "$here/fresh_root.sh"

dpkg-deb -c "$deb" >"$work/listing" || fail "dpkg-deb cannot list $deb"
# Each file with its mode: programs executable by all, the rest readable by all.
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $1, $6 }' "$work/listing" | LC_ALL=C sort >"$work/files"
{
  for program in quillmere quillmere-capture quillmere-make-images; do
    echo "-rwxr-xr-x usr/bin/$program"
    echo "-rw-r--r-- usr/share/man/man1/$program.1.gz"
  done
  echo "-rw-r--r-- usr/share/applications/quillmere.desktop"
  echo "-rw-r--r-- usr/share/doc/quillmere/changelog.gz"
  echo "-rw-r--r-- usr/share/doc/quillmere/copyright"
  for size in 16 22 24 32 48 64 128 256; do
    echo "-rw-r--r-- usr/share/icons/hicolor/${size}x${size}/apps/quillmere.png"
  done
  echo "-rw-r--r-- usr/share/quillmere/BUMPMAP.PCX"
  echo "-rw-r--r-- usr/share/quillmere/bump.pcx"
} | LC_ALL=C sort >"$work/expected"
diff "$work/expected" "$work/files" >"$work/difference" || {
  cat "$work/difference" >&2
  fail "the package does not hold what it should ('<' missing, '>' not wanted)"
}
echo "holds: $(awk '{print $2}' "$work/files" | tr '\n' ' ')"

mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree"
for size in 16 22 24 32 48 64 128 256; do
  file -b "$work/tree/usr/share/icons/hicolor/${size}x${size}/apps/quillmere.png" |
    grep -q "PNG image data, $size x $size," || fail "the ${size}x${size} icon is not a $size x $size PNG"
done

[[ $(dpkg-deb -f "$deb" Package) == quillmere ]] || fail "the package is not named quillmere"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
# The package names alone, one a line.
names=$(sed 's/ ([^)]*)//g; s/ *[,|] */\n/g' <<<"$depends")
for library in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libgif7; do
  grep -qxF "$library" <<<"$names" || fail "Depends lacks $library"
done
if grep -E -- '-dev$' <<<"$names"; then
  fail "Depends names a build package"
fi

desktop-file-validate "$work/tree/usr/share/applications/quillmere.desktop" ||
  fail "desktop-file-validate finds fault with the menu entry"
grep -qx 'Exec=quillmere' "$work/tree/usr/share/applications/quillmere.desktop" ||
  fail "the menu entry does not start quillmere"
echo "the menu entry passes desktop-file-validate"

for page in "$work"/tree/usr/share/man/man1/*.1.gz; do
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" >"$work/page" 2>"$work/warnings" ||
    fail "man cannot render ${page##*/}"
  [[ ! -s "$work/warnings" ]] || {
    cat "$work/warnings" >&2
    fail "man warns about ${page##*/}"
  }
  grep -q '^NAME' "$work/page" || fail "${page##*/} has no NAME section"
done
echo "the three manual pages render without a warning"

# lintian's exit code is 1 when it finds errors, 2 when it could not check at all.
code=0
lintian --pedantic --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || code=$?
grep -v '^running with root privileges' "$work/lintian" || true
((code != 2)) || fail "lintian could not check the package"
if grep -q '^E: ' "$work/lintian"; then
  fail "lintian finds errors"
fi
echo "PASS: lintian finds no error"
