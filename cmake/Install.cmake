# What `cmake --install` puts where, and the Debian package made of it
# (scripts/package.sh). Tests, benchmarks and tools are never installed.
include(GNUInstallDirs)
# Installing and packaging take what was built and never build: a package
# made from a tested build tree holds exactly what was tested.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# Folders that installing makes get these modes, not the umask's, so that
# the package's folders are the same on any machine.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The shipped content; the sync log the demo writes (foo.log) is not part of it.
set(PALOVIRE_DATA_FILES
  happyhc.mp3 circle.ebr hisphere2.ebr torus2.ebr green.jpg wierd.jpg twirl.jpg
  top.png bottom.png Logo.png Logo2.png Greetz.png Creds.png)
set(PALOVIRE_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/palovire/Data)

# The program looks for its installed Data folder relative to its own folder
# first, so that an installed tree works under whatever --prefix or DESTDIR
# it was installed with, then under the prefix configured here. Only the one
# source file is rebuilt when the prefix changes.
file(RELATIVE_PATH dataFromBindir ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/palovire/Data)
set_property(SOURCE src/platform/DataPath.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "PALOVIRE_DATA_FROM_BINDIR=\"${dataFromBindir}\""
  "PALOVIRE_INSTALLED_DATA=\"${CMAKE_INSTALL_FULL_DATADIR}/palovire/Data\"")

install(TARGETS palovire RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
list(TRANSFORM PALOVIRE_DATA_FILES PREPEND ${PROJECT_SOURCE_DIR}/Data/ OUTPUT_VARIABLE dataPaths)
install(FILES ${dataPaths} DESTINATION ${PALOVIRE_DATA_DESTINATION})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(NOT UNIX OR APPLE)
  return()
endif()

# The manual page with the version filled in, compressed as Debian ships
# manual pages (gzip -n: no name or time inside, the same bytes every build).
configure_file(packaging/palovire.6.in ${PROJECT_BINARY_DIR}/man/palovire.6 @ONLY)
set(manPage ${PROJECT_BINARY_DIR}/palovire.6.gz)
add_custom_command(OUTPUT ${manPage}
  COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/man/palovire.6 > ${manPage}
  DEPENDS ${PROJECT_BINARY_DIR}/man/palovire.6
  VERBATIM)
add_custom_target(palovire_man ALL DEPENDS ${manPage})
# Made with the program, so that any build that made the program installs.
add_dependencies(palovire palovire_man)
install(FILES ${manPage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# A desktop menu entry, with the logo as its picture.
install(FILES packaging/palovire.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES Data/Logo.png DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps RENAME palovire.png)

# The Debian package: palovire_<version>_<arch>.deb in the build folder.
set(PALOVIRE_MAINTAINER "The Palovire Demo developers <maintainers@users.noreply.c-seed-1df1319e.example>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME palovire)
# A release's package names its commit (scripts/release.sh sets this).
set(PALOVIRE_PACKAGE_VERSION "" CACHE STRING "The package's version, when not the project's")
if(PALOVIRE_PACKAGE_VERSION)
  set(CPACK_PACKAGE_VERSION ${PALOVIRE_PACKAGE_VERSION})
else()
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
endif()
set(CPACK_PACKAGE_VENDOR "The Palovire Demo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual demo with its own soundtrack")
# Lines of the long description, each under 80 columns as Debian asks.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Palovire Demo plays 54.5 seconds of real-time OpenGL scenes that move with"
  "the music it plays: a logo that flips on the beat, a sphere rippling with"
  "the bass, a twisting torus, then greetings and credits. It runs full"
  "screen, or in a window with --windowed, and can render itself offline into"
  "PNG frames and a WAV file, and with ffmpeg into a video.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PALOVIRE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links are found by dpkg-shlibdeps. SDL loads the
# rest by name at run time, which no link shows: libGL for the window's
# context (and through it Mesa's drivers), libEGL for the capture's
# off-screen one.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_STRIP_FILES ON)
include(CPack)
