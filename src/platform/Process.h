// Running another program: finding it on the PATH and waiting for it.
// POSIX here (posix_spawnp); a Windows build would use CreateProcess.
#pragma once

namespace platform {

// Whether an executable of that name is found on the PATH.
bool findOnPath(const char* name);

// Runs argv[0] (looked up on the PATH) with the null-terminated argv, its
// standard output and error going to logPath (created or replaced), and
// waits for it. The program's exit code, or -1 when it could not be started
// or did not exit normally.
int runProcess(const char* const* argv, const char* logPath);

} // namespace platform
