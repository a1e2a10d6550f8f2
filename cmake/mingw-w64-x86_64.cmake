# Cross-builds 64-bit Windows programs on Debian with mingw-w64's own headers and libraries
# (package g++-mingw-w64-x86-64-win32).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLMERE_MINGW_PREFIX x86_64-w64-mingw32)
# The win32 thread model needs no threading DLL beside the program.
find_program(CMAKE_CXX_COMPILER NAMES ${QUILLMERE_MINGW_PREFIX}-g++-win32 ${QUILLMERE_MINGW_PREFIX}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QUILLMERE_MINGW_PREFIX}-windres)

# Headers and libraries from the cross tree only; programs (the host's) from anywhere.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLMERE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
