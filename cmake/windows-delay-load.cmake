# Import libraries for delayed loading of the system DLLs the Windows program
# calls: OPENGL32, GLU32 and WINMM are then loaded at their first call, after
# main has limited the DLL search to the system folder
# (platform::loadLibrariesFromSystemOnly), instead of by the loader before
# main, which looks in the program's own folder first and would take a DLL of
# that name left there. Made at configure time from the toolchain's import
# libraries (their __imp_ symbols are the DLL's exports) with dlltool; the
# helper that binds them, __delayLoadHelper2, comes with mingw-w64's runtime.
# Only the program links them, with src/platform/win32/Win32DelayedImports.cpp,
# which binds every import at once first thing in main. Sets
# DELAYED_SYSTEM_LIBRARIES to the libraries to link, DELAYED_IMPORTS_SOURCE
# to that file.
set(DELAYED_IMPORTS_SOURCE ${PROJECT_SOURCE_DIR}/src/platform/win32/Win32DelayedImports.cpp)
set(DELAYED_SYSTEM_LIBRARIES)
set(delayed_folder ${CMAKE_BINARY_DIR}/delayed)
file(MAKE_DIRECTORY ${delayed_folder})
foreach(dll opengl32 glu32 winmm)
  find_library(${dll}_IMPORT_LIBRARY NAMES lib${dll}.a REQUIRED)
  execute_process(COMMAND ${CMAKE_NM} -g --defined-only ${${dll}_IMPORT_LIBRARY}
                  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "I __imp_[A-Za-z0-9_@]+" imports "${symbols}")
  list(TRANSFORM imports REPLACE "^I __imp_" "")
  list(REMOVE_DUPLICATES imports)
  list(SORT imports)
  string(REPLACE ";" "\n" exports "${imports}")
  file(WRITE ${delayed_folder}/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
  # Made in its folder under a plain name, which names the descriptor that
  # Win32DelayedImports.cpp binds: __DELAY_IMPORT_DESCRIPTOR_lib<dll>_delayed_a.
  execute_process(COMMAND ${CMAKE_DLLTOOL} --dllname ${dll}.dll --input-def ${dll}.def
                          --output-delaylib lib${dll}_delayed.a
                  WORKING_DIRECTORY ${delayed_folder} COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND DELAYED_SYSTEM_LIBRARIES ${delayed_folder}/lib${dll}_delayed.a)
endforeach()
