# Puts the built program into the site under names made from its content: its script,
# quillmere-HASH.js, and its two modules, quillmere-HASH.wasm and quillmere-HASH-simd.wasm (the
# one built with WebAssembly's SIMD, whose script must be the same but for the module's name:
# same_glue.cmake). Writes the site's index.html naming that script (with the size of what the
# page fetches, with either module, for its progress bar), its service-worker.js naming the
# site's files, and script-check.js. A browser that keeps an earlier build's files then never
# runs one build's script with another's WebAssembly, and a cached file is always the right one.
# The earlier builds' files are taken out of the site. Each file of the site gets its
# precompressed copies beside it (compress_site.mjs).
#   cmake -DPROGRAM=path/quillmere.js -DSIMD_PROGRAM=path/quillmere-simd.js
#         -DSAME_GLUE=same_glue.cmake -DPAGE=index.html -DWORKER=service_worker.js
#         -DPAGE_START=page_start.js -DSCRIPT_CHECK=script_check.js -DSITE=site-folder -DNODE=node
#         -DCOMPRESS=compress_site.mjs -P name_by_content.cmake
set(PLAIN ${PROGRAM})
set(SIMD ${SIMD_PROGRAM})
include(${SAME_GLUE})

get_filename_component(program_dir ${PROGRAM} DIRECTORY)
get_filename_component(program_name ${PROGRAM} NAME_WE)
set(wasm ${program_dir}/${program_name}.wasm)
get_filename_component(simd_dir ${SIMD_PROGRAM} DIRECTORY)
get_filename_component(simd_name ${SIMD_PROGRAM} NAME_WE)
set(simd_wasm ${simd_dir}/${simd_name}.wasm)
file(SHA256 ${PROGRAM} script_hash)
file(SHA256 ${wasm} wasm_hash)
file(SHA256 ${simd_wasm} simd_wasm_hash)
string(SHA256 hash "${script_hash}${wasm_hash}${simd_wasm_hash}")
string(SUBSTRING ${hash} 0 16 hash)
set(named ${program_name}-${hash})

file(GLOB earlier ${SITE}/${program_name}.js ${SITE}/${program_name}.wasm ${SITE}/${program_name}-*.js
  ${SITE}/${program_name}-*.wasm ${SITE}/${program_name}-*.js.* ${SITE}/${program_name}-*.wasm.*)
list(FILTER earlier EXCLUDE REGEX "/${named}(\\.js|\\.wasm|-simd\\.wasm)(\\.gz|\\.br)?$")
if(earlier)
  file(REMOVE ${earlier})
endif()
file(COPY_FILE ${PROGRAM} ${SITE}/${named}.js ONLY_IF_DIFFERENT)
file(COPY_FILE ${wasm} ${SITE}/${named}.wasm ONLY_IF_DIFFERENT)
file(COPY_FILE ${simd_wasm} ${SITE}/${named}-simd.wasm ONLY_IF_DIFFERENT)
file(COPY_FILE ${SCRIPT_CHECK} ${SITE}/script-check.js ONLY_IF_DIFFERENT)

# What the page fetches once its script runs: one module and the two images. SITE_BYTES and
# SITE_KB with the module built with SIMD, which most browsers take; PLAIN_SITE_BYTES with the
# other, which the page counts to instead where it takes that.
file(SIZE ${SITE}/bump.pcx relief_size)
file(SIZE ${SITE}/BUMPMAP.PCX light_size)
file(SIZE ${SITE}/${named}.wasm wasm_size)
file(SIZE ${SITE}/${named}-simd.wasm simd_wasm_size)
math(EXPR PLAIN_SITE_BYTES "${wasm_size} + ${relief_size} + ${light_size}")
math(EXPR SITE_BYTES "${simd_wasm_size} + ${relief_size} + ${light_size}")
math(EXPR SITE_KB "(${SITE_BYTES} + 500) / 1000")

file(READ ${PAGE} page)
string(REPLACE "${program_name}.js" "${named}.js" page "${page}")
file(CONFIGURE OUTPUT ${SITE}/index.html CONTENT "${page}" @ONLY)

set(BUILD ${hash})
set(SCRIPT ${named}.js)
set(WASM ${named}.wasm)
set(SIMD_WASM ${named}-simd.wasm)
# The worker picks the module the page does, by the same few bytes (page_start.js holds them).
file(READ ${PAGE_START} page_start)
if(NOT page_start MATCHES "var QuillmereSimdProbe = new Uint8Array\\(\\[([0-9a-fx, \n]+)\\]\\)")
  message(FATAL_ERROR "${PAGE_START}: no QuillmereSimdProbe for the service worker")
endif()
string(REGEX REPLACE "[ \n]+" " " SIMD_PROBE "${CMAKE_MATCH_1}")
string(STRIP "${SIMD_PROBE}" SIMD_PROBE)
file(READ ${WORKER} worker)
file(CONFIGURE OUTPUT ${SITE}/service-worker.js CONTENT "${worker}" @ONLY)

# Each file beside its precompressed copies.
execute_process(COMMAND ${NODE} ${COMPRESS} ${SITE}/index.html ${SITE}/service-worker.js
    ${SITE}/script-check.js ${SITE}/${named}.js ${SITE}/${named}.wasm ${SITE}/${named}-simd.wasm
    ${SITE}/bump.pcx ${SITE}/BUMPMAP.PCX
  COMMAND_ERROR_IS_FATAL ANY)
