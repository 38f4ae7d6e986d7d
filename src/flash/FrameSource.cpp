/*
 * Opens a path as a sequence of RGB frames, rows top first: either a folder of PNG files read with
 * libpng in name order, or a video decoded to raw rgb24 by an ffmpeg child once ffprobe has given
 * its size and rate. FramesReadAhead wraps either kind and decodes the next frame on a worker
 * thread while the caller works on the current one, exchanging buffers by swapping. A source ends
 * when next returns false; error() is set when that end was a failure.
 */
#include "flash/FrameSource.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <png.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A program whose standard output we read; its standard error is dropped
// (a failure is told by its exit status).
class ChildOutput {
  public:
    explicit ChildOutput(const std::vector<std::string>& argv) {
        int fds[2];
        // With O_CLOEXEC both pipe ends close in any exec'd program; in the child, dup2 clears the
        // flag on the new standard output, so only that copy survives the exec.
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            int null = open("/dev/null", O_RDWR);
            dup2(null, STDERR_FILENO);
            // Standard input is /dev/null, so the child never reads the terminal.
            dup2(null, STDIN_FILENO);
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            // 127 is the shell's code for a program that cannot run; probe relies on it to tell
            // that ffprobe is missing. _exit skips the parent's exit handlers and copied stdio
            // buffers.
            _exit(127);
        }
        // The parent must close its copy of the write end, or reads would never see end of file
        // once the child exits.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        fd = fds[0];
        // A request for a 1 MiB pipe; a refusal is ignored.
        fcntl(fd, F_SETPIPE_SZ, 1 << 20); // whole frames at a time, where allowed
    }
    ~ChildOutput() { finish(); }
    ChildOutput(const ChildOutput&) = delete;
    ChildOutput& operator=(const ChildOutput&) = delete;

    bool started() const { return fd >= 0; }
    // Fills n bytes; false at the end of the output first.
    bool readAll(std::uint8_t* data, std::size_t n) {
        // A pipe read returns only what is buffered, so the loop repeats. An interrupted read is
        // retried; an end or error in the middle of a frame gives false, and a partial last frame
        // is dropped.
        while (n > 0) {
            ssize_t got = read(fd, data, n);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            data += got;
            n -= std::size_t(got);
        }
        return true;
    }
    std::string readText() {
        std::string text;
        char buffer[4096];
        ssize_t got;
        // An interrupted read returns -1, which the max turns into an empty append.
        while ((got = read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
            text.append(buffer, std::size_t(std::max<ssize_t>(got, 0)));
        return text;
    }
    // Closes the pipe and waits: the exit status, 127 when it could not start.
    int finish() {
        // Closing the read end first means a child still writing gets a broken pipe instead of
        // blocking, so waitpid can return.
        if (fd >= 0)
            close(fd);
        fd = -1;
        if (pid > 0) {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            pid = -1;
            // A child killed by a signal gives 128 + the signal, as shells report it (SIGPIPE:
            // 141). Without a child, code stays 127, and later calls return the saved code.
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return code;
    }

  private:
    pid_t pid = -1;
    int fd = -1;
    int code = 127;
};

class VideoFrames : public FrameSource {
  public:
    VideoFrames(const std::string& path, int width, int height, int fps)
        : path(path), decoder({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:v:0",
                               "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}) {
        frameWidth = width;
        frameHeight = height;
        framesPerSecond = fps;
    }
    bool next(std::vector<std::uint8_t>& rgb) override {
        rgb.resize(std::size_t(frameWidth) * frameHeight * 3);
        if (decoder.started() && decoder.readAll(rgb.data(), rgb.size())) {
            ++frames;
            return true;
        }
        // Reached at the end of the stream as well; an exit code of 0 means a clean end and sets
        // no failure.
        int code = decoder.finish();
        if (code != 0)
            failure = path + ": ffmpeg stopped decoding after " + std::to_string(frames) +
                      " frames (exit code " + std::to_string(code) + ")";
        return false;
    }

  private:
    std::string path;
    ChildOutput decoder;
    long frames = 0;
};

class PngFolderFrames : public FrameSource {
  public:
    PngFolderFrames(std::vector<fs::path> files, int fps) : files(std::move(files)) {
        framesPerSecond = fps;
    }
    // Reads the first frame for the size; false with error() on failure.
    bool open() {
        std::vector<std::uint8_t> first;
        // openFolder only builds this with at least one file.
        if (!read(files[0], first, true))
            return false;
        pending = std::move(first);
        return true;
    }
    bool next(std::vector<std::uint8_t>& rgb) override {
        // The first call returns the frame that open read; index 1 continues after it.
        if (!pending.empty()) {
            rgb = std::move(pending);
            pending.clear();
            index = 1;
            return true;
        }
        // Once a file has failed, no later file is tried.
        if (!failure.empty() || index >= files.size())
            return false;
        return read(files[index++], rgb, false);
    }

  private:
    bool read(const fs::path& file, std::vector<std::uint8_t>& rgb, bool setsSize) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        // On failure libpng has already released the image; image.message holds its reason.
        if (!png_image_begin_read_from_file(&image, file.c_str()))
            return fail(file.string() + ": not a PNG file libpng can read (" + image.message + ")");
        if (setsSize) {
            frameWidth = int(image.width);
            frameHeight = int(image.height);
        } else if (int(image.width) != frameWidth || int(image.height) != frameHeight) {
            // begin succeeded, so the image must be freed here, since finish will not run.
            png_image_free(&image);
            return fail(file.string() + ": " + std::to_string(image.width) + " x " +
                        std::to_string(image.height) + ", not the first frame's " +
                        std::to_string(frameWidth) + " x " + std::to_string(frameHeight));
        }
        // libpng converts any PNG format to 3 bytes a pixel; a row stride of 0 means rows packed
        // tightly.
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
            return fail(file.string() + ": damaged PNG (" + image.message + ")");
        return true;
    }
    bool fail(const std::string& why) {
        failure = why;
        return false;
    }

    std::vector<fs::path> files;
    std::vector<std::uint8_t> pending;
    std::size_t index = 0;
};

class FramesReadAhead : public FrameSource {
  public:
    // The size and rate are copied before the worker starts, so that callers read them without the
    // lock.
    explicit FramesReadAhead(std::unique_ptr<FrameSource> source) : inner(std::move(source)) {
        frameWidth = inner->width();
        frameHeight = inner->height();
        framesPerSecond = inner->fps();
        // Started in the body, so every member the worker touches exists; the destructor joins it
        // before any member is destroyed.
        worker = std::thread([this] { readAll(); });
    }
    ~FramesReadAhead() override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the lock so the worker cannot miss it; if the worker is inside
            // inner->next, destruction waits for that frame to finish.
            stopping = true;
        }
        changed.notify_all();
        worker.join();
    }
    bool next(std::vector<std::uint8_t>& rgb) override {
        std::unique_lock<std::mutex> lock(mutex);
        // One slot: the caller waits for a frame or for the end.
        changed.wait(lock, [this] { return haveFrame || ended; });
        if (!haveFrame) {
            failure = innerFailure;
            return false;
        }
        rgb.swap(ready); // the caller's last buffer goes back to be filled again
        haveFrame = false;
        lock.unlock();
        // Wakes the worker, which waits for the slot to empty.
        changed.notify_all();
        return true;
    }

  private:
    void readAll() {
        std::vector<std::uint8_t> frame;
        for (;;) {
            // Decoding runs outside the lock, so it overlaps the caller's work; at most one frame
            // waits in the slot while the next is decoded.
            bool got = inner->next(frame);
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return !haveFrame || stopping; });
            if (stopping)
                return;
            if (got) {
                ready.swap(frame);
                haveFrame = true;
            } else {
                // The inner error is copied here and handed to the caller by next, under the lock.
                innerFailure = inner->error();
                ended = true;
            }
            lock.unlock();
            changed.notify_all();
            if (!got)
                return;
        }
    }

    std::unique_ptr<FrameSource> inner;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint8_t> ready;
    bool haveFrame = false, ended = false, stopping = false;
    std::string innerFailure;
    std::thread worker;
};

std::unique_ptr<FrameSource> openFolder(const std::string& path, int fps, std::string& error) {
    std::vector<fs::path> files;
    std::error_code ec;
    // Only names ending exactly in ".png" are taken; other files are skipped.
    for (const auto& entry : fs::directory_iterator(path, ec))
        if (entry.path().extension() == ".png")
            files.push_back(entry.path());
    if (ec) {
        error = path + ": " + ec.message();
        return nullptr;
    }
    if (files.empty()) {
        error = path + ": no PNG frames in this folder";
        return nullptr;
    }
    // Paths are ordered by their text, so frame numbers need the same width of digits: frame10.png
    // sorts before frame2.png.
    std::sort(files.begin(), files.end());
    auto frames = std::make_unique<PngFolderFrames>(std::move(files), fps);
    if (!frames->open()) {
        error = frames->error();
        return nullptr;
    }
    return frames;
}

// The first video stream's size and rate, from ffprobe.
bool probe(const std::string& path, int& width, int& height, int& fps, std::string& error) {
    // Each requested value comes back on its own line as key=value.
    ChildOutput prober({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                        "stream=width,height,avg_frame_rate,r_frame_rate", "-of",
                        "default=noprint_wrappers=1", path});
    std::string text = prober.started() ? prober.readText() : "";
    int code = prober.finish();
    // Exec failure gives 127 (see ChildOutput), which here means ffprobe could not be run.
    if (code == 127) {
        error = "ffprobe and ffmpeg are needed to read a video (or give a folder of PNG frames)";
        return false;
    }
    double avg = 0, r = 0;
    width = height = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        // A last line without a newline is read too.
        start = end == std::string::npos ? text.size() : end + 1;
        int n = 0, d = 0;
        if (std::sscanf(line.c_str(), "width=%d", &n) == 1)
            width = n;
        else if (std::sscanf(line.c_str(), "height=%d", &n) == 1)
            height = n;
        else if (std::sscanf(line.c_str(), "avg_frame_rate=%d/%d", &n, &d) == 2 && d > 0)
            avg = double(n) / d;
        else if (std::sscanf(line.c_str(), "r_frame_rate=%d/%d", &n, &d) == 2 && d > 0)
            r = double(n) / d;
    }
    // avg_frame_rate is used unless it is 0/0 or absent; 30000/1001 = 29.97 rounds to 30.
    fps = int(std::lround(avg > 0 ? avg : r));
    if (code != 0 || width <= 0 || height <= 0 || fps <= 0) {
        error = path + ": not a video that ffmpeg can read";
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<FrameSource> openFrameSource(const std::string& path, int folderFps,
                                             std::string& error) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    // With the error code, a path that cannot be examined counts as missing instead of throwing.
    if (!fs::exists(status)) {
        error = path + ": no such file or folder";
        return nullptr;
    }
    if (fs::is_directory(status))
        return openFolder(path, folderFps, error);
    int width = 0, height = 0, fps = 0;
    if (!probe(path, width, height, fps, error))
        return nullptr;
    return std::make_unique<VideoFrames>(path, width, height, fps);
}

std::unique_ptr<FrameSource> readAhead(std::unique_ptr<FrameSource> source) {
    return std::make_unique<FramesReadAhead>(std::move(source));
}
