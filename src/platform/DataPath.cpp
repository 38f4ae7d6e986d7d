#include "platform/DataPath.h"

#include "platform/ExecutableFolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

// Set by the build for this file alone: the installed Data folder relative to
// the installed executable's folder, and the same folder under the prefix
// the build was configured for.
#ifndef PALOVIRE_DATA_FROM_BINDIR
#define PALOVIRE_DATA_FROM_BINDIR ""
#endif
#ifndef PALOVIRE_INSTALLED_DATA
#define PALOVIRE_INSTALLED_DATA ""
#endif

namespace platform {

namespace {

const char* const workingData = "Data";
// The file whose presence makes a folder the demo's Data folder.
const char* const marker = "happyhc.mp3";

// The part of name after "Data\" or "Data/", or null when name is not in Data.
const char* afterDataPrefix(const char* name) {
    const std::size_t length = std::strlen(workingData);
    if (!name || std::strncmp(name, workingData, length) != 0)
        return nullptr;
    if (name[length] != '\\' && name[length] != '/')
        return nullptr;
    return name + length + 1;
}

bool holdsMarker(const std::string& folder) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(folder + "/" + marker, ignored);
}

} // namespace

std::vector<DataFolder> dataFolderCandidates() {
    std::vector<DataFolder> candidates{{workingData, true}};
    const std::string programFolder = executableFolder();
    if (!programFolder.empty()) {
        candidates.push_back({programFolder + "/" + workingData, true});
        if (*PALOVIRE_DATA_FROM_BINDIR)
            candidates.push_back({programFolder + "/" + PALOVIRE_DATA_FROM_BINDIR, false});
    }
    if (*PALOVIRE_INSTALLED_DATA)
        candidates.push_back({PALOVIRE_INSTALLED_DATA, false});
    return candidates;
}

DataFolder findDataFolder(const std::vector<DataFolder>& candidates) {
    for (const DataFolder& candidate : candidates)
        if (holdsMarker(candidate.path))
            return candidate;
    return {workingData, true};
}

std::string missingDataLine(const std::vector<DataFolder>& candidates) {
    for (const DataFolder& candidate : candidates)
        if (holdsMarker(candidate.path))
            return std::string();
    std::vector<std::string> shown;
    for (const DataFolder& candidate : candidates) {
        std::error_code ignored;
        std::filesystem::path path = std::filesystem::absolute(candidate.path, ignored);
        if (path.empty())
            path = candidate.path;
        const std::string name = path.lexically_normal().string();
        // Run from the program's own folder, the first two are one.
        if (std::find(shown.begin(), shown.end(), name) == shown.end())
            shown.push_back(name);
    }
    std::string line =
        std::string("palovire: no Data folder with the soundtrack (") + marker + ") in";
    for (std::size_t i = 0; i < shown.size(); ++i)
        line += (i == 0 ? " " : ", ") + shown[i];
    return line + "; " + dataFolderAdvice();
}

std::string inDataFolder(const char* name, const std::string& folder) {
    const char* rest = afterDataPrefix(name);
    if (!rest)
        return nativePath(name);
    return folder + "/" + nativePath(rest); // folder is native already
}

std::string dataFilePath(const char* name) {
    if (!afterDataPrefix(name))
        return nativePath(name);
    return inDataFolder(name, findDataFolder(dataFolderCandidates()).path);
}

std::string writableDataFilePath(const char* name) {
    if (!afterDataPrefix(name))
        return nativePath(name);
    DataFolder folder = findDataFolder(dataFolderCandidates());
    return folder.writable ? inDataFolder(name, folder.path) : std::string();
}

std::FILE* openDataFile(const char* name, const char* mode) {
    return std::fopen(dataFilePath(name).c_str(), mode);
}

} // namespace platform
