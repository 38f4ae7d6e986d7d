# Run at every build (cmake -P), so that the version stays current: writes
# OUTPUT, a header that defines PALOVIRE_VERSION as VERSION, followed by the
# checkout's `git describe` when SOURCE_DIR is the top of a git checkout,
# the commit's name 12 digits long whatever the size of the repository, so
# that two clones of one commit describe it alike.
# The header is rewritten only when its text changes.
cmake_minimum_required(VERSION 3.22)
set(version "${VERSION}")
if(GIT)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE top RESULT_VARIABLE topResult
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH "${SOURCE_DIR}" source)
  if(topResult EQUAL 0 AND top)
    file(REAL_PATH "${top}" top)
  endif()
  # A source tree unpacked inside some other checkout is not described by it.
  if(topResult EQUAL 0 AND top STREQUAL source)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
                    OUTPUT_VARIABLE described RESULT_VARIABLE describeResult
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(describeResult EQUAL 0 AND described)
      set(version "${VERSION} (git ${described})")
    endif()
  endif()
endif()
file(CONFIGURE OUTPUT "${OUTPUT}"
     CONTENT "// Written by the build (cmake/WriteVersion.cmake).\n#define PALOVIRE_VERSION \"@version@\"\n"
     @ONLY)
