# shellcheck shell=bash
# Sourced by run_desktop_case.sh: the cases of window managers: switching away and back under openbox, icewm, i3, bspwm, awesome, twm, xmonad, spectrwm and herbstluftwm, one that lists no full-screen state, panels and title bars. A case CASE is the function case_CASE (dashes as
# underscores); each uses the helpers of desktop_helpers.sh.

case_openbox_switch() {
  start_virtual_screen || fail "no virtual screen"
  start_openbox
  started_us=$(now_us)
  QUILLMERE_STATS=1 start_program main
  wait_for_frames || fail "no exact frames under openbox: $(cat "$work/verdict")"
  away_us=0
  # Away and back with Alt+Tab, then by activating each window as a task bar would.
  for way in alt-tab activate; do
    window=$(program_window)
    if [[ $way == alt-tab ]]; then
      alt_tab_to "$xterm_window" || fail "(alt-tab) openbox never made the xterm active"
    else
      xdotool windowactivate "$xterm_window"
    fi
    until_true "$patience" pixel_is 200 150 123456 ||
      fail "($way) the xterm is not seen within $patience s"
    # A second away, which the frames a second it reports must not count.
    away_from=$(now_us)
    sleep 1
    away_us=$((away_us + $(now_us) - away_from))
    if [[ $way == alt-tab ]]; then
      alt_tab_to "$window" || fail "(alt-tab) openbox never made the program active again"
    else
      xdotool windowactivate "$window"
    fi
    wait_for_frames || fail "($way) no exact frames after switching back: $(cat "$work/verdict")"
  done
  end_with_esc
  check_animation_time $(($(now_us) - started_us)) "$away_us" away
  pass "the xterm is seen when switched to; frames come back with the program; ${animated} s of animation counted"
}

case_icewm() {
  start_virtual_screen || fail "no virtual screen"
  start_icewm
  start_program main
  # The taskbar would be in the bottom bar, which must be black.
  wait_for_frames || fail "no exact frames over the whole screen under icewm: $(cat "$work/verdict")"
  end_with_esc
  pass "the picture fills the screen under icewm, its taskbar not over it"
}

case_i3() {
  start_virtual_screen || fail "no virtual screen"
  printf '%s\n' '# i3 config file (v4)' 'font pango:monospace 8' 'default_border none' \
    >"$work/i3.config"
  i3 -c "$work/i3.config" 2>"$work/i3.stderr" &
  extra_pids+=($!)
  until_true "$patience" sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    fail "i3 did not start within $patience s"
  start_xterm
  start_program main
  wait_for_frames || fail "no exact frames over the whole screen under i3: $(cat "$work/verdict")"
  window=$(program_window)
  # i3's own way to a window, then a task bar's (the active window asked for).
  for way in i3-msg activate; do
    if [[ $way == i3-msg ]]; then
      i3-msg -q '[title="^qm-xterm$"] focus'
    else
      xdotool windowactivate "$xterm_window"
    fi
    until_true "$patience" xterm_seen || fail "($way) the xterm is not seen within $patience s"
    until_true "$patience" focus_is "$xterm_window" ||
      fail "($way) the keys do not go to the xterm within $patience s"
    if [[ $way == i3-msg ]]; then
      i3-msg -q '[class="^Quillmere$"] focus'
    else
      xdotool windowactivate "$window"
    fi
    wait_for_frames ||
      fail "($way) no exact frames over the whole screen after switching back: $(cat "$work/verdict")"
  done
  end_with_esc
  pass "the xterm is seen and gets the keys when focused; the program back fills the screen"
}

case_no_full_screen_state() {
  # A window manager that offers no full-screen state (openbox, its _NET_SUPPORTED list
  # rewritten without it): the program covers the screen itself, always on top, asking for no
  # state the window manager does not list; an xterm activated is seen; the program activated
  # again is always on top again, so the xterm raised stays behind it.
  start_virtual_screen || fail "no virtual screen"
  start_openbox
  "$(dirname "$checker")/desktop_strike_supported" _NET_WM_STATE_FULLSCREEN ||
    fail "the full-screen state could not be struck from the list"
  xprop -root _NET_SUPPORTED | grep -q _NET_WM_STATE_FULLSCREEN &&
    fail "the full-screen state is still listed"
  start_program main
  wait_for_frames || fail "no exact frames over the whole screen: $(cat "$work/verdict")"
  window=$(program_window)
  state() { xprop -id "$window" _NET_WM_STATE; }
  above() { state | grep -q _NET_WM_STATE_ABOVE; }
  until_true "$patience" above || fail "the window is not always on top: $(state)"
  state | grep -q _NET_WM_STATE_FULLSCREEN && fail "the full-screen state was asked for: $(state)"
  xdotool windowactivate "$xterm_window"
  until_true "$patience" xterm_seen || fail "the xterm activated is not seen within $patience s"
  xdotool windowactivate "$window"
  wait_for_frames || fail "no exact frames once activated again: $(cat "$work/verdict")"
  until_true "$patience" above || fail "once back, the window is not always on top: $(state)"
  xdotool windowraise "$xterm_window"
  wait_for_frames || fail "no exact frames with the xterm raised: $(cat "$work/verdict")"
  end_with_esc
  pass "always on top, no full-screen state asked for; the xterm activated is seen; back on top"
}

case_step_aside_twm() {
  # Under twm, a window manager with no full-screen state of any kind (the program covers the
  # screen itself), the keyboard given to an xterm behind the picture: the program steps
  # aside and the xterm is seen; mapped and given the keyboard back, exact frames again.
  start_virtual_screen || fail "no virtual screen"
  # Windows placed where they ask, with no title or border; the server's own font, for twm
  # ends where its default one is missing.
  printf '%s\n' 'NoTitle' 'BorderWidth 0' 'UsePPosition "on"' 'RandomPlacement' \
    'TitleFont "fixed"' 'ResizeFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' \
    'IconManagerFont "fixed"' >"$work/twmrc"
  twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
  extra_pids+=($!)
  start_xterm
  framed() { ! xwininfo -children -id "$xterm_window" | grep -q 'Parent window id: .*(the root window)'; }
  until_true "$patience" framed || fail "twm did not frame the xterm within $patience s"
  start_program main
  wait_for_frames || fail "no exact frames under twm: $(cat "$work/verdict")"
  window=$(program_window)
  xdotool windowfocus "$window"
  until_true "$patience" focus_is "$window" || fail "the program never had the keyboard"
  xdotool windowfocus "$xterm_window"
  until_true "$patience" xterm_seen ||
    fail "the xterm given the keyboard is not seen within $patience s"
  # Back as twm's icon manager brings it: mapped, then given the keyboard once viewable.
  xdotool windowmap "$window"
  viewable() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }
  until_true "$patience" viewable || fail "the program's window was not mapped again"
  xdotool windowfocus "$window"
  wait_for_frames || fail "no exact frames once back: $(cat "$work/verdict")"
  end_with_esc
  pass "the xterm given the keyboard is seen; the program back shows exact frames"
}

# start_bspwm: bspwm with a configuration of its own (one desktop), once it manages windows.
start_bspwm() {
  mkdir -p "$work/config/bspwm"
  printf '%s\n' '#!/bin/sh' 'bspc monitor -d one' >"$work/config/bspwm/bspwmrc"
  chmod +x "$work/config/bspwm/bspwmrc"
  XDG_CONFIG_HOME="$work/config" bspwm 2>"$work/bspwm.stderr" &
  extra_pids+=($!)
  until_true "$patience" sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep 'window id'" ||
    fail "bspwm did not start within $patience s"
}

# switch_away_and_back WAY...: for each way (activate: as a task bar does; or the name of a
# command that switches to the window it is given), the xterm switched to is seen and gets the
# keys, and the program switched back to shows exact frames over the whole screen. On a loaded
# machine a window manager may lose a switch, or the program hear of it before it has been
# undone; so a switch that has shown nothing within 5 s is made again, for as long as the
# patience lasts.
switch_away_and_back() {
  local way window deadline
  window=$(program_window)
  switch_with() {
    if [[ $1 == activate ]]; then
      xdotool windowactivate "$2"
    else
      "$1" "$2"
    fi
  }
  for way in "$@"; do
    deadline=$((SECONDS + patience))
    until switch_with "$way" "$xterm_window" && until_true 5 xterm_seen; do
      ((SECONDS < deadline)) ||
        fail "($way) the xterm is not seen within $patience s; the program's window: $(window_state "$window")"
    done
    until_true "$patience" focus_is "$xterm_window" ||
      fail "($way) the keys do not go to the xterm within $patience s"
    deadline=$((SECONDS + patience))
    until switch_with "$way" "$window" && wait_for_frames 5; do
      ((SECONDS < deadline)) ||
        fail "($way) no exact frames over the whole screen after switching back: $(cat "$work/verdict")"
    done
  done
}

# window_state ID: what the window manager says of window ID, on one line.
window_state() {
  { xprop -id "$1" _NET_WM_STATE WM_STATE; xwininfo -id "$1" | grep -E 'Absolute|Map State'; } |
    tr -s ' \t\n' ' '
}

# Under bspwm, which keeps a full-screen window over the others whatever it is asked of its
# state: the whole screen exact from the start, the xterm seen when switched to, exact frames
# back.
case_bspwm() {
  start_virtual_screen || fail "no virtual screen"
  start_bspwm
  start_xterm
  start_program main
  wait_for_frames || fail "no exact frames over the whole screen under bspwm: $(cat "$work/verdict")"
  bspwm_focus() { bspc node "$1" -f; }
  switch_away_and_back bspwm_focus activate
  end_with_esc
  pass "the whole screen exact under bspwm; the xterm seen and given the keys when switched to; exact frames back"
}

# Under awesome (its own configuration, its panel at the top): the whole screen exact from the
# start, not the panel over the picture and its bottom rows off the screen; the xterm seen when
# switched to; exact frames back.
case_awesome() {
  start_virtual_screen || fail "no virtual screen"
  # Whatever awesome keeps between runs stays in the test's folder.
  HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" awesome \
    2>"$work/awesome.stderr" &
  extra_pids+=($!)
  # Its panel up: a dock of its own on the screen.
  awesome_panel() {
    local id
    for id in $(xdotool search --onlyvisible --class '^awesome$'); do
      xprop -id "$id" _NET_WM_WINDOW_TYPE | grep _NET_WM_WINDOW_TYPE_DOCK && return 0
    done
    return 1
  }
  until_true "$patience" awesome_panel || fail "awesome showed no panel within $patience s"
  start_xterm
  start_program main
  wait_for_frames || fail "no exact frames over the whole screen under awesome: $(cat "$work/verdict")"
  switch_away_and_back activate
  end_with_esc
  pass "the whole screen exact under awesome, its panel not over it; the xterm seen when switched to; exact frames back"
}

# Under twm, which offers no full-screen state and frames every window with its title bar: the
# whole screen exact from the start; the xterm given the focus (twm's focus follows the pointer,
# which is over the program) is seen; mapped and focused again (as twm's icon does), exact
# frames back.
case_twm() {
  start_virtual_screen || fail "no virtual screen"
  HOME="$work" twm 2>"$work/twm.stderr" &
  extra_pids+=($!)
  start_xterm
  framed() { ! xwininfo -id "$xterm_window" -tree | grep 'Parent window id' | grep 'root window'; }
  until_true "$patience" framed || fail "twm did not frame the xterm within $patience s"
  start_program main
  wait_for_frames || fail "no exact frames over the whole screen under twm: $(cat "$work/verdict")"
  twm_switch() {
    if [[ $1 == "$xterm_window" ]]; then
      xdotool windowfocus "$1"
      # Then the pointer onto it, as the user would to type there: twm gives the focus to the
      # window under the pointer.
      until_true "$patience" xterm_seen || return 0
      xdotool mousemove $(window_centre "$1")
    else
      xdotool windowmap --sync "$1" windowfocus "$1"
    fi
  }
  switch_away_and_back twm_switch
  end_with_esc
  pass "the whole screen exact under twm; the xterm seen when given the focus; exact frames back"
}

# Under xmonad's default configuration, which offers no desktop hints of any kind, floats a
# window of a fixed size above the windows it tiles, draws its border on the window itself and
# ignores iconifying: the whole screen exact from the start, its border not on the screen; the
# xterm seen and given the keys when xmonad's own focus keys go to it (alt+j, alt+k); the
# program focused again shows exact frames over the whole screen.
case_xmonad() {
  start_virtual_screen || fail "no virtual screen"
  # What xmonad keeps between runs stays in the test's folder.
  HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    XDG_DATA_HOME="$work/data" xmonad 2>"$work/xmonad.stderr" &
  extra_pids+=($!)
  start_xterm
  managed() { xprop -id "$xterm_window" WM_STATE | grep -q 'window state: Normal'; }
  until_true "$patience" managed || fail "xmonad did not manage the xterm within $patience s"
  start_program main
  wait_for_frames || fail "no exact frames over the whole screen under xmonad: $(cat "$work/verdict")"
  # Its focus keys go round the windows; with two, either key goes to the other one.
  xmonad_key() { focus_is "$2" || xdotool key "$1"; }
  xmonad_next() { xmonad_key alt+j "$1"; }
  xmonad_previous() { xmonad_key alt+k "$1"; }
  switch_away_and_back xmonad_next xmonad_previous
  end_with_esc
  pass "the whole screen exact under xmonad; the xterm seen and given the keys when focused; exact frames back"
}

# Under spectrwm, which floats the window above the windows it tiles once it has left the
# full-screen state, lists no minimising, and iconifies a window asked to be hidden: the whole
# screen exact from the start; the xterm seen and given the keys when spectrwm's focus key goes
# to it (alt+j), or when it is activated as a task bar does; the program activated again shows
# exact frames over the whole screen.
case_spectrwm() {
  start_virtual_screen || fail "no virtual screen"
  HOME="$work" XDG_CONFIG_HOME="$work/config" spectrwm 2>"$work/spectrwm.stderr" &
  extra_pids+=($!)
  until_true "$patience" sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    fail "spectrwm did not start within $patience s"
  start_xterm
  start_program main
  wait_for_frames || fail "no exact frames over the whole screen under spectrwm: $(cat "$work/verdict")"
  # Away with its focus key; back as a task bar does, as an iconified window is none of those
  # the key goes round.
  spectrwm_switch() {
    if [[ $1 == "$xterm_window" ]]; then
      focus_is "$1" || xdotool key alt+j
    else
      xdotool windowactivate "$1"
    fi
  }
  switch_away_and_back spectrwm_switch activate
  end_with_esc
  pass "the whole screen exact under spectrwm; the xterm seen and given the keys when switched to; exact frames back"
}

# Under herbstluftwm with the configuration it ships (its autostart: new windows focused), which
# keeps a full-screen window over the windows it tiles and iconifies one that asks, though it
# lists no minimising: the whole screen exact from the start; the xterm seen and given the keys
# when herbstluftwm focuses it or it is activated as a task bar does; exact frames back.
case_herbstluftwm() {
  start_virtual_screen || fail "no virtual screen"
  # Whatever it would read or keep of the user's stays in the test's folder; its own autostart
  # is the one in /etc/xdg, as on a desktop where the user has none.
  HOME="$work" XDG_CONFIG_HOME="$work/config" herbstluftwm 2>"$work/herbstluftwm.stderr" &
  extra_pids+=($!)
  # Started once its autostart has set the last of its rules: until then it focuses no new
  # window (and is asked to give the program the focus only by the program, which it refuses).
  until_true "$patience" sh -c "herbstclient list_rules 2>/dev/null | grep -q fixedsize" ||
    fail "herbstluftwm did not set its rules within $patience s"
  start_xterm
  until_true "$patience" focus_is "$xterm_window" ||
    fail "herbstluftwm did not focus the xterm within $patience s"
  start_program main
  wait_for_frames || fail "no exact frames over the whole screen under herbstluftwm: $(cat "$work/verdict")"
  herbstluftwm_focus() { herbstclient jumpto "$1"; }
  switch_away_and_back herbstluftwm_focus activate
  end_with_esc
  pass "the whole screen exact under herbstluftwm; the xterm seen and given the keys when switched to; exact frames back"
}
