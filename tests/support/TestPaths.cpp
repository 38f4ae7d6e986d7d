#include "TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

std::string sourceDir() {
    const char* dir = std::getenv("PALOVIRE_SOURCE_DIR");
    return dir ? dir : ".";
}

namespace {

// Every scratch folder of this process, removed when the process ends.
struct ScratchFolders {
    std::vector<std::filesystem::path> folders;
    ~ScratchFolders() {
        std::error_code ignored;
        for (const auto& folder : folders)
            std::filesystem::remove_all(folder, ignored);
    }
};

ScratchFolders scratchFolders;

} // namespace

std::string scratchDir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir =
        fs::temp_directory_path() / ("palovire-test-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    scratchFolders.folders.push_back(dir);
    return dir.string();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
