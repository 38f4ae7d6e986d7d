// A scene that draws nothing and logs, per render, the strongest spectrum
// band, for lining effects up with the music. Lines read
// "syncData[2]: (258.398hz) 0.5": the band's index, its frequency and its
// value, numbers in the stream's default six-digit notation, one line per
// call, flushed at once.
//
// The timeline never renders it, so the log it creates stays empty. The log
// goes into the Data folder the demo reads from; a log that cannot be opened
// there, or whose Data folder is an installed one, drops every line silently.
// That folder may be someone else's, so the log is written only into a plain
// file of its own: a name that stands for a link, a FIFO, a folder or a
// device is left as it is, said in one line on standard error, and every
// line is dropped.
#pragma once

#include "scenes/Scene.h"

#include "scenes/LogStream.h"

#include <ostream>

// The band with the greatest value of the 512: the lowest index on a tie;
// a NaN never wins; bin 0 with value 0 when no band is above 0.
struct SpectrumPeak {
    unsigned bin;
    float best;
};
SpectrumPeak strongestBand(const float* spectrum);

// The frequency of band bin in Hz: (bin + 1) / 512 * 44100.
float bandFrequency(unsigned bin);

// Writes the line for spectrum to out and flushes it.
void writeSyncLine(std::ostream& out, const float* spectrum);

class SyncLogScene : public Scene {
  public:
    // Creates Data\foo.log, or empties it (platform::openLogFile).
    SyncLogScene();
    // The same over another file ("Data\x" names as in DataPath.h).
    explicit SyncLogScene(const char* path);

    // Appends one line; only the spectrum is used. No GL call.
    void render(float time, float delta, const float* spectrum) override;

    LogStream log;
};
