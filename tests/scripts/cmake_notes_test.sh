#!/usr/bin/env bash
# cmake_notes (scripts/cmake_notes.sh) on what a first configure prints: the project's own notes
# and anything unusual stay, CMake's routine lines go.
# Usage: cmake_notes_test.sh SOURCE_DIR
set -euo pipefail
source "$1/scripts/cmake_notes.sh"

configure_output='Preset CMake variables:

  CMAKE_BUILD_TYPE="RelWithDebInfo"
  QUILLMERE_WERROR="ON"

-- The CXX compiler identification is GNU 12.2.0
-- Detecting CXX compiler ABI info
-- Detecting CXX compiler ABI info - done
-- Check for working CXX compiler: /usr/bin/c++ - skipped
-- Detecting CXX compile features
-- Detecting CXX compile features - done
-- Found GIF: /usr/lib/x86_64-linux-gnu/libgif.so (found suitable version "5.2.1", minimum required is "5")
-- Found Threads: TRUE
-- Checking for module '"'"'sdl2'"'"'
--   Found sdl2, version 2.26.5
-- Looking for pthread.h
-- Performing Test CMAKE_HAVE_LIBC_PTHREAD - Success
-- PCX fuzzers left out: clang++ not found
-- Real-window test left out: Xvfb not found (Debian: xvfb xdotool x11-apps imagemagick)
--   Package '"'"'sdl2'"'"', required by '"'"'virtual:world'"'"', not found
-- Could NOT find PNG (missing: PNG_LIBRARY PNG_PNG_INCLUDE_DIR)
-- Configuring done
-- Generating done
-- Build files have been written to: /home/user/quillmere/build/default'

expected="-- PCX fuzzers left out: clang++ not found
-- Real-window test left out: Xvfb not found (Debian: xvfb xdotool x11-apps imagemagick)
--   Package 'sdl2', required by 'virtual:world', not found
-- Could NOT find PNG (missing: PNG_LIBRARY PNG_PNG_INCLUDE_DIR)"

notes=$(cmake_notes <<<"$configure_output")
if [[ "$notes" != "$expected" ]]; then
  echo "FAIL: the notes kept were:" >&2
  echo "$notes" >&2
  exit 1
fi
# Nothing but routine lines: nothing printed, and no failure.
notes=$(cmake_notes <<<"-- Configuring done")
[[ -z "$notes" ]] || {
  echo "FAIL: printed '$notes'" >&2
  exit 1
}
