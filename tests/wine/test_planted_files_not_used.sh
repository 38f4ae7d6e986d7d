#!/usr/bin/env bash
# A downloaded demo is unpacked into a folder that may hold other people's
# files: an ffmpeg.exe, or a DLL named as a system one (OPENGL32, GLU32,
# WINMM), left in the program's folder, which is also the working folder
# here, is neither run nor loaded. The capture runs the ffmpeg it found on the
# PATH, by that path, and the system's DLLs. Each planted file, if used,
# leaves a note beside itself.
source "$(dirname "$0")/lib.sh"
command -v x86_64-w64-mingw32-gcc >/dev/null || skip "no mingw-w64 compiler to build the planted files"
unpack
start_screen 800x600
src=$ARTIFACTS/src
mkdir -p "$src" "$ARTIFACTS/path"

# An ffmpeg that takes the whole video, makes its output file (the last
# argument, "file:PATH") empty and leaves "<its own path>.ran".
cat >"$src/ffmpeg.c" <<'C'
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>
int main(int argc, char** argv) {
    char self[MAX_PATH + 8], buffer[65536];
    _setmode(_fileno(stdin), _O_BINARY); /* frames hold 0x1a, text mode's end */
    GetModuleFileNameA(NULL, self, MAX_PATH);
    strcat(self, ".ran");
    fclose(fopen(self, "w"));
    while (fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    const char* out = argc > 1 ? argv[argc - 1] : "";
    if (strncmp(out, "file:", 5) == 0) /* ffmpeg's protocol prefix */
        out += 5;
    FILE* video = fopen(out, "wb");
    if (video)
        fclose(video);
    return 0;
}
C
# A DLL that leaves "<its own path>.loaded" when it is loaded.
cat >"$src/planted.c" <<'C'
#include <stdio.h>
#include <windows.h>
BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        char path[MAX_PATH + 8];
        GetModuleFileNameA(self, path, MAX_PATH);
        strcat(path, ".loaded");
        FILE* note = fopen(path, "w");
        if (note)
            fclose(note);
    }
    return TRUE;
}
C
x86_64-w64-mingw32-gcc -O2 -o "$src/ffmpeg.exe" "$src/ffmpeg.c" || fail "could not build the fake ffmpeg"
x86_64-w64-mingw32-gcc -O2 -shared -o "$src/planted.dll" "$src/planted.c" || fail "could not build the planted DLL"
cp "$src/ffmpeg.exe" "$ARTIFACTS/path/ffmpeg.exe"
cp "$src/ffmpeg.exe" "$APP/ffmpeg.exe"
for dll in opengl32 glu32 winmm; do cp "$src/planted.dll" "$APP/$dll.dll"; done

# The folder with the real (here: fake, honest) ffmpeg on the Windows PATH.
export WINEPATH
WINEPATH=$(winepath -w "$ARTIFACTS/path" 2>/dev/null)
[[ -n $WINEPATH ]] || fail "winepath could not name $ARTIFACTS/path"
# A Windows path, so that the fake ffmpeg can make the file it is told to.
run_demo --capture "$(winepath -w "$ARTIFACTS/out")" --fps 2 --to 1 --frames
log=$(tr -d '\r' <"$ARTIFACTS/run.log")

# The notes of planted files that were used (Windows names a DLL as it likes:
# GLU32.dll.loaded).
used=$(cd "$APP" && find . -maxdepth 1 \( -iname '*.ran' -o -iname '*.loaded' \) | sort | tr '\n' ' ')
[[ -z $used ]] || fail "planted files were used: $used(exit $RUN_EXIT: $(head -c 600 <<<"$log"))"
[[ $RUN_EXIT -eq 0 ]] || fail "the capture exited $RUN_EXIT: $log"
[[ -e $ARTIFACTS/path/ffmpeg.exe.ran ]] || fail "the ffmpeg on the PATH was not run: $log"
[[ -f $ARTIFACTS/out/frame000001.png ]] || fail "no frames: $(ls "$ARTIFACTS/out")"
note "planted ffmpeg.exe and system DLLs beside the program: not used; the PATH's ffmpeg and the system's DLLs were"
