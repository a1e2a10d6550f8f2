#!/usr/bin/env bash
# The installed package at work, in the fresh root that make_fresh_root.sh left, run as an
# ordinary user of it on a 640 x 480 virtual screen of this side. One check a run:
#
#   empty-folder  started from an empty folder, quillmere shows exact frames of the pair
#                 installed with it, and Esc ends it with exit code 0;
#   own-picture   quillmere-make-images --relief PICTURE.png -o DIR, then quillmere started in
#                 DIR shows exact frames of that picture's pair, and not of the installed one;
#   neither       with the installed pair taken away, started from an empty folder it says that
#                 it cannot read bump.pcx, naming that folder and the installed one, and ends
#                 with exit code 1;
#   man-pages     man quillmere, man quillmere-capture and man quillmere-make-images render, and
#                 the first names the installed pair's folder.
#
# Usage: installed_check.sh CHECK ROOT SCREENSHOT_CHECK
set -euo pipefail
check=$1
root=$2
checker=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fresh_root.sh
source "$here/fresh_root.sh"
root_ready "$root"

installed=/usr/share/quillmere
# A folder of the root of this check's own, that only the root's user can write in.
folder=/tmp/quillmere-$check
as_root rm -rf "$root$folder"
as_user_in_root "$root" mkdir "$folder"

case $check in
  empty-folder)
    installed_shows_frames "$root" "$folder" "$root$installed"
    esc_ends_with_0
    ;;

  own-picture)
    # A user's kind of picture: a ring and a bar drawn thick and blurred, at the relief's size.
    convert -size 640x480 xc:black -fill none -stroke white -strokewidth 40 \
      -draw 'circle 320,240 320,110' -draw 'line 80,420 560,60' -blur 0x8 \
      -colorspace Gray "$work/picture.png" || fail "ImageMagick could not draw the picture"
    as_root install -m 644 "$work/picture.png" "$root/tmp/quillmere-picture.png"
    as_user_in_root "$root" quillmere-make-images --relief /tmp/quillmere-picture.png -o "$folder" ||
      fail "quillmere-make-images failed"
    installed_shows_frames "$root" "$folder" "$root$folder"
    if "$checker" --frames "$root$installed" 0 0 640 480 "$work/shot.xwd" >/dev/null 2>&1; then
      fail "the frame shown is one the installed pair makes too, so the picture's pair was not told apart"
    fi
    echo "and not of the installed pair"
    esc_ends_with_0
    ;;

  neither)
    # Taken away for this check alone, and put back however it ends.
    put_back() {
      as_root sh -c "mv '$root$installed.away'/* '$root$installed/' && rmdir '$root$installed.away'"
      end_virtual_screen
    }
    as_root mkdir "$root$installed.away"
    trap put_back EXIT
    as_root sh -c "mv '$root$installed'/*.pcx '$root$installed.away/'"
    code=0
    as_user_in_root "$root" env SDL_VIDEODRIVER=dummy sh -c "cd '$folder' && exec quillmere" \
      2>"$work/stderr" || code=$?
    ((code == 1)) || fail "the exit code is $code, not 1"
    expected="Cannot read bump.pcx: the file is missing or cannot be opened. Looked in $folder, then in $installed."
    grep -qxF "Quillmere: $expected" "$work/stderr" || {
      cat "$work/stderr" >&2
      fail "the message is not: $expected"
    }
    echo "$expected"
    ;;

  man-pages)
    for command in quillmere quillmere-capture quillmere-make-images; do
      as_user_in_root "$root" env MANWIDTH=80 man -P cat "$command" >"$work/page" 2>"$work/warnings" ||
        fail "man $command does not render"
      # sudo's own words (a host name it cannot resolve, say), where the root is reached through
      # it, are not man's.
      sed -i '/^sudo: /d' "$work/warnings"
      [[ ! -s "$work/warnings" ]] || {
        cat "$work/warnings" >&2
        fail "man $command warns"
      }
      grep -q "^NAME" "$work/page" || fail "man $command has no NAME section"
      echo "man $command: $(sed -n '/^NAME/{n;p;q}' "$work/page" | sed 's/^ *//')"
    done
    as_user_in_root "$root" env MANWIDTH=80 man -P cat quillmere | grep "$installed" >/dev/null ||
      fail "man quillmere does not name $installed"
    ;;

  *)
    fail "no check named $check"
    ;;
esac
echo "PASS: $check"
