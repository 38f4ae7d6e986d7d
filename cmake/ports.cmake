# Which files make each port of the platform layer (docs/porting.md lists
# what a port provides). A port is its own folder under src/platform/ plus
# the shared pieces it names: the blocking frame loop and the threaded worker
# of the ports that own their main loop and have threads, the POSIX answers of a system that has them. Sets
# PORT_SOURCES to the port this build is for (linux, windows or web),
# NULL_PORT_SOURCES to the null port's, which every build can compile.
set(platform_dir ${PROJECT_SOURCE_DIR}/src/platform)

# Linux: SDL2 for the window, sound and counter; POSIX for the rest.
set(PORT_linux
  ${platform_dir}/sdl/*.cpp
  ${platform_dir}/posix/*.cpp
  ${platform_dir}/BlockingFrameLoop.cpp
  ${platform_dir}/ThreadWorker.cpp)
# Windows: Win32, GDI, WGL and waveOut. Its delayed imports are linked by
# the program alone (cmake/windows-delay-load.cmake).
set(PORT_windows
  ${platform_dir}/win32/*.cpp
  ${platform_dir}/BlockingFrameLoop.cpp
  ${platform_dir}/ThreadWorker.cpp)
# None: the null port, standard C++ only, over the blocking frame loop; the
# POSIX files it names are standard C++ too.
set(PORT_null
  ${platform_dir}/null/*.cpp
  ${platform_dir}/posix/PosixDataPath.cpp
  ${platform_dir}/posix/PosixLibrarySearch.cpp
  ${platform_dir}/BlockingFrameLoop.cpp
  ${platform_dir}/ThreadWorker.cpp)
# A browser page: the canvas, Web Audio and the browser's frame callback;
# Emscripten's C library answers as POSIX for files and streams; what a
# page does not have answers as in the null port.
set(PORT_web
  ${platform_dir}/web/*.cpp
  ${platform_dir}/null/NullSystem.cpp
  ${platform_dir}/posix/PosixDataPath.cpp
  ${platform_dir}/posix/PosixTerminal.cpp
  ${platform_dir}/posix/PosixLibrarySearch.cpp)

if(EMSCRIPTEN)
  set(PORT web)
elseif(WIN32)
  set(PORT windows)
else()
  set(PORT linux)
endif()
file(GLOB PORT_SOURCES CONFIGURE_DEPENDS ${PORT_${PORT}})
list(REMOVE_ITEM PORT_SOURCES ${platform_dir}/win32/Win32DelayedImports.cpp)
file(GLOB NULL_PORT_SOURCES CONFIGURE_DEPENDS ${PORT_null})
