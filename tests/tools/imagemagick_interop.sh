#!/usr/bin/env bash
# ImageMagick and quillmere-make-images on each other's files: pictures made with convert
# become PCX files that convert reads back as the same picture, and the PCX convert writes
# for a grey picture is what --check explains.
set -euo pipefail
convert=$1
maker=$2
work=$3
rm -rf "$work"
mkdir -p "$work/made" "$work/theirs"
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Pictures as a user would make them: a grey radial gradient relief, and a light image of
# greys stored as RGB colours.
"$convert" -size 640x480 radial-gradient:white-black -colorspace Gray -depth 8 relief.png
"$convert" -size 400x300 gradient:white-black -depth 8 PNG24:light.png

"$maker" --relief relief.png --light light.png -o made
for pair in "made/bump.pcx relief.png" "made/BUMPMAP.PCX light.png"; do
  set -- $pair
  "$convert" "$1" -depth 8 gray:ours.gray
  "$convert" "$2" -depth 8 gray:theirs.gray
  cmp -s ours.gray theirs.gray || fail "$1 does not read back as $2"
  echo "$1 reads back as $2"
done
"$maker" --check made || fail "--check finds fault with the tool's own files"

# The files ImageMagick writes for the same pictures: three planes, which --check explains.
"$convert" relief.png -type palette PCX:theirs/bump.pcx
cp made/BUMPMAP.PCX theirs/
set +e
verdict=$("$maker" --check theirs)
status=$?
set -e
echo "$verdict"
[ "$status" -eq 1 ] || fail "--check exits $status on ImageMagick's three-plane file"
case "$verdict" in
  *"bump.pcx: wrong: 3 colour planes"*"sheared"*) ;;
  *) fail "--check does not explain the three planes" ;;
esac
