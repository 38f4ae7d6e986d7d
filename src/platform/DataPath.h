// The program names its files as "Data\name". These helpers find the Data
// folder such a name stands for and turn names into ones the operating
// system accepts; message boxes keep showing the name as the program wrote it.
//
// The Data folder is the first of these that holds the soundtrack
// (happyhc.mp3), so that an unrelated folder that happens to be called Data
// is passed over:
//   1. Data in the working folder, so that a developer's own content wins;
//   2. Data beside the executable, for a copy unpacked anywhere;
//   3. the installed one, <prefix>/share/palovire/Data, for the prefix the
//      executable is installed under, then for the prefix it was built for.
// When none holds it, names stay relative to the working folder, and what is
// missing is reported by whoever opens it, as it always was.
//
// The folder is looked for afresh on every call (a few stat calls), so the
// working folder may change between calls; any thread may call.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Each port's: the path in the form its file system accepts ('\' turned
// into '/' where that is the separator; unchanged on Windows).
std::string nativePath(const char* path);

// Each port's: the end of missingDataLine, how the demo finds its Data
// folder as this platform's users install and start it.
const char* dataFolderAdvice();

// A place a Data folder may be. Installed folders are never written into:
// they belong to the package manager (or the person who installed them),
// and may be read-only.
struct DataFolder {
    std::string path;
    bool writable = true;
};

// The program's own places, in the order they are tried.
std::vector<DataFolder> dataFolderCandidates();

// The first of candidates that holds happyhc.mp3; "Data" in the working
// folder, writable, when none does.
DataFolder findDataFolder(const std::vector<DataFolder>& candidates);

// Empty when one of candidates holds happyhc.mp3. Otherwise one line for
// standard error: every folder looked in, and how the demo finds its Data.
std::string missingDataLine(const std::vector<DataFolder>& candidates);

// name in folder: "Data\x" (or "Data/x") becomes folder/x in native form.
// Any other name is only made native.
std::string inDataFolder(const char* name, const std::string& folder);

// The file a name stands for, in the Data folder found now.
std::string dataFilePath(const char* name);

// The file to write for a name: as dataFilePath, but empty when the Data
// folder found is one the program must not write into.
std::string writableDataFilePath(const char* name);

// fopen of dataFilePath(name).
std::FILE* openDataFile(const char* name, const char* mode);

} // namespace platform
