#include "platform/DataPath.h"
#include "platform/ExecutableFolder.h"

#include "TestPaths.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Runs in a folder for the life of the object.
struct WorkingDir {
    fs::path previous = fs::current_path();
    explicit WorkingDir(const std::string& dir) { fs::current_path(dir); }
    ~WorkingDir() { fs::current_path(previous); }
};

} // namespace

TEST(DataPath, BackslashesBecomeSlashesOffWindows) {
    struct Case {
        const char* path;
        const char* posix;
    } cases[] = {
        {"Data\\happyhc.mp3", "Data/happyhc.mp3"},
        {"plain.png", "plain.png"},
        {"a\\b\\c", "a/b/c"},
        {"", ""},
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        EXPECT_EQ(platform::nativePath(c.path), c.path); // Windows takes them as they are
#else
        EXPECT_EQ(platform::nativePath(c.path), c.posix);
#endif
    }
}

TEST(DataPath, OnlyNamesInDataMoveToTheFolder) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Data\\happyhc.mp3", "/opt/demo/Data/happyhc.mp3"},
        {"Data/top.png", "/opt/demo/Data/top.png"},
        {"Data\\sub\\x.ebr", "/opt/demo/Data/sub/x.ebr"},
        {"Data\\", "/opt/demo/Data/"},
        {"Data", "Data"},                          // the folder itself, not a file in it
        {"Data.old\\top.png", "Data.old/top.png"}, // another folder that starts alike
        {"DataX/top.png", "DataX/top.png"},
        {"data\\top.png", "data/top.png"}, // the program's names are spelt "Data"
        {"/tmp/Data/top.png", "/tmp/Data/top.png"},
        {"out/Data\\top.png", "out/Data/top.png"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string path = platform::inDataFolder(c.name, "/opt/demo/Data");
#ifdef _WIN32
        // Windows takes either separator; the names keep their own '\'.
        std::replace(path.begin(), path.end(), '\\', '/');
#endif
        EXPECT_EQ(path, c.expected) << c.name;
    }
}

// Which place wins: the first holding the soundtrack, whatever else lies there.
TEST(DataPath, TheFirstFolderThatHoldsTheSoundtrackIsTheDataFolder) {
    const std::string root = scratchDir("data-folders");
    // What each of three places holds: "" nothing at all, "empty" a bare
    // folder, "other" a folder of unrelated files, "song" the soundtrack,
    // "song-dir" a folder where the soundtrack should be.
    auto make = [&](const std::string& place, const std::string& holds) {
        const std::string dir = root + "/" + place;
        if (holds.empty())
            return dir;
        fs::create_directories(dir);
        if (holds == "other")
            writeFile(dir + "/notes.txt", "unrelated");
        if (holds == "song")
            writeFile(dir + "/happyhc.mp3", "ID3");
        if (holds == "song-dir")
            fs::create_directories(dir + "/happyhc.mp3");
        return dir;
    };
    struct Case {
        const char* working;
        const char* beside;
        const char* installed;
        int expected; // index of the winner; -1: none, the working folder's "Data"
    } cases[] = {
        {"song", "song", "song", 0}, // a developer's own content wins
        {"", "song", "song", 1},
        {"empty", "song", "song", 1},
        {"other", "", "song", 2}, // an unrelated Data folder is passed over
        {"song-dir", "other", "song", 2},
        {"", "", "song", 2},
        {"", "", "", -1},
        {"other", "empty", "song-dir", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string place = "case" + std::to_string(n++);
        std::vector<platform::DataFolder> candidates{
            {make(place + "/work", c.working), true},
            {make(place + "/bin", c.beside), true},
            {make(place + "/share", c.installed), false},
        };
        platform::DataFolder found = platform::findDataFolder(candidates);
        const std::string missing = platform::missingDataLine(candidates);
        if (c.expected < 0) {
            EXPECT_EQ(found.path, "Data") << place;
            EXPECT_TRUE(found.writable) << place;
            // Where it looked, in order, and what to do.
            // As the platform writes paths (its own separators on Windows).
            auto shown = [&](int i) {
                return fs::absolute(candidates[i].path).lexically_normal().string();
            };
            const std::string looked =
                "palovire: no Data folder with the soundtrack (happyhc.mp3) in " + shown(0) + ", " +
                shown(1) + ", " + shown(2);
#ifdef _WIN32
            EXPECT_EQ(missing, looked + "; keep palovire.exe beside its Data folder, as the zip "
                                        "unpacks them")
                << place;
#else
            EXPECT_EQ(missing, looked + "; run the demo from the folder that holds Data/, through "
                                        "./run.sh, or installed (cmake --install)")
                << place;
#endif
        } else {
            EXPECT_EQ(missing, "") << place;
            EXPECT_EQ(found.path, candidates[c.expected].path) << place;
            EXPECT_EQ(found.writable, candidates[c.expected].writable) << place;
        }
    }
}

// Run from the program's own folder, the working folder's Data and the one
// beside the program are one folder, named once.
TEST(DataPath, TheMissingDataLineNamesEachFolderOnce) {
    const std::string root = scratchDir("data-named-once");
    std::vector<platform::DataFolder> candidates{
        {root + "/app/Data", true}, {root + "/app/./Data", true}, {root + "/share/Data", false}};
    const std::string missing = platform::missingDataLine(candidates);
    const std::string app = fs::absolute(root + "/app/Data").lexically_normal().string();
    const std::string share = fs::absolute(root + "/share/Data").lexically_normal().string();
    EXPECT_NE(missing.find(" in " + app + ", " + share + ";"), std::string::npos) << missing;
    EXPECT_EQ(missing.find(app), missing.rfind(app)) << missing;
}

TEST(DataPath, TheProgramLooksInTheWorkingFolderThenBesideItselfThenWhereInstalled) {
    std::vector<platform::DataFolder> candidates = platform::dataFolderCandidates();
    ASSERT_GE(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].path, "Data");
    EXPECT_TRUE(candidates[0].writable);
    EXPECT_EQ(candidates[1].path, platform::executableFolder() + "/Data");
    EXPECT_TRUE(candidates[1].writable);
    for (std::size_t i = 2; i < candidates.size(); ++i) {
        const std::string& path = candidates[i].path;
        EXPECT_EQ(path.substr(path.size() - std::string("/share/palovire/Data").size()),
                  "/share/palovire/Data")
            << path;
        EXPECT_FALSE(candidates[i].writable) << path << ": an installed folder is never written";
    }
}

TEST(DataPath, TheExecutableFolderHoldsThisProgram) {
    const std::string folder = platform::executableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::path(folder).is_absolute()) << folder;
    EXPECT_NE(folder.back(), '/') << folder;
#ifdef _WIN32
    EXPECT_TRUE(fs::is_regular_file(folder + "/unit_tests.exe")) << folder;
#else
    EXPECT_TRUE(fs::is_regular_file(folder + "/unit_tests")) << folder;
#endif
}

// The working folder's content is used, and written into, as it always was.
TEST(DataPath, ContentInTheWorkingFolderIsReadAndWrittenThere) {
    const std::string root = scratchDir("data-working");
    fs::create_directories(root + "/Data");
    writeFile(root + "/Data/happyhc.mp3", "ID3");
    writeFile(root + "/Data/top.png", "picture");
    WorkingDir here(root);
    EXPECT_EQ(platform::dataFilePath("Data\\top.png"), "Data/top.png");
    EXPECT_EQ(platform::writableDataFilePath("Data\\foo.log"), "Data/foo.log");
    EXPECT_EQ(platform::writableDataFilePath("/elsewhere/foo.log"), "/elsewhere/foo.log");
    std::FILE* file = platform::openDataFile("Data\\top.png", "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}
