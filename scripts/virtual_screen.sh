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
  local deadline=$((SECONDS + 60))
  while [[ ! -s "$work/display" ]] && ((SECONDS < deadline)) && kill -0 "$xvfb_pid" 2>/dev/null; do
    sleep 0.05
  done
  if [[ ! -s "$work/display" ]]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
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
  local deadline=$((SECONDS + 60))
  while [[ ! -S "$XDG_RUNTIME_DIR/wayland-quillmere" ]] && ((SECONDS < deadline)) &&
    kill -0 "$weston_pid" 2>/dev/null; do
    sleep 0.05
  done
  if [[ ! -S "$XDG_RUNTIME_DIR/wayland-quillmere" ]]; then
    echo "weston made no socket:" >&2
    cat "$work/weston.stderr" >&2
    return 1
  fi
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
