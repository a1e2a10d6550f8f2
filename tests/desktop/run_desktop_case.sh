#!/usr/bin/env bash
# The program on the desktops people run: one case a run, each on its own virtual screen.
#
# Usage: run_desktop_case.sh QUILLMERE IMAGE_DIR SCREENSHOT_CHECK CASE
#
# Each case compares the whole screen, pixel for pixel, with the effect's frames wherever it
# looks for the picture. Cases:
#   depth-N          a screen of N bits a pixel shows exact frames and Esc ends the program with
#                    0; on an 8-bit screen a message and exit code 1 also pass
#   openbox-switch   under openbox, Alt+Tab or activating an xterm shows the xterm; switching
#                    back brings exact frames back; the time away is not counted as animated
#   icewm            under icewm the picture fills the screen, its taskbar not over it
#   i3               under i3, focusing an xterm (i3-msg, or activating it as a task bar would)
#                    shows the xterm and gives it the keys; focusing the program again brings
#                    exact frames over the whole screen back
#   sway             sway's headless backend, run as an ordinary user (as `nobody` when the tests
#                    run as root, which sway refuses): exact frames over its whole output; sway
#                    closing the window ends the program with 0
#   wayland          through weston (nested in the virtual screen, kiosk shell), found by
#                    WAYLAND_DISPLAY alone, asked for by SDL_VIDEODRIVER, and named after an X
#                    display nobody serves: exact frames, nothing on standard error, Esc ends it
#                    with 0
#   weston-desktop   weston's desktop shell: exact frames over its whole output, panel and all;
#                    super+Tab shows the window switched to, super+Tab again exact frames
#   xwayland         through weston's Xwayland, kiosk and desktop shells, both displays named as
#                    on a Wayland desktop: the program draws on X11 with the server's scaling,
#                    exact frames over weston's whole output, Esc ends it with 0
#   wayland-headless weston's headless backend (no seat): a message naming the display and
#                    exit code 1, no crash
#   two-screens      a server of two screens: DISPLAY=:N.1 shows exact frames on screen 1 and
#                    leaves screen 0 black; :N.2, a screen it lacks, is told in one line
#   screen-resize    the screen made smaller and larger again with `xrandr --fb` while the
#                    program runs, with no window manager and under openbox: exact frames over
#                    the whole screen at each size
#   screen-one-side  the screen's height alone changed, then its width alone, smaller and larger
#                    again, with no window manager and under openbox: exact frames at each size;
#                    lower than the page, a moving picture
#   no-full-screen-state  under a window manager that lists no full-screen state (openbox, the
#                    state struck from its list): always on top, no full-screen state asked
#                    for; an xterm activated is seen; back, always on top again
#   display-gone     weston (kiosk and desktop shells) or the X server killed while the program
#                    runs: it ends within a second with exit code 1 and one line naming the
#                    display
#   key-burst        600 keys then Esc while the program is stopped: it ends with 0
#   focus-burst      300 focus switches while it is stopped, ending on the program: it animates
#   focus-storm      the same with 200 switches while it runs
#   box-sigterm      SIGTERM while the start-up failure box is up: exit code 1, no window left
#   box-sigint       the same with SIGINT
#   box-sigkill      SIGKILL while the box is up: no window left
#   box-return       Return closes the box with no window manager: exit code 1
#   box-escape       Esc closes the box with no window manager: exit code 1
#   box-openbox      Return closes the box under openbox: exit code 1
#   no-display       a display nobody serves, none named, a name that is no display's, or a
#                    Wayland display with XDG_RUNTIME_DIR unset: one line naming it before the
#                    message
#   late-display     a display that refuses connections for a moment: frames once it answers
#   step-aside-twm   under twm (no full-screen state of any kind), an xterm behind the picture
#                    given the keyboard is seen; the program back shows exact frames
#   window-closed    another client destroying the window: ends as a closed window, no X dump
#   two-instances    a second start while the program runs ends with 0 and brings the first to
#                    the front (with no window manager), which animates and takes Esc
#   two-instances-openbox
#                    the same under openbox, the first minimised behind an xterm
# and the cases of cases_*.sh described there. Each group of cases is a file of its own
# (cases_screens.sh, cases_window_managers.sh, cases_wayland.sh, cases_input.sh,
# cases_failure_box.sh, cases_displays.sh, cases_other_clients.sh); what they share is
# desktop_helpers.sh.
set -euo pipefail

program=$1
images=$2
checker=$3
case_name=$4
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../scripts/virtual_screen.sh
source "$here/../../scripts/virtual_screen.sh"
# shellcheck source=../realwindow/waits.sh
source "$here/../realwindow/waits.sh"
# shellcheck source=desktop_helpers.sh
source "$here/desktop_helpers.sh"
for cases in screens window_managers wayland input failure_box displays other_clients; do
  # shellcheck source=/dev/null
  source "$here/cases_$cases.sh"
done

case "$case_name" in
  depth-*) case_depth ;;
  focus-burst | focus-storm) case_focus_bursts ;;
  box-sigterm | box-sigint | box-sigkill | box-return | box-escape | box-openbox) case_failure_box ;;
  two-instances | two-instances-openbox) case_two_instances ;;
  *)
    if declare -F "case_${case_name//-/_}" >/dev/null; then
      "case_${case_name//-/_}"
    fi
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
