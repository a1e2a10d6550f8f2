# Sourced by the scripts that run the program on a virtual screen. Sourcing it makes `work`, a
# fresh folder, and arranges that on exit the program (`program_pid`, which the caller sets when
# it starts one), the virtual screen and `work` are all done away with.
#
# start_virtual_screen [WIDTHxHEIGHT[xDEPTH] [XVFB_ARG...]]: starts Xvfb at that size (1280x1024
# unless given) and depth (24 bits unless given), with any further arguments given to Xvfb
# (`-extension RENDER` to leave one out, say), on a display number it picks itself (so that runs
# may go side by side), sets xvfb_pid and DISPLAY, and clears what would send SDL elsewhere.
# Returns 1, with Xvfb's own words on standard error, if Xvfb ends first or has not said which
# display it serves within 60 s (it takes a fraction of a second; the rest is for a machine
# that is very busy).
#
# stop_virtual_screen: ends the virtual screen started last (and the weston nested in it), so
# that another may be started.
#
# start_weston [WESTON_ARG...]: weston with those arguments on its own socket
# "wayland-quillmere" in a fresh runtime folder (XDG_RUNTIME_DIR, exported), its standard error
# in $work/weston.stderr; sets weston_pid. Returns 1, with weston's own words on standard error,
# if weston ends first or has made no socket within 60 s.
#
# weston_on_screen SHELL WIDTHxHEIGHT [WESTON_ARG...]: weston nested in the virtual screen (its
# X11 backend, drawing with pixman) at that size, with that shell (kiosk or desktop).
#
# stop_weston: ends the weston started last.

work=$(mktemp -d)
xvfb_pid=""
weston_pid=""
program_pid=""

end_virtual_screen() {
  [[ -n "$program_pid" ]] && kill -KILL "$program_pid" 2>/dev/null || true
  [[ -n "$weston_pid" ]] && kill "$weston_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap end_virtual_screen EXIT

# started PID WHAT LOG TEST_ARG...: true once `test TEST_ARG...` holds (the server has said it
# serves, say); else, once PID has ended or 60 s have gone (a fraction of a second is usual; the
# rest is for a very busy machine), WHAT and then LOG on standard error, and false.
started() {
  local pid=$1 what=$2 log=$3 deadline=$((SECONDS + 60))
  shift 3
  while ! test "$@" && ((SECONDS < deadline)) && kill -0 "$pid" 2>/dev/null; do
    sleep 0.05
  done
  test "$@" && return 0
  echo "$what:" >&2
  cat "$log" >&2
  return 1
}

start_virtual_screen() {
  local screen=${1:-1280x1024}
  # A size alone is 24 bits deep.
  [[ $screen == *x*x* ]] || screen+=x24
  rm -f "$work/display"
  # -noreset: a server whose last client leaves resets itself, and refuses whoever connects
  # meanwhile; the tests' short-lived clients (xdotool, xwd) come and go while the program or a
  # window manager is connecting.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "${@:2}" 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  started "$xvfb_pid" "Xvfb did not start" "$work/xvfb.log" -s "$work/display" || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
  unset SDL_VIDEODRIVER WAYLAND_DISPLAY
}

stop_virtual_screen() {
  stop_weston
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

start_weston() {
  export XDG_RUNTIME_DIR="$work/xdg"
  rm -rf "$XDG_RUNTIME_DIR"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston "$@" --socket=wayland-quillmere --idle-time=0 2>"$work/weston.stderr" &
  weston_pid=$!
  started "$weston_pid" "weston made no socket" "$work/weston.stderr" \
    -S "$XDG_RUNTIME_DIR/wayland-quillmere"
}

weston_on_screen() {
  start_weston --backend=x11-backend.so --shell="$1-shell.so" --width="${2%x*}" \
    --height="${2#*x}" --use-pixman "${@:3}"
}

stop_weston() {
  if [[ -n "$weston_pid" ]]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
    weston_pid=""
  fi
}
