# Included into mpg123's CMake project in the browser build: its type-size
# checks count on CheckTypeSize having been loaded by TestBigEndian, which
# Emscripten's toolchain replaces.
include(CheckTypeSize)
