cmake_minimum_required(VERSION 3.22)
# Fails when the build's copy of a vendored library lacks one of the fixes
# listed for it: every patch in PATCHES/series must come off PATCHED again
# (reverse-applied, last first, in a scratch copy) and leave exactly the
# release tree SOURCE; every patch file there must be in the series, and every
# one in the series named in README (third_party/README.md).
# Usage: cmake -DSOURCE=dir -DPATCHED=dir -DPATCHES=dir -DREADME=file -DSCRATCH=dir
#              -DSTAMP=file -P check_patches.cmake
get_filename_component(PATCHES ${PATCHES} ABSOLUTE)
file(STRINGS ${PATCHES}/series series REGEX "^[^#]")
file(GLOB files RELATIVE ${PATCHES} ${PATCHES}/*.patch)
file(READ ${README} readme)
foreach(name ${files})
  if(NOT name IN_LIST series)
    message(FATAL_ERROR "${PATCHES}/${name} is not in its series: the fix would not be built")
  endif()
endforeach()
foreach(name ${series})
  string(FIND "${readme}" "${name}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${README} does not name ${name} (in ${PATCHES}/series)")
  endif()
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${PATCHED}/ DESTINATION ${SCRATCH})
list(REVERSE series)
foreach(name ${series})
  execute_process(COMMAND patch -R -E -p1 -f -s --no-backup-if-mismatch -d ${SCRATCH}
                          -i ${PATCHES}/${name}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the fix ${name} is missing from ${PATCHED}:\n${out}")
  endif()
endforeach()
execute_process(COMMAND diff -r -q ${SOURCE} ${SCRATCH} RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PATCHED} differs from ${SOURCE} by more than ${PATCHES}:\n${out}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
file(TOUCH ${STAMP})
