/*
 * Names, records and checks the files of a capture split into parts, and lists the parts for
 * ffmpeg's concat demuxer. Every name comes from PartName::stem inside one folder. writePartRecord
 * writes a record under its partial name and renames it, and findPart compares that record with
 * one built from the current settings. A part is complete only when its segment and its record
 * exist, no partial segment exists, and every record line matches. partsInFolder takes the split
 * count from the file names, and concatList gives each segment a duration derived from the frame
 * rate.
 */
#include "capture/CaptureParts.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace {

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

// The record's lines that a join compares, first line to last.
std::string settingsLines(const PartSettings& settings) {
    std::ostringstream text;
    text << "version " << programVersion() << '\n'
         << "size " << settings.width << 'x' << settings.height << '\n'
         << "fps " << rateText(settings.fps) << '\n'
         << "frames " << settings.range.first << ' ' << settings.range.end << '\n'
         << "lossless " << (settings.lossless ? "yes" : "no") << '\n'
         << "options " << settings.otherSettings << '\n';
    return text.str();
}

// The first line of got that expected does not have, said as "fps 10, here
// 60"; "" when they are the same.
std::string firstDifference(const std::string& got, const std::string& expected) {
    std::istringstream gotLines(got), expectedLines(expected);
    std::string a, b;
    for (;;) {
        // Both streams are read on every turn, so line n of one is compared with line n of the
        // other, and a record with fewer lines is caught as well.
        const bool moreA = static_cast<bool>(std::getline(gotLines, a));
        const bool moreB = static_cast<bool>(std::getline(expectedLines, b));
        if (!moreA && !moreB)
            return std::string();
        // With got "fps 10" and expected "fps 60", key is "fps" and here is "60", giving "fps 10,
        // here 60". If got ran out first, this gives "no fps, here 60".
        if (!moreA || !moreB || a != b) {
            // With no space in b, find returns npos and key is all of b, so here comes out empty
            // and is reported as "none".
            const std::string key = b.substr(0, b.find(' '));
            const std::string here = b.size() > key.size() ? b.substr(key.size() + 1) : "";
            return (moreA ? a : "no " + key) + ", here " + (here.empty() ? "none" : here);
        }
    }
}

bool readWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Microseconds of frame's time, as ffmpeg keeps times.
long long microsecondsAt(FixedRate rate, long frame) {
    return std::llround(rate.timeOf(frame) * 1e6);
}

} // namespace

PartSettings partSettings(const Options& options, int frameWidth, int frameHeight) {
    return {options.fps, captureFrames(options), frameWidth,
            frameHeight, options.lossless,       options.otherSettings};
}

std::string PartName::stem() const {
    return "part-" + std::to_string(part) + "-of-" + std::to_string(parts);
}

std::string PartName::segment(const std::string& folder) const {
    return inFolder(folder, stem() + ".mp4");
}

std::string PartName::partialSegment(const std::string& folder) const {
    return inFolder(folder, stem() + ".partial.mp4");
}

std::string PartName::record(const std::string& folder) const {
    return inFolder(folder, stem() + ".txt");
}

std::string PartName::partialRecord(const std::string& folder) const {
    return inFolder(folder, stem() + ".partial.txt");
}

std::string partRecord(const PartSettings& settings, PartName name) {
    const FrameRange own = partFrames(settings.range, name.part, name.parts);
    std::ostringstream text;
    text << "palovire capture part\n"
         << settingsLines(settings) << "part " << name.part << " of " << name.parts << '\n'
         << "own " << own.first << ' ' << own.end << '\n';
    return text.str();
}

PartFound findPart(const std::string& folder, const PartSettings& settings, PartName name) {
    std::error_code error;
    const bool segment = std::filesystem::exists(name.segment(folder), error);
    // A partial segment makes the part half-written, whatever else is present. A filesystem error
    // makes exists return false, so the file counts as absent.
    if (std::filesystem::exists(name.partialSegment(folder), error))
        return {PartState::HalfWritten, name.stem() + ".partial.mp4"};
    std::string record;
    const bool recorded = readWhole(name.record(folder), record);
    if (!segment && !recorded)
        return {PartState::Missing, std::string()};
    if (!segment)
        return {PartState::Missing, "a record without " + name.stem() + ".mp4"};
    if (!recorded)
        return {PartState::HalfWritten, name.stem() + ".mp4 without its record"};
    // The whole record is compared, including the part and own lines, so a segment from another
    // split or range does not count as complete.
    const std::string difference = firstDifference(record, partRecord(settings, name));
    if (!difference.empty())
        return {PartState::OtherSettings, difference};
    return {PartState::Complete, std::string()};
}

bool writePartRecord(const std::string& folder, const PartSettings& settings, PartName name) {
    const std::string partial = name.partialRecord(folder);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << partRecord(settings, name);
        out.flush();
        if (!out) {
            std::fprintf(stderr, "palovire: cannot write %s\n", partial.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, name.record(folder), error);
    if (!error)
        return true;
    std::fprintf(stderr, "palovire: cannot rename %s: %s\n", partial.c_str(),
                 error.message().c_str());
    return false;
}

int partsInFolder(const std::string& folder, std::string& found) {
    std::set<int> counts;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        int part = 0, parts = 0, length = 0;
        // %n stores how many characters the pattern consumed. The name is accepted only if a '.'
        // or the end follows, so "part-2-of-4.mp4" counts and "part-2-of-4x.mp4" does not.
        if (std::sscanf(file.c_str(), "part-%d-of-%d%n", &part, &parts, &length) == 2 &&
            part >= 1 && parts >= 1 && (file[length] == '.' || file[length] == '\0'))
            counts.insert(parts);
    }
    found.clear();
    // The set is ordered, so found lists the counts in ascending order, for example "3 and 4".
    for (int count : counts)
        found += (found.empty() ? "" : " and ") + std::to_string(count);
    if (counts.empty())
        return 0;
    return counts.size() == 1 ? *counts.begin() : -1;
}

std::string concatList(const PartSettings& settings, int parts) {
    std::ostringstream list;
    list << "ffconcat version 1.0\n";
    for (int part = 1; part <= parts; ++part) {
        const PartName name{part, parts};
        const FrameRange own = partFrames(settings.range, part, parts);
        // The duration is the difference of the rounded microsecond times at the part's two
        // bounds. At 60 fps, frames 0 to 100 give 1666667 - 0, which is written as "1.666667".
        const long long length =
            microsecondsAt(settings.fps, own.end) - microsecondsAt(settings.fps, own.first);
        char duration[32];
        std::snprintf(duration, sizeof duration, "%lld.%06lld", length / 1000000, length % 1000000);
        list << "file " << name.stem() << ".mp4\nduration " << duration << '\n';
    }
    return list.str();
}
