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
# stop_virtual_screen: ends the virtual screen started last, so that another may be started.

work=$(mktemp -d)
xvfb_pid=""
program_pid=""

end_virtual_screen() {
  [[ -n "$program_pid" ]] && kill -KILL "$program_pid" 2>/dev/null || true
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
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
