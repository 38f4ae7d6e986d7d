# palovire.exe's resources (packaging/windows/palovire.rc): the icon, made
enable_language(RC)
# here from the logo picture the demo opens with, the version information
# from the same version --version prints, and the application manifest.
set(RESOURCE_DIR ${PROJECT_BINARY_DIR}/generated)
set(RESOURCE_ICON ${RESOURCE_DIR}/palovire.ico)
set(RESOURCE_MANIFEST ${RESOURCE_DIR}/palovire.manifest)
set(RESOURCE_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/palovire.rc)

# The logo's "P", square on a transparent ground, at the sizes Windows asks
# for: 16 to 48 in lists and title bars, 256 for large icons (stored as PNG).
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
add_custom_command(OUTPUT ${RESOURCE_ICON}
  COMMAND ${IMAGEMAGICK_CONVERT} ${PROJECT_SOURCE_DIR}/Data/Logo.png
          -crop 124x240+50+88 +repage -background none -gravity center -extent 240x240
          -define icon:auto-resize=256,48,32,24,16 ${RESOURCE_ICON}
  DEPENDS ${PROJECT_SOURCE_DIR}/Data/Logo.png
  COMMENT "Making palovire.ico from Data/Logo.png"
  VERBATIM)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/palovire.manifest ${RESOURCE_MANIFEST} @ONLY)

target_sources(palovire PRIVATE ${RESOURCE_SCRIPT})
set_source_files_properties(${RESOURCE_SCRIPT} PROPERTIES
  OBJECT_DEPENDS "${RESOURCE_ICON};${RESOURCE_MANIFEST};${VERSION_HEADER}")
target_include_directories(palovire PRIVATE ${RESOURCE_DIR})
target_compile_definitions(palovire PRIVATE
  PALOVIRE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  PALOVIRE_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  PALOVIRE_VERSION_PATCH=${PROJECT_VERSION_PATCH})
add_dependencies(palovire palovire_version)
