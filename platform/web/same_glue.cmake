# Fails, saying where, unless the scripts emscripten wrote for two links of one program, PLAIN
# and SIMD (the second's effect built with WebAssembly's SIMD), are the same apart from the name
# of their module: the page runs one script with either module.
#   cmake -DPLAIN=path/NAME.js -DSIMD=path/NAME-simd.js -P same_glue.cmake   (or include()d)
get_filename_component(plain_name ${PLAIN} NAME_WE)
get_filename_component(simd_name ${SIMD} NAME_WE)
file(READ ${PLAIN} plain_script)
file(READ ${SIMD} simd_script)
string(REPLACE "${simd_name}.wasm" "${plain_name}.wasm" simd_script "${simd_script}")
if(NOT plain_script STREQUAL simd_script)
  message(FATAL_ERROR "${PLAIN} and ${SIMD} differ beyond the name of their module: the page "
    "runs one script with either module, so the two must be linked alike (compare the two)")
endif()
