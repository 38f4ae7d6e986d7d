// A capture cut into parts, for render farms: part K of N is a segment of
// its own run of frames, DIR/part-K-of-N.mp4 (video only, its own place's
// timestamps), beside a record of the settings it was made with,
// DIR/part-K-of-N.txt. The segment is written under a partial name and
// renamed once complete, and the record is written (under a temporary
// name, renamed) only after that, so a part counts only when both are
// there; a part made again removes its record first. --join checks every
// part against the record its own options make and joins them.
#pragma once

#include "run/Options.h"

#include <string>

// The settings a part is made with and that a join must share: everything
// that changes a frame or the sound.
struct PartSettings {
    FixedRate fps;
    FrameRange range; // of the whole capture, before it is cut
    int width;
    int height;
    bool lossless;
    std::string otherSettings; // Options::otherSettings
};
PartSettings partSettings(const Options& options, int frameWidth, int frameHeight);

// One part of a capture cut into `parts`.
struct PartName {
    int part;
    int parts;

    // "part-2-of-4"
    std::string stem() const;
    // The names in folder: the complete segment, the one being written,
    // the record, and the record being written.
    std::string segment(const std::string& folder) const;
    std::string partialSegment(const std::string& folder) const;
    std::string record(const std::string& folder) const;
    std::string partialRecord(const std::string& folder) const;
};

// The record's text: one "name value" line a setting, the program's
// version among them, the part's own number and frames last.
std::string partRecord(const PartSettings& settings, PartName name);

// What a folder holds of a part.
enum class PartState {
    Complete,      // the segment and a record equal to the expected one
    Missing,       // neither a segment nor a partial one
    HalfWritten,   // a partial segment, or a segment without its record
    OtherSettings, // a record that differs
};
struct PartFound {
    PartState state;
    // What differs ("fps 10, here 60") or what is there, for the message.
    std::string detail;
};
PartFound findPart(const std::string& folder, const PartSettings& settings, PartName name);

// Writes the record under its temporary name and renames it. False, with
// the reason on standard error, when it could not.
bool writePartRecord(const std::string& folder, const PartSettings& settings, PartName name);

// The N of the parts the folder holds (any file named part-K-of-N...): 0
// when none; -1 when it holds parts of more than one N, told in `found`
// ("4 and 8").
int partsInFolder(const std::string& folder, std::string& found);

// ffmpeg's concat list of the parts' segments, in order, each with its
// exact duration, so that every frame keeps its time across the joins.
std::string concatList(const PartSettings& settings, int parts);
