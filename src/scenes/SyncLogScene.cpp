/*
 * Logs, per render, the strongest of the 512 spectrum bands and its frequency. strongestBand scans
 * for the peak, bandFrequency converts its index at 44100 Hz, and writeSyncLine formats and
 * flushes the line; the scene only opens the log and forwards each render's spectrum.
 */
#include "scenes/SyncLogScene.h"

#include "platform/DataPath.h"
#include "platform/LogFile.h"

#include <cstdio>
#include <string>

namespace {

constexpr unsigned bandCount = 512;
constexpr float sampleRate = 44100.0f;

} // namespace

SpectrumPeak strongestBand(const float* spectrum) {
    SpectrumPeak peak{0, 0.0f};
    for (unsigned i = 0; i < bandCount; ++i) {
        // Strict comparison keeps the lowest index on a tie, and a NaN never compares greater.
        if (spectrum[i] > peak.best) {
            peak.bin = i;
            peak.best = spectrum[i];
        }
    }
    return peak;
}

float bandFrequency(unsigned bin) {
    // Bin 2 gives 3 / 512 * 44100, about 258.398 Hz.
    return float(bin + 1) * (1.0f / bandCount) * sampleRate;
}

void writeSyncLine(std::ostream& out, const float* spectrum) {
    SpectrumPeak peak = strongestBand(spectrum);
    out << "syncData[" << peak.bin << "]: (" << bandFrequency(peak.bin) << "hz) " << peak.best
        << '\n';
    out.flush();
}

SyncLogScene::SyncLogScene() : SyncLogScene("Data\\foo.log") {}

SyncLogScene::SyncLogScene(const char* path) {
    // An installed Data folder is not written into: the log stays unopened and
    // drops every line, as a log that cannot be created does.
    std::string file = platform::writableDataFilePath(path);
    // An empty path means no writable file; the log stays unattached.
    if (file.empty())
        return;
    platform::OpenedLog opened = platform::openLogFile(file);
    if (!opened.refusal.empty())
        std::fprintf(stderr, "palovire: the sync log is not written; %s is left as it is: %s\n",
                     file.c_str(), opened.refusal.c_str());
    // Attaches whatever file openLogFile returned, even after a refusal.
    log.attach(opened.file);
}

void SyncLogScene::render(float, float, const float* spectrum) {
    writeSyncLine(log, spectrum);
}
