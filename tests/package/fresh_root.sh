# Sourced by the package's tests once they have set `here` (their own folder), and `checker` (the
# screenshot checker) for installed_shows_frames. Brings the virtual screen
# (scripts/virtual_screen.sh: `work`, a fresh folder, and its clean-up), and:
#
# fail MESSAGE...: says the test failed and exits 1.
# skip MESSAGE...: says what is not tested here and why, and exits 77, which CTest counts as
# skipped. In CI (CI set) nothing is skipped: the same MESSAGE fails the test.
# as_root COMMAND...: runs it as root, through sudo when not root; skips when neither can be.
# in_root ROOT COMMAND...: runs it in the fresh root as its root user, with a plain environment.
# as_user_in_root ROOT COMMAND...: the same as an ordinary user of the root (nobody), with HOME
# /tmp and the DISPLAY, if one is set.
# root_ready ROOT: skips unless the package's fresh-root test has made ROOT.
# installed_shows_frames ROOT FOLDER IMAGES: starts the installed quillmere in FOLDER of ROOT as
# an ordinary user on a fresh 640 x 480 virtual screen, and returns once two shots have shown
# different frames made from IMAGES (a folder on this side) exactly; the last is left in
# $work/shot.xwd, and `program_pid` is the program's. Fails if none has within 60 s.
# esc_ends_with_0: presses Esc and fails unless the program ends within 10 s with exit code 0.

# shellcheck shell=bash disable=SC2154 # here and checker are the caller's
# shellcheck source=../../scripts/virtual_screen.sh
source "$here/../../scripts/virtual_screen.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  if [[ -n "${CI:-}" ]]; then
    fail "$* (in CI this is a fault, not a reason to skip)"
  fi
  echo "SKIP: $*"
  exit 77
}

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif sudo -n true 2>/dev/null; then
    sudo -n "$@"
  else
    skip "making and using a fresh Debian root needs root, or sudo without a password"
  fi
}

in_root() {
  local root=$1
  shift
  as_root chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# nobody and nogroup, by number, as every Debian root has them.
as_user_in_root() {
  local root=$1
  shift
  as_root chroot --userspec=65534:65534 "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp \
    LC_ALL=C.UTF-8 ${DISPLAY:+DISPLAY=$DISPLAY} "$@"
}

root_ready() {
  [[ -e "$1/quillmere-root-ready" ]] || skip "no fresh root with the package installed (see the test package_fresh_root)"
}

installed_shows_frames() {
  local root=$1 folder=$2 images=$3
  start_virtual_screen 640x480 || fail "no virtual screen"
  # The program's own standard error, kept on this side.
  as_user_in_root "$root" sh -c "cd '$folder' && exec quillmere" 2>"$work/stderr" &
  program_pid=$!
  local deadline=$((SECONDS + 60)) frames=() frame
  while ((SECONDS < deadline && ${#frames[@]} < 2)); do
    kill -0 "$program_pid" 2>/dev/null || {
      cat "$work/stderr" >&2
      fail "quillmere ended before it showed the frames"
    }
    xwd -root -silent >"$work/shot.xwd"
    if "$checker" --frames "$images" 0 0 640 480 "$work/shot.xwd" >"$work/frame" 2>"$work/verdict"; then
      frame=$(awk '{print $3}' "$work/frame")
      if ((${#frames[@]} == 0 || frame != frames[0])); then
        frames+=("$frame")
      fi
    fi
    sleep 0.2
  done
  if ((${#frames[@]} < 2)); then
    cat "$work/verdict" "$work/stderr" >&2
    fail "in 60 s the screen did not show two different frames of the effect made from $images"
  fi
  echo "frames ${frames[0]} and ${frames[1]} of the effect, exactly"
}

esc_ends_with_0() {
  xdotool key Escape
  local ended=false
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || {
      ended=true
      break
    }
    sleep 0.1
  done
  $ended || fail "quillmere still runs 10 s after Esc"
  local code=0
  wait "$program_pid" || code=$?
  program_pid=""
  ((code == 0)) || {
    cat "$work/stderr" >&2
    fail "the exit code after Esc is $code, not 0"
  }
  echo "Esc ended it with exit code 0"
}
