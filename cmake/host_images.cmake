# For a cross build: the effect's two images, made beside the program by the project's own
# image tool, built for this machine in a build folder of its own (host/). That build also makes
# the program's icon (host/icons/quillmere.ico, by quillmere-make-icons) for the exe's resources.
include(ExternalProject)

set(QUILLMERE_HOST_DIR ${CMAKE_BINARY_DIR}/host)
set(QUILLMERE_HOST_IMAGE_TOOL ${QUILLMERE_HOST_DIR}/bin/quillmere-make-images)
set(QUILLMERE_HOST_ICON_DIR ${QUILLMERE_HOST_DIR}/icons)
set(QUILLMERE_HOST_ICON ${QUILLMERE_HOST_ICON_DIR}/quillmere.ico)
ExternalProject_Add(host-image-tool
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${QUILLMERE_HOST_DIR}
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DQUILLMERE_IMAGE_TOOL_ONLY=ON
    -DQUILLMERE_WERROR=${QUILLMERE_WERROR}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${QUILLMERE_HOST_IMAGE_TOOL} ${QUILLMERE_HOST_ICON}
  INSTALL_COMMAND ""
)

set(QUILLMERE_IMAGE_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} CACHE INTERNAL "")
add_custom_command(
  OUTPUT ${QUILLMERE_IMAGE_DIR}/bump.pcx ${QUILLMERE_IMAGE_DIR}/BUMPMAP.PCX
  COMMAND ${QUILLMERE_HOST_IMAGE_TOOL} ${QUILLMERE_IMAGE_DIR}
  DEPENDS host-image-tool ${QUILLMERE_HOST_IMAGE_TOOL}
  COMMENT "Making bump.pcx and BUMPMAP.PCX")
add_custom_target(quillmere-images ALL
  DEPENDS ${QUILLMERE_IMAGE_DIR}/bump.pcx ${QUILLMERE_IMAGE_DIR}/BUMPMAP.PCX)
