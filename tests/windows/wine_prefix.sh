# Sourced by the scripts that run quillmere.exe under Wine.
#
# use_wine_prefix PREFIX: points Wine at PREFIX (64-bit) and its scratch at PREFIX.tmp, keeps its
# output to the message box trace, and never lets it offer to download Mono or Gecko.
#
# make_wine_prefix PREFIX [KIND]: makes PREFIX once and reuses it after that. KIND `project`
# (the default) is the project's own, for a machine with no GPU (the gdi renderer, which costs a
# few percent of a core where the default one costs a whole core) and no window manager
# (unmanaged windows, which spares a 2 s stall at exit and keeps the timer at 50 a second);
# `default` is the prefix a user gets from Wine as it comes, Mono and Gecko declined and nothing
# else changed. Made under a lock, so runs side by side make it only once. Returns 1, with
# Wine's words on standard error, when it cannot be made.

# Wine reads Linux file names in the locale's encoding: in a UTF-8 one, as a desktop's is, folder
# names past ASCII are names it can open (with no locale set, the POSIX one, it cannot).
export LC_ALL=C.UTF-8

use_wine_prefix() {
  export WINEPREFIX=$1
  # Wine's scratch (its server's folder) beside the prefix, not in /tmp, where Wine leaves it.
  mkdir -p "$1.tmp"
  export TMPDIR=$1.tmp
  export WINEARCH=win64
  export WINEDEBUG=-all,+msgbox
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

make_wine_prefix() {
  local prefix=$1 kind=${2:-project}
  local ready="$prefix/.quillmere-ready"
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    [[ -f "$ready" ]] && exit 0
    rm -rf "$prefix"
    use_wine_prefix "$prefix"
    local log="$prefix.log"
    # No display: nothing Wine does here may open a window and wait on it.
    if ! (env -u DISPLAY -u WAYLAND_DISPLAY wineboot --init && wineserver --wait) >"$log" 2>&1; then
      echo "the Wine prefix $prefix could not be made:" >&2
      cat "$log" >&2
      exit 1
    fi
    if [[ "$kind" == project ]]; then
      local settings
      settings=$(mktemp --suffix=.reg)
      cat >"$settings" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Direct3D]
"renderer"="gdi"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
      if ! (env -u DISPLAY -u WAYLAND_DISPLAY wine regedit /S "$settings" &&
            wineserver --wait) >>"$log" 2>&1; then
        rm -f "$settings"
        echo "the Wine prefix $prefix could not take the project's settings:" >&2
        cat "$log" >&2
        exit 1
      fi
      rm -f "$settings"
      grep -q '"renderer"="gdi"' "$prefix/user.reg" || {
        echo "the Wine prefix $prefix has not taken the registry settings" >&2
        exit 1
      }
    fi
    touch "$ready"
  ) 9>"$prefix.lock"
}
