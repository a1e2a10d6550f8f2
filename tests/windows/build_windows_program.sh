#!/usr/bin/env bash
# Cross-builds quillmere.exe with the windows preset and packs quillmere-windows.zip, then checks
# what a Windows user gets: the exe is a 64-bit GUI program that needs no DLL beyond Windows'
# own; it carries its icon, version information naming Quillmere at the project's version, its
# makers and its licence, and a manifest with per-monitor DPI awareness, UTF-8 for the ANSI calls
# and long paths; and the zip holds the exe and its two images. Also builds the tests' Windows
# helpers.
#
# Usage: build_windows_program.sh SOURCE_DIR WERROR(ON|OFF)
set -euo pipefail

source_dir=$1
werror=$2
cd "$source_dir"

cmake --preset windows -DQUILLMERE_WERROR="$werror" >/dev/null
cmake --build --preset windows -j "$(nproc)" --target quillmere quillmere-scr windows-zip

bin=build/windows/bin
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for file in quillmere.exe quillmere.scr bump.pcx BUMPMAP.PCX; do
  [[ -s "$bin/$file" ]] || fail "$bin/$file is missing"
done

headers=$(x86_64-w64-mingw32-objdump -p "$bin/quillmere.exe")
grep -q 'Magic[[:space:]]*020b' <<<"$headers" || fail "quillmere.exe is not a 64-bit program"
grep -q 'Subsystem[[:space:]]*00000002' <<<"$headers" || fail "quillmere.exe is not a GUI program"
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr a-z A-Z | LC_ALL=C sort)
echo "quillmere.exe imports: $(echo $dlls)"
for dll in $dlls; do
  case $dll in
    DDRAW.DLL | USER32.DLL | KERNEL32.DLL | MSVCRT.DLL | GDI32.DLL) ;;
    *) fail "quillmere.exe needs $dll, which Windows does not have" ;;
  esac
done

# The resources, by type and number: 3 an icon's image, 14 an icon group, 16 the version
# information, 24 the manifest.
resources=$(x86_64-w64-mingw32-objdump -p "$bin/quillmere.exe" |
  sed -n 's/^[0-9a-f]*   Entry: ID: 0x\([0-9a-f]*\),.*/type \1/p
          s/^[0-9a-f]*     Entry: ID: 0x\([0-9a-f]*\),.*/name \1/p' |
  while read -r level id; do
    if [[ $level == type ]]; then type=$((16#$id)); else echo "$type $((16#$id))"; fi
  done)
has_resource() { grep -qx "$1 $2" <<<"$resources" || fail "quillmere.exe has no resource $1 $2"; }
icon_number=$(sed -n 's/^#define IDI_QUILLMERE \([0-9]*\)$/\1/p' shell/resource_ids.h)
has_resource 14 "$icon_number"
images=$(od -An -tu2 -j4 -N2 build/windows/host/icons/quillmere.ico | tr -d ' ')
(($(grep -c '^3 ' <<<"$resources") == images)) ||
  fail "quillmere.exe holds $(grep -c '^3 ' <<<"$resources") icon images, not the $images of quillmere.ico"
has_resource 16 1
has_resource 24 1
x86_64-w64-mingw32-objcopy -O binary -j .rsrc "$bin/quillmere.exe" build/windows/resources.bin
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
# Each name in the version information is followed by its value, in UTF-16.
texts=$(strings -el build/windows/resources.bin | tr "\n" "|")
for pair in "ProductName|Quillmere|" "FileVersion|$version|" "ProductVersion|$version|" \
  "OriginalFilename|quillmere.exe|" "CompanyName|The Quillmere developers|" \
  "LegalCopyright|Copyright (c) The Quillmere developers. MIT licence.|"; do
  [[ "$texts" == *"|$pair"* ]] || fail "the version information has no ${pair%|}"
done
manifest=$(strings build/windows/resources.bin)
for part in '>true/pm</dpiAware>' '>PerMonitorV2, PerMonitor</dpiAwareness>' \
  'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' "version=\"$version.0\"" \
  '>UTF-8</activeCodePage>' '>true</longPathAware>'; do
  grep -qF "$part" <<<"$manifest" || fail "the manifest has no $part"
done
echo "quillmere.exe carries its icon ($images images), version $version and its manifest"

# The tests' own Windows helpers, kept out of the folder a user gets.
mkdir -p build/windows/test-tools
x86_64-w64-mingw32-g++ -std=c++20 -Wall -Wextra -Werror -O1 -static -mwindows \
  -o build/windows/test-tools/bring_to_front.exe tests/windows/bring_to_front.cpp
x86_64-w64-mingw32-g++ -std=c++20 -Wall -Wextra -Werror -O1 -static -mwindows -municode \
  -o build/windows/test-tools/box_twin.exe tests/windows/box_twin.cpp

listing=$(cmake -E tar tf build/windows/quillmere-windows.zip | LC_ALL=C sort | tr "\n" " ")
[[ "$listing" == "BUMPMAP.PCX bump.pcx quillmere.exe quillmere.scr " ]] ||
  fail "quillmere-windows.zip holds '$listing', not the exe, the screen saver and the two images"
echo "PASS: quillmere.exe and quillmere-windows.zip"
