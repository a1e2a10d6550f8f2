# quillmere.exe's resources (windows/quillmere.rc): the icon the host tool build makes, the
# version information from the project's version, and the manifest. Included by the Windows
# build after host_images.cmake, for the target quillmere.
enable_language(RC)

set(resource_dir ${CMAKE_BINARY_DIR}/resources)
configure_file(${PROJECT_SOURCE_DIR}/windows/quillmere_version.h.in
               ${resource_dir}/quillmere_version.h @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/windows/quillmere.exe.manifest.in
               ${resource_dir}/quillmere.exe.manifest @ONLY)

set(resource_script ${PROJECT_SOURCE_DIR}/windows/quillmere.rc)
target_sources(quillmere PRIVATE ${resource_script})
# The script finds the icon and the made files on the include path; it is compiled again when
# any of them changes.
target_include_directories(quillmere PRIVATE ${resource_dir} ${QUILLMERE_HOST_ICON_DIR})
set_source_files_properties(${resource_script} PROPERTIES OBJECT_DEPENDS
  "${resource_dir}/quillmere_version.h;${resource_dir}/quillmere.exe.manifest;${QUILLMERE_HOST_ICON}")
