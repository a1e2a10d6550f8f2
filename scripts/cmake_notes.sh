# shellcheck shell=bash
# Sourced by run.sh, test.sh and package.sh.
#
# configure_preset PRESET [CMAKE_ARG...]: configures the build of a CMake preset, with any further
# arguments given to CMake, and shows only what a user may need from it: the project's own notes
# (what was left out and why), CMake's warnings and errors. The routine lines (compiler checks,
# packages found, the preset's variables, files written) are kept back, unless the configure
# fails, when all of it is shown.
configure_preset() {
  local output
  if ! output=$(cmake --preset "$1" "${@:2}"); then
    printf '%s\n' "$output"
    return 1
  fi
  printf '%s\n' "$output" | cmake_notes
}

# cmake_notes: standard input, less CMake's routine lines.
cmake_notes() {
  grep -Ev '^$|^Preset CMake variables:$|^  [A-Za-z0-9_]+=|^-- (The [A-Z]+ compiler identification is|Detecting [A-Z]+ |Check for working |Found [A-Za-z0-9_]+: |Checking for modules? |Looking for |Performing Test |Configuring done|Generating done|Build files have been written to: )|^--   Found ' ||
    true
}
