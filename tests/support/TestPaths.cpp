#include "TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

// Every scratch folder of this process, removed when the process ends.
struct ScratchFolders {
    std::vector<std::filesystem::path> folders;
    std::vector<std::filesystem::path> links;
    ~ScratchFolders() {
        std::error_code ignored;
        for (const auto& folder : folders)
            std::filesystem::remove_all(folder, ignored);
        for (const auto& link : links)
            std::filesystem::remove(link, ignored); // the link only
    }
};

ScratchFolders scratchFolders;

// The program picks a picture's loader by what follows the first '.' of its
// path, so a checkout in a folder such as /tmp/tmp.x1y2 would send every
// shipped PNG to the JPEG loader. Such a checkout is reached through a link
// whose path has no '.'.
std::string withoutDots(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::path real = fs::absolute(dir).lexically_normal();
    if (real.string().find('.') == std::string::npos)
        return real.string();
    fs::path base = fs::temp_directory_path();
    if (base.string().find('.') != std::string::npos)
        base = "/tmp";
    fs::path link = base / ("palovire-source-" + std::to_string(getpid()));
    std::error_code ignored;
    fs::remove(link, ignored);
    fs::create_directory_symlink(real, link);
    scratchFolders.links.push_back(link);
    return link.string();
}

} // namespace

std::string sourceDir() {
    static const std::string dir = [] {
        const char* given = std::getenv("PALOVIRE_SOURCE_DIR");
        return withoutDots(given ? given : ".");
    }();
    return dir;
}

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
