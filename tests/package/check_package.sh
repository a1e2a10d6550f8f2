#!/usr/bin/env bash
# What the package holds and says of itself: exactly the three programs, the two images, the
# menu entry and the software centres' description of it (both named for the program's id),
# the icon in each theme size, the three manual pages, the screen saver's hack (a link to the
# program) and its page of settings, and the package's own papers, with the
# copyright in Debian's machine-readable form; its dependencies are the run-time libraries the
# programs link, no build package among them; the debug symbols package beside it holds the
# three programs' debug information; the menu entry passes desktop-file-validate, the
# description appstreamcli validate, every manual page renders without a warning, and lintian
# --pedantic finds no error or warning in either package (its other tags are shown).
# Usage: check_package.sh DEB APP_ID
set -euo pipefail
deb=$1
id=$2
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
  echo "-rw-r--r-- usr/share/applications/$id.desktop"
  echo "-rw-r--r-- usr/share/metainfo/$id.metainfo.xml"
  echo "-rw-r--r-- usr/share/doc/quillmere/changelog.Debian.gz"
  echo "-rw-r--r-- usr/share/doc/quillmere/copyright"
  echo "-rw-r--r-- usr/share/lintian/overrides/quillmere"
  for size in 16 22 24 32 48 64 128 256; do
    echo "-rw-r--r-- usr/share/icons/hicolor/${size}x${size}/apps/quillmere.png"
  done
  echo "-rw-r--r-- usr/share/quillmere/BUMPMAP.PCX"
  echo "-rw-r--r-- usr/share/quillmere/bump.pcx"
  # The screen saver's hack, and its page in xscreensaver's settings.
  echo "lrwxrwxrwx usr/libexec/xscreensaver/quillmere"
  echo "-rw-r--r-- usr/share/xscreensaver/config/quillmere.xml"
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

[[ $(readlink "$work/tree/usr/libexec/xscreensaver/quillmere") == ../../bin/quillmere ]] ||
  fail "the screen saver's hack is not a link to /usr/bin/quillmere"
grep -q '<screensaver name="quillmere"' "$work/tree/usr/share/xscreensaver/config/quillmere.xml" ||
  fail "the screen saver's page does not name the hack"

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

copyright=$work/tree/usr/share/doc/quillmere/copyright
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  fail "the copyright is not in Debian's machine-readable form"
grep -qx 'License: Expat' "$copyright" || fail "the copyright does not name the Expat licence"

# The debug symbols: one file of debug information a program, found by its build-ID.
dbgsym=${deb%/*}/quillmere-dbgsym_${deb#*/quillmere_}
[[ -f "$dbgsym" ]] || fail "no debug symbols package beside the package (${dbgsym##*/})"
debug_files=$(dpkg-deb -c "$dbgsym" | grep -c '/usr/lib/debug/.build-id/.*\.debug$' || true)
((debug_files == 3)) || fail "${dbgsym##*/} holds $debug_files programs' debug information, not 3"
echo "${dbgsym##*/} holds the three programs' debug information"

entry=$work/tree/usr/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate finds fault with the menu entry"
grep -qx 'Exec=quillmere' "$entry" || fail "the menu entry does not start quillmere"
# The X11 window's class, by which a desktop matches the window to its entry.
grep -qx 'StartupWMClass=Quillmere' "$entry" || fail "the menu entry does not name the window's class"
echo "the menu entry passes desktop-file-validate"

metainfo=$work/tree/usr/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli finds fault with the description"
grep -qF "<id>$id</id>" "$metainfo" || fail "the description is not named $id"
grep -qF ">$id.desktop</launchable>" "$metainfo" ||
  fail "the description does not name its menu entry, $id.desktop"
echo "the software centres' description passes appstreamcli validate and names the menu entry"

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

# Both packages and the build's record, as a maintainer lints an upload. lintian's exit code is
# 1 when it finds errors, 2 when it could not check at all. Its scratch goes in $work, which
# goes at the end; in /tmp it leaves some behind.
code=0
TMPDIR=$work lintian --pedantic --tag-display-limit 0 "${deb%.deb}.changes" >"$work/lintian" 2>&1 || code=$?
grep -v '^running with root privileges' "$work/lintian" || true
((code != 2)) || fail "lintian could not check the packages"
if grep -q '^[EW]: ' "$work/lintian"; then
  fail "lintian finds errors or warnings"
fi
echo "PASS: lintian --pedantic finds no error or warning"
