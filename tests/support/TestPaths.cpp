#include "TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

std::string sourceDir() {
    const char* dir = std::getenv("PALOVIRE_SOURCE_DIR");
    return dir ? dir : ".";
}

std::string scratchDir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir =
        fs::temp_directory_path() / ("palovire-test-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
