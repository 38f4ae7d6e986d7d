# The decoding libraries of the Windows and browser builds, compiled from the unedited
# release sources in third_party/ (see third_party/README.md), with Debian 12's
# security patches from third_party/patches/<library>/ applied to a copy in
# this build folder; a check before the program is linked fails when a listed
# fix is missing from that copy. Each is built
# by its own CMake into this build folder and installed into one prefix;
# the targets below are what the rest of our build links:
#   Palovire3p::mpg123, Palovire3p::jpeg, Palovire3p::png, Palovire3p::kissfft,
#   Palovire3p::zlib.
include(ExternalProject)

set(THIRD_PARTY_SOURCE ${PROJECT_SOURCE_DIR}/third_party)
set(THIRD_PARTY_PREFIX ${CMAKE_BINARY_DIR}/third_party/prefix)
file(MAKE_DIRECTORY ${THIRD_PARTY_PREFIX}/include ${THIRD_PARTY_PREFIX}/lib)

# The security fixes: for a library with a folder in third_party/patches/,
# the build compiles <build>/third_party/patched/<library>, the release tree
# with that folder's series applied (cmake/patched_source.cmake), made again
# when a patch changes. PALOVIRE_PATCHED_FILES lists what the copy depends on.
set(THIRD_PARTY_PATCHES ${THIRD_PARTY_SOURCE}/patches)
set(THIRD_PARTY_PATCHED ${CMAKE_BINARY_DIR}/third_party/patched)
set(PALOVIRE_PATCHED_LIBRARIES)
function(palovire_patch_inputs library out)
  file(GLOB patches CONFIGURE_DEPENDS ${THIRD_PARTY_PATCHES}/${library}/*.patch)
  set(${out} ${THIRD_PARTY_PATCHES}/${library}/series ${patches} PARENT_SCOPE)
endfunction()
function(palovire_patch_command library out)
  set(${out} ${CMAKE_COMMAND} -DSOURCE=${THIRD_PARTY_SOURCE}/${library}
      -DPATCHES=${THIRD_PARTY_PATCHES}/${library} -DDEST=${THIRD_PARTY_PATCHED}/${library}
      ${ARGN} -P ${PROJECT_SOURCE_DIR}/cmake/patched_source.cmake PARENT_SCOPE)
endfunction()

# zlib's own CMake renames a header inside its source tree, so its C files
# are compiled here as they are, from the patched copy made at build time;
# libpng is pointed at the result.
set(ZLIB_COPY ${THIRD_PARTY_PATCHED}/zlib)
set(ZLIB_STAMP ${CMAKE_BINARY_DIR}/third_party/zlib-patched.stamp)
# Made now: libpng's imported target names it as an include folder.
file(MAKE_DIRECTORY ${ZLIB_COPY})
set(zlib_files adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback
    inffast inflate inftrees trees uncompr zutil)
list(TRANSFORM zlib_files PREPEND ${ZLIB_COPY}/)
list(TRANSFORM zlib_files APPEND .c)
palovire_patch_inputs(zlib zlib_inputs)
palovire_patch_command(zlib zlib_command -DSTAMP=${ZLIB_STAMP})
add_custom_command(OUTPUT ${ZLIB_STAMP}
  BYPRODUCTS ${zlib_files} ${ZLIB_COPY}/zlib.h ${ZLIB_COPY}/zconf.h
  COMMAND ${zlib_command}
  DEPENDS ${zlib_inputs} ${PROJECT_SOURCE_DIR}/cmake/patched_source.cmake
  COMMENT "Patching zlib" VERBATIM)
add_custom_target(zlib_patched DEPENDS ${ZLIB_STAMP})
set_property(GLOBAL APPEND PROPERTY PALOVIRE_PATCHED_LIBRARIES zlib:zlib_patched)
add_library(palovire_zlib STATIC ${zlib_files})
add_dependencies(palovire_zlib zlib_patched)
target_compile_options(palovire_zlib PRIVATE -w)
target_include_directories(palovire_zlib PUBLIC ${ZLIB_COPY})
set_target_properties(palovire_zlib PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${THIRD_PARTY_PREFIX}/lib
  OUTPUT_NAME z)
add_library(Palovire3p::zlib ALIAS palovire_zlib)
set(THIRD_PARTY_ZLIB ${THIRD_PARTY_PREFIX}/lib/libz.a)
set(THIRD_PARTY_ZLIB_INCLUDE ${ZLIB_COPY})
set(ZLIB_DEPENDS palovire_zlib)

# What every one of the sub-builds is configured with: our compilers, the
# same build type, ccache when we use it, static libraries, one prefix.
# The prefix maps of our own files (PALOVIRE_PREFIX_MAPS in CMakeLists.txt)
# for theirs too: no build folder in what is linked.
string(JOIN " " THIRD_PARTY_C_FLAGS ${PALOVIRE_PREFIX_MAPS})
set(THIRD_PARTY_ARGS
  -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS=${THIRD_PARTY_C_FLAGS}
  -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
  -DCMAKE_INSTALL_PREFIX=${THIRD_PARTY_PREFIX}
  -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_PREFIX_PATH=${THIRD_PARTY_PREFIX}
  -DBUILD_SHARED_LIBS=OFF)
if(EMSCRIPTEN)
  # Emscripten's CMake misreads the sizes its type checks compile (size_t
  # came out as 7): wasm32's sizes, given.
  list(APPEND THIRD_PARTY_ARGS -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE
       -DUNSIGNED_LONG=4 -DHAVE_SIZEOF_LONG=TRUE -DSIZEOF_LONG=4 -DHAVE_SIZEOF_OFF_T=TRUE
       -DSIZEOF_OFF_T=8)
endif()

# Builds a sub-build (only TARGETS, when given) and installs it (by the
# INSTALL commands, when given, else its own install). The sources never
# change in place, so the steps run again only when the build folder is gone
# or, for a patched library, a patch changes.
function(palovire_external name source_subdir)
  cmake_parse_arguments(ARG "" "" "TARGETS;ARGS;BYPRODUCTS;INSTALL;DEPENDS" ${ARGN})
  string(FIND "${source_subdir}/" "/" slash)
  string(SUBSTRING "${source_subdir}" 0 ${slash} library)
  math(EXPR slash "${slash} + 1")
  string(SUBSTRING "${source_subdir}/" ${slash} -1 subdir)
  set(source SOURCE_DIR ${THIRD_PARTY_SOURCE}/${library})
  if(subdir)
    list(APPEND source SOURCE_SUBDIR ${subdir})
  endif()
  if(EXISTS ${THIRD_PARTY_PATCHES}/${library}/series)
    palovire_patch_command(${library} patch_command)
    list(REMOVE_AT source 1)
    list(INSERT source 1 ${THIRD_PARTY_PATCHED}/${library})
    list(APPEND source DOWNLOAD_COMMAND ${patch_command})
    set_property(GLOBAL APPEND PROPERTY PALOVIRE_PATCHED_LIBRARIES ${library}:${name}_external)
  endif()
  # With make, $(MAKE) joins the outer build's job server (-j), so the
  # sub-builds share its jobs instead of running one file at a time.
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(build_command "$(MAKE)" ${ARG_TARGETS})
  else()
    set(build_command ${CMAKE_COMMAND} --build <BINARY_DIR>)
    foreach(target ${ARG_TARGETS})
      list(APPEND build_command --target ${target})
    endforeach()
  endif()
  set(install)
  if(ARG_INSTALL)
    set(install INSTALL_COMMAND ${ARG_INSTALL})
  endif()
  ExternalProject_Add(${name}_external
    ${source}
    PREFIX ${CMAKE_BINARY_DIR}/third_party/${name}
    CMAKE_ARGS ${THIRD_PARTY_ARGS} ${ARG_ARGS}
    BUILD_COMMAND ${build_command}
    BUILD_BYPRODUCTS ${ARG_BYPRODUCTS}
    DEPENDS ${ARG_DEPENDS}
    ${install}
    LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
  if(EXISTS ${THIRD_PARTY_PATCHES}/${library}/series)
    palovire_patch_inputs(${library} inputs)
    ExternalProject_Add_StepDependencies(${name}_external download ${inputs})
  endif()
endfunction()

function(palovire_imported name library)
  add_library(Palovire3p::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(Palovire3p::${name} PROPERTIES
    IMPORTED_LOCATION ${THIRD_PARTY_PREFIX}/lib/${library}
    INTERFACE_INCLUDE_DIRECTORIES ${THIRD_PARTY_PREFIX}/include)
  add_dependencies(Palovire3p::${name} ${name}_external)
endfunction()

set(MPG123_ARGS)
if(EMSCRIPTEN)
  set(MPG123_ARGS -DCMAKE_PROJECT_INCLUDE=${PROJECT_SOURCE_DIR}/cmake/web-mpg123-project.cmake)
endif()
palovire_external(mpg123 mpg123/ports/cmake
  ARGS -DBUILD_PROGRAMS=OFF -DBUILD_LIBOUT123=OFF ${MPG123_ARGS}
  BYPRODUCTS ${THIRD_PARTY_PREFIX}/lib/libmpg123.a)
palovire_imported(mpg123 libmpg123.a)
# Its Windows file functions resolve paths with shlwapi.
if(WIN32)
  set_property(TARGET Palovire3p::mpg123 PROPERTY INTERFACE_LINK_LIBRARIES shlwapi)
endif()

# No SIMD: it would need nasm, and the demo decodes four small pictures.
# The install prefix is set above; its own Windows default (c:/...) fails.
# Its version line names a build, by default the day it was configured: a
# fixed word instead, so that the library is the same bytes any day.
palovire_external(jpeg libjpeg-turbo
  TARGETS jpeg-static
  ARGS -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
       -DBUILD=palovire
  BYPRODUCTS ${THIRD_PARTY_PREFIX}/lib/libjpeg.a
  INSTALL ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libjpeg.a ${THIRD_PARTY_PREFIX}/lib
  COMMAND ${CMAKE_COMMAND} -E copy <SOURCE_DIR>/jpeglib.h <SOURCE_DIR>/jmorecfg.h
          <SOURCE_DIR>/jerror.h <BINARY_DIR>/jconfig.h ${THIRD_PARTY_PREFIX}/include)
palovire_imported(jpeg libjpeg.a)

palovire_external(png libpng
  TARGETS png_static
  ARGS -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
       -DZLIB_LIBRARY=${THIRD_PARTY_ZLIB} -DZLIB_INCLUDE_DIR=${THIRD_PARTY_ZLIB_INCLUDE}
  BYPRODUCTS ${THIRD_PARTY_PREFIX}/lib/libpng16.a
  DEPENDS ${ZLIB_DEPENDS}
  INSTALL ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libpng16.a ${THIRD_PARTY_PREFIX}/lib
  COMMAND ${CMAKE_COMMAND} -E copy <SOURCE_DIR>/png.h <SOURCE_DIR>/pngconf.h
          <BINARY_DIR>/pnglibconf.h ${THIRD_PARTY_PREFIX}/include)
palovire_imported(png libpng16.a)
set_property(TARGET Palovire3p::png PROPERTY INTERFACE_LINK_LIBRARIES Palovire3p::zlib)

# kissfft: its two C files as they are, float samples, as Debian's
# kissfft-float. Our code includes <kissfft/kiss_fftr.h>, hence the parent
# folder on the include path.
# Compiled from the patched copy, made at build time.
set(KISSFFT_COPY ${THIRD_PARTY_PATCHED}/kissfft)
set(KISSFFT_STAMP ${CMAKE_BINARY_DIR}/third_party/kissfft-patched.stamp)
palovire_patch_inputs(kissfft kissfft_inputs)
palovire_patch_command(kissfft kissfft_command -DSTAMP=${KISSFFT_STAMP})
add_custom_command(OUTPUT ${KISSFFT_STAMP}
  BYPRODUCTS ${KISSFFT_COPY}/kiss_fft.c ${KISSFFT_COPY}/kiss_fftr.c ${KISSFFT_COPY}/kiss_fft.h
             ${KISSFFT_COPY}/kiss_fftr.h ${KISSFFT_COPY}/_kiss_fft_guts.h
  COMMAND ${kissfft_command}
  DEPENDS ${kissfft_inputs} ${PROJECT_SOURCE_DIR}/cmake/patched_source.cmake
  COMMENT "Patching kissfft" VERBATIM)
add_custom_target(kissfft_patched DEPENDS ${KISSFFT_STAMP})
set_property(GLOBAL APPEND PROPERTY PALOVIRE_PATCHED_LIBRARIES kissfft:kissfft_patched)
add_library(palovire_kissfft STATIC ${KISSFFT_COPY}/kiss_fft.c ${KISSFFT_COPY}/kiss_fftr.c)
add_dependencies(palovire_kissfft kissfft_patched)
target_compile_definitions(palovire_kissfft PUBLIC kiss_fft_scalar=float)
target_compile_options(palovire_kissfft PRIVATE -w)
target_include_directories(palovire_kissfft PUBLIC ${KISSFFT_COPY}
  INTERFACE ${THIRD_PARTY_PATCHED})
add_library(Palovire3p::kissfft ALIAS palovire_kissfft)

if(EMSCRIPTEN)
  # gl4es: the GL 1.x of the scenes on WebGL. Its CMake writes the library
  # into its own tree (lib/), so it builds from a copy in the build folder.
  # Its start-up line's compile time is fixed (cmake/fixed-build-date.h).
  set(GL4ES_COPY ${CMAKE_BINARY_DIR}/third_party/gl4es-source)
  set(GL4ES_C_FLAGS "${THIRD_PARTY_C_FLAGS} -Wno-builtin-macro-redefined")
  string(APPEND GL4ES_C_FLAGS " -include ${PROJECT_SOURCE_DIR}/cmake/fixed-build-date.h")
  ExternalProject_Add(gl4es_external
    DOWNLOAD_COMMAND ${CMAKE_COMMAND} -E copy_directory ${THIRD_PARTY_SOURCE}/gl4es ${GL4ES_COPY}
    SOURCE_DIR ${GL4ES_COPY}
    PREFIX ${CMAKE_BINARY_DIR}/third_party/gl4es
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_C_FLAGS=${GL4ES_C_FLAGS} -DNOX11=ON -DNOEGL=ON -DSTATICLIB=ON
    BUILD_COMMAND $(MAKE) GL
    BUILD_BYPRODUCTS ${GL4ES_COPY}/lib/libGL.a
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)
  add_library(Palovire3p::gl4es STATIC IMPORTED GLOBAL)
  file(MAKE_DIRECTORY ${GL4ES_COPY}/include)
  set_target_properties(Palovire3p::gl4es PROPERTIES IMPORTED_LOCATION ${GL4ES_COPY}/lib/libGL.a
    INTERFACE_INCLUDE_DIRECTORIES ${GL4ES_COPY}/include)
  add_dependencies(Palovire3p::gl4es gl4es_external)
endif()

# The check that every listed fix is in what was compiled: each patched
# library's copy, its patches taken off again, must be the release tree
# (cmake/check_patches.cmake). The program is not linked without it.
get_property(patched GLOBAL PROPERTY PALOVIRE_PATCHED_LIBRARIES)
set(fix_stamps)
foreach(entry ${patched})
  string(REPLACE ":" ";" entry ${entry})
  list(GET entry 0 library)
  list(GET entry 1 made_by)
  palovire_patch_inputs(${library} inputs)
  set(stamp ${CMAKE_BINARY_DIR}/third_party/${library}-fixes-checked.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${THIRD_PARTY_SOURCE}/${library}
            -DPATCHED=${THIRD_PARTY_PATCHED}/${library} -DPATCHES=${THIRD_PARTY_PATCHES}/${library}
            -DREADME=${THIRD_PARTY_SOURCE}/README.md
            -DSCRATCH=${CMAKE_BINARY_DIR}/third_party/${library}-check -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_patches.cmake
    DEPENDS ${made_by} ${inputs} ${THIRD_PARTY_SOURCE}/README.md
            ${PROJECT_SOURCE_DIR}/cmake/check_patches.cmake
    COMMENT "Checking the security fixes of ${library}" VERBATIM)
  list(APPEND fix_stamps ${stamp})
endforeach()
add_custom_target(third_party_fixes ALL DEPENDS ${fix_stamps})
