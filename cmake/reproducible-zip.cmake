cmake_minimum_required(VERSION 3.22)
# Writes ZIP holding the folder NAME inside ROOT, the same bytes from the same
# files on any machine: entries in byte order of their names, each folder
# before what it holds; every time the release time (SOURCE_DATE_EPOCH, else
# the last commit of SOURCE_DIR, written in UTC); modes 0755 for folders and
# files their owner may run, 0644 for the rest, whatever the umask was; no
# owner, group or extra time fields (zip -X). ROOT is left as it was: the
# entries are made from a copy in SCRATCH.
# Usage: cmake -DZIP=file -DROOT=dir -DNAME=folder -DSOURCE_DIR=dir -DSCRATCH=dir
#              -P reproducible-zip.cmake
include(${CMAKE_CURRENT_LIST_DIR}/source-date-epoch.cmake)
palovire_source_date_epoch("${SOURCE_DIR}" epoch)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(COPY ${ROOT}/${NAME} DESTINATION ${SCRATCH})

file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${SCRATCH} ${SCRATCH}/${NAME}/*)
list(APPEND entries ${NAME})
list(SORT entries COMPARE STRING)
set(listing "")
foreach(entry ${entries})
  set(path ${SCRATCH}/${entry})
  if(IS_DIRECTORY ${path})
    set(mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    string(APPEND entry /)
  else()
    # Whether the owner may run it, read from the mode the build gave it.
    execute_process(COMMAND test -x ${path} RESULT_VARIABLE notExecutable)
    if(notExecutable)
      set(mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    else()
      set(mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endif()
  file(CHMOD ${path} PERMISSIONS ${mode})
  string(APPEND listing "${entry}\n")
endforeach()
file(WRITE ${SCRATCH}.list "${listing}")
# Times last, once nothing more is written inside the folders.
execute_process(COMMAND touch -h -d @${epoch} ${entries} WORKING_DIRECTORY ${SCRATCH}
                COMMAND_ERROR_IS_FATAL ANY)

# zip stores local time: UTC, so that the zone of the machine does not show.
file(REMOVE ${ZIP}.part)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC LC_ALL=C zip -q -X -9 ${ZIP}.part -@
                WORKING_DIRECTORY ${SCRATCH} INPUT_FILE ${SCRATCH}.list
                RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zip ${ZIP} failed (${status}): ${error}")
endif()
file(RENAME ${ZIP}.part ${ZIP})
file(REMOVE_RECURSE ${SCRATCH} ${SCRATCH}.list)
