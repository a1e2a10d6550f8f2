# Puts the built program into the site under names made from its content, quillmere-HASH.js and
# quillmere-HASH.wasm, and writes the site's index.html naming that script. A browser that keeps
# an earlier build's files then never runs one build's script with another's WebAssembly, and a
# cached file is always the right one. The earlier builds' files are taken out of the site.
#   cmake -DPROGRAM=path/quillmere.js -DPAGE=index.html -DSITE=site-folder -P name_by_content.cmake
get_filename_component(program_dir ${PROGRAM} DIRECTORY)
get_filename_component(program_name ${PROGRAM} NAME_WE)
set(wasm ${program_dir}/${program_name}.wasm)
file(SHA256 ${PROGRAM} script_hash)
file(SHA256 ${wasm} wasm_hash)
string(SHA256 hash "${script_hash}${wasm_hash}")
string(SUBSTRING ${hash} 0 16 hash)
set(named ${program_name}-${hash})

file(GLOB earlier ${SITE}/${program_name}.js ${SITE}/${program_name}.wasm ${SITE}/${program_name}-*.js
  ${SITE}/${program_name}-*.wasm)
list(FILTER earlier EXCLUDE REGEX "/${named}\\.(js|wasm)$")
if(earlier)
  file(REMOVE ${earlier})
endif()
file(COPY_FILE ${PROGRAM} ${SITE}/${named}.js ONLY_IF_DIFFERENT)
file(COPY_FILE ${wasm} ${SITE}/${named}.wasm ONLY_IF_DIFFERENT)

file(READ ${PAGE} page)
string(REPLACE "${program_name}.js" "${named}.js" page "${page}")
file(CONFIGURE OUTPUT ${SITE}/index.html CONTENT "${page}" @ONLY)
