#!/usr/bin/env bash
# Cross-builds quillmere.exe with the windows preset and packs quillmere-windows.zip, then checks
# what a Windows user gets: the exe is a 64-bit GUI program that needs no DLL beyond Windows'
# own, and the zip holds the exe and its two images. Also builds the tests' Windows helper.
#
# Usage: build_windows_program.sh SOURCE_DIR WERROR(ON|OFF)
set -euo pipefail

source_dir=$1
werror=$2
cd "$source_dir"

cmake --preset windows -DQUILLMERE_WERROR="$werror" >/dev/null
cmake --build --preset windows -j "$(nproc)" --target quillmere windows-zip

bin=build/windows/bin
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for file in quillmere.exe bump.pcx BUMPMAP.PCX; do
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

# The tests' own Windows helper, kept out of the folder a user gets.
mkdir -p build/windows/test-tools
x86_64-w64-mingw32-g++ -std=c++20 -Wall -Wextra -Werror -O1 -static -mwindows \
  -o build/windows/test-tools/bring_to_front.exe tests/windows/bring_to_front.cpp

listing=$(cmake -E tar tf build/windows/quillmere-windows.zip | LC_ALL=C sort | tr "\n" " ")
[[ "$listing" == "BUMPMAP.PCX bump.pcx quillmere.exe " ]] ||
  fail "quillmere-windows.zip holds '$listing', not the exe and its two images"
echo "PASS: quillmere.exe and quillmere-windows.zip"
