cmake_minimum_required(VERSION 3.22)
# Makes DEST a copy of the release tree SOURCE with the patch files that
# PATCHES/series names applied in that order (patch -p1). The release tree is
# never written. Fails when a patch does not apply cleanly.
# Usage: cmake -DSOURCE=dir -DPATCHES=dir -DDEST=dir [-DSTAMP=file] -P patched_source.cmake
get_filename_component(PATCHES ${PATCHES} ABSOLUTE)
file(REMOVE_RECURSE ${DEST})
file(COPY ${SOURCE}/ DESTINATION ${DEST})
file(STRINGS ${PATCHES}/series series REGEX "^[^#]")
foreach(name ${series})
  # -f: never ask, and never take a patch for one already applied backwards.
  execute_process(COMMAND patch -p1 -f -s --no-backup-if-mismatch -d ${DEST} -i ${PATCHES}/${name}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PATCHES}/${name} does not apply to ${SOURCE}")
  endif()
endforeach()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
