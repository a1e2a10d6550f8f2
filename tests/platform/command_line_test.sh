#!/usr/bin/env bash
# The program's command line: --help and --version are answered on standard output with exit
# code 0, before any display is opened; every other command line is refused with one line on
# standard error and exit code 2; an answer that cannot be written ends with exit code 1. It
# runs with no display named, so a program that went on to start would end with 1 and a
# message about the display instead.
# Usage: command_line_test.sh PROGRAM VERSION
set -uo pipefail
program=$1
version=$2
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# answer ARGS...: runs the program on them and sets out, err and code, without a file.
answer() {
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" "$@" 2>/dev/null)
  code=$?
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" "$@" 2>&1 >/dev/null)
}

answer --help
((code == 0)) || fail "--help: exit code $code, not 0 ($err)"
[[ -z "$err" ]] || fail "--help wrote to standard error: $err"
[[ "$out" == "Usage: quillmere [--window | --root | --window-id ID | --help | --version]"* ]] ||
  fail "--help does not start with the usage line"
for word in Esc bump.pcx BUMPMAP.PCX ../share/quillmere DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER \
  QUILLMERE_STATS XSCREENSAVER_WINDOW --window --root --window-id F11; do
  grep -qF -- "$word" <<<"$out" || fail "--help does not mention $word"
done
echo "--help: $(wc -l <<<"$out") lines of usage"

answer --version
((code == 0)) || fail "--version: exit code $code, not 0 ($err)"
[[ "$out" == "quillmere $version" && -z "$err" ]] || fail "--version says '$out' ($err), not 'quillmere $version'"
echo "--version: $out"

# Each refused command line, one a line, its words apart by tabs.
while IFS=$'\t' read -r -a words; do
  answer "${words[@]}"
  ((code == 2)) || fail "'${words[*]}': exit code $code, not 2"
  [[ -z "$out" ]] || fail "'${words[*]}' wrote to standard output: $out"
  (($(grep -c '' <<<"$err") == 1)) && [[ "$err" == quillmere:* ]] ||
    fail "'${words[*]}' is not refused with one line: $err"
  echo "refused '${words[*]}': $err"
done <<'CASES'
--frobnicate
-h
help
--help=all
--help	--version
--version	extra
-
--window	--root
--window-id
--window-id	0
--window-id	0x
--window-id	12abc
--window-id	-5
--window-id	99999999999999999999
--window-id	0x20000000
--root	extra
CASES
answer ''
((code == 2)) || fail "an empty argument: exit code $code, not 2"

# A screen saver's window that is no window id is refused the same way, before any display is
# opened; one that is, with no display, gets as far as the display.
for named in garbage 0 ''; do
  XSCREENSAVER_WINDOW=$named answer --root
  if [[ -z "$named" ]]; then
    ((code == 1)) || fail "XSCREENSAVER_WINDOW empty with --root: exit code $code, not 1 (no display)"
    continue
  fi
  ((code == 2)) || fail "XSCREENSAVER_WINDOW='$named': exit code $code, not 2"
  grep -qF "XSCREENSAVER_WINDOW '$named'" <<<"$err" || fail "XSCREENSAVER_WINDOW='$named' not named: $err"
done

if [[ -w /dev/full ]]; then
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help >/dev/full 2>/dev/null
  code=$?
  ((code == 1)) || fail "--help into a full device: exit code $code, not 1"
fi

((failed == 0)) && echo PASS
exit "$failed"
