# Puts the built program into the site under names made from its content, quillmere-HASH.js and
# quillmere-HASH.wasm, and writes the site's index.html naming that script (with the size of
# what the page fetches, for its progress bar), its service-worker.js naming the site's files,
# and script-check.js. A browser that keeps an earlier build's files then never runs one
# build's script with another's WebAssembly, and a cached file is always the right one. The
# earlier builds' files are taken out of the site. Each file of the site gets its precompressed
# copies beside it (compress_site.mjs).
#   cmake -DPROGRAM=path/quillmere.js -DPAGE=index.html -DWORKER=service_worker.js
#         -DSCRIPT_CHECK=script_check.js -DSITE=site-folder -DNODE=node
#         -DCOMPRESS=compress_site.mjs -P name_by_content.cmake
get_filename_component(program_dir ${PROGRAM} DIRECTORY)
get_filename_component(program_name ${PROGRAM} NAME_WE)
set(wasm ${program_dir}/${program_name}.wasm)
file(SHA256 ${PROGRAM} script_hash)
file(SHA256 ${wasm} wasm_hash)
string(SHA256 hash "${script_hash}${wasm_hash}")
string(SUBSTRING ${hash} 0 16 hash)
set(named ${program_name}-${hash})

file(GLOB earlier ${SITE}/${program_name}.js ${SITE}/${program_name}.wasm ${SITE}/${program_name}-*.js
  ${SITE}/${program_name}-*.wasm ${SITE}/${program_name}-*.js.* ${SITE}/${program_name}-*.wasm.*)
list(FILTER earlier EXCLUDE REGEX "/${named}\\.(js|wasm)(\\.gz|\\.br)?$")
if(earlier)
  file(REMOVE ${earlier})
endif()
file(COPY_FILE ${PROGRAM} ${SITE}/${named}.js ONLY_IF_DIFFERENT)
file(COPY_FILE ${wasm} ${SITE}/${named}.wasm ONLY_IF_DIFFERENT)
file(COPY_FILE ${SCRIPT_CHECK} ${SITE}/script-check.js ONLY_IF_DIFFERENT)

# What the page fetches once its script runs: the WebAssembly and the two images.
set(SITE_BYTES 0)
foreach(file ${SITE}/${named}.wasm ${SITE}/bump.pcx ${SITE}/BUMPMAP.PCX)
  file(SIZE ${file} size)
  math(EXPR SITE_BYTES "${SITE_BYTES} + ${size}")
endforeach()
math(EXPR SITE_KB "(${SITE_BYTES} + 500) / 1000")

file(READ ${PAGE} page)
string(REPLACE "${program_name}.js" "${named}.js" page "${page}")
file(CONFIGURE OUTPUT ${SITE}/index.html CONTENT "${page}" @ONLY)

set(BUILD ${hash})
set(SCRIPT ${named}.js)
set(WASM ${named}.wasm)
file(READ ${WORKER} worker)
file(CONFIGURE OUTPUT ${SITE}/service-worker.js CONTENT "${worker}" @ONLY)

# Each file beside its precompressed copies.
execute_process(COMMAND ${NODE} ${COMPRESS} ${SITE}/index.html ${SITE}/service-worker.js
    ${SITE}/script-check.js ${SITE}/${named}.js ${SITE}/${named}.wasm ${SITE}/bump.pcx
    ${SITE}/BUMPMAP.PCX
  COMMAND_ERROR_IS_FATAL ANY)
