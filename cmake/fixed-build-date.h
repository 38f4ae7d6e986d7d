/* Included before every file of a vendored library that prints the day and
 * time it was compiled (gl4es's start-up line): the compiler here (Debian's
 * clang 14, under Emscripten) takes them from the clock, not from
 * SOURCE_DATE_EPOCH, and a release is the same bytes whenever it is built.
 * The library's line then reads "built on Jan  1 1980 00:00:00". */
#undef __DATE__
#undef __TIME__
#define __DATE__ "Jan  1 1980"
#define __TIME__ "00:00:00"
