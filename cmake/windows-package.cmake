# palovire-win64.zip: what a Windows user downloads. One folder, palovire/,
# holding the program, README.txt, its Data/ (the shipped content, not the sync log a
# run leaves there) and the licence texts of everything linked into it.
# Made again only when one of those changed.
set(PACKAGE_ZIP ${CMAKE_BINARY_DIR}/palovire-win64.zip)
set(PACKAGE_ROOT ${CMAKE_BINARY_DIR}/package)
set(PACKAGE_DIR ${PACKAGE_ROOT}/palovire)

file(GLOB PACKAGE_DATA CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/Data/*.png ${PROJECT_SOURCE_DIR}/Data/*.jpg
  ${PROJECT_SOURCE_DIR}/Data/*.ebr ${PROJECT_SOURCE_DIR}/Data/*.mp3)

# Licence texts, each under the name it has in the zip: ours, the five
# libraries from third_party/, and the runtime that -static links in
# (mingw-w64's CRT and winpthreads; libgcc and libstdc++ under the GCC
# Runtime Library Exception), the last two as Debian ships them.
set(THIRD_PARTY_SOURCE ${PROJECT_SOURCE_DIR}/third_party)
set(PACKAGE_LICENCES
  palovire.txt ${PROJECT_SOURCE_DIR}/LICENSE
  libmpg123-COPYING.txt ${THIRD_PARTY_SOURCE}/mpg123/COPYING
  libjpeg-turbo-LICENSE.md ${THIRD_PARTY_SOURCE}/libjpeg-turbo/LICENSE.md
  libjpeg-turbo-README.ijg.txt ${THIRD_PARTY_SOURCE}/libjpeg-turbo/README.ijg
  libpng-LICENSE.txt ${THIRD_PARTY_SOURCE}/libpng/LICENSE
  kissfft-COPYING.txt ${THIRD_PARTY_SOURCE}/kissfft/COPYING
  kissfft-BSD-3-Clause.txt ${THIRD_PARTY_SOURCE}/kissfft/LICENSES/BSD-3-Clause
  zlib-LICENSE.txt ${THIRD_PARTY_SOURCE}/zlib/LICENSE
  mingw-w64-runtime-and-winpthreads-copyright.txt /usr/share/doc/mingw-w64-x86-64-dev/copyright
  gcc-runtime-libraries-and-exception-copyright.txt /usr/share/doc/gcc-mingw-w64-base/copyright
  README.txt ${PROJECT_SOURCE_DIR}/cmake/windows-licences.txt)

# README.txt beside the program, with Windows line ends for Notepad.
set(PACKAGE_README ${CMAKE_BINARY_DIR}/generated/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${PACKAGE_README} @ONLY
               NEWLINE_STYLE CRLF)

set(copy_licences)
set(licence_sources)
while(PACKAGE_LICENCES)
  list(POP_FRONT PACKAGE_LICENCES name source)
  list(APPEND copy_licences COMMAND ${CMAKE_COMMAND} -E copy ${source} ${PACKAGE_DIR}/licences/${name})
  list(APPEND licence_sources ${source})
endwhile()

add_custom_command(OUTPUT ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PACKAGE_ROOT} ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_DIR}/Data ${PACKAGE_DIR}/licences
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:palovire> ${PACKAGE_DIR}/palovire.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGE_README} ${PACKAGE_DIR}/README.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGE_DATA} ${PACKAGE_DIR}/Data
  ${copy_licences}
  # The same bytes on any machine (cmake/reproducible-zip.cmake).
  COMMAND ${CMAKE_COMMAND} -DZIP=${PACKAGE_ZIP} -DROOT=${PACKAGE_ROOT} -DNAME=palovire
          -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSCRATCH=${CMAKE_BINARY_DIR}/package-zip
          -P ${PROJECT_SOURCE_DIR}/cmake/reproducible-zip.cmake
  DEPENDS palovire ${PACKAGE_DATA} ${licence_sources} ${PACKAGE_README}
          ${PROJECT_SOURCE_DIR}/cmake/reproducible-zip.cmake
          ${PROJECT_SOURCE_DIR}/cmake/source-date-epoch.cmake
  COMMENT "Packing palovire-win64.zip"
  VERBATIM)
add_custom_target(package_zip ALL DEPENDS ${PACKAGE_ZIP})
