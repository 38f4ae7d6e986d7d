/*
 * Runs parseOptions on made-up command lines and checks what it decides, what it fills into
 * Options and what it writes to each stream. Each test goes through parse, which builds an argv as
 * main would get it and captures both output streams into strings, so a test can check the exact
 * text. Cases come in tables so that one loop checks many command lines, with a trace naming the
 * failing one. Capture cases also pass the parsed options to captureFrames and check which frame
 * numbers would be written.
 */
#include "run/Options.h"

#include "TemporaryFileText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// What one call of parseOptions leaves behind: its decision, the options it filled, the argument
// strings those options may point into, and the text it wrote to each stream.
struct Parsed {
    ParseResult result;
    Options options;
    // The options point into the arguments, as into argv: they live as long.
    std::shared_ptr<std::vector<std::string>> args;
    // All that parseOptions wrote to its out stream, read back once it has returned; err holds the
    // same for the error stream.
    std::string out;
    std::string err;
};

// Takes the arguments without the program name and returns everything a test may check, so no test
// touches argv or streams itself.
Parsed parse(std::vector<std::string> given) {
    Parsed parsed;
    // Shared so that every copy of the Parsed refers to these same strings, and pointers kept in
    // options stay valid after parse returns its result.
    parsed.args = std::make_shared<std::vector<std::string>>(std::move(given));
    // The program name goes first, as in main's argv, so the given arguments start at argv[1]; the
    // messages expected below begin with this name.
    parsed.args->insert(parsed.args->begin(), "palovire");
    std::vector<char*> argv;
    // Each pointer is into a string owned by args, which outlives this argv array.
    for (std::string& arg : *parsed.args)
        argv.push_back(arg.data());
    argv.push_back(nullptr); // as main's argv ends; getopt may look there
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // The count leaves out the closing null: for {"--capture"} argc is 2, argv[1] is "--capture"
    // and argv[2] is null.
    parsed.result =
        parseOptions(static_cast<int>(argv.size() - 1), argv.data(), parsed.options, out, err);
    // Read only after parsing is over, so the whole text written to each stream is compared.
    parsed.out = drainTemporaryFile(out);
    parsed.err = drainTemporaryFile(err);
    return parsed;
}

// The arguments as a command line, for a failing case's trace.
std::string commandLine(const std::vector<std::string>& args) {
    // Every argument is followed by a space, so {"--from", "x"} gives "--from x ".
    std::string line;
    for (const std::string& arg : args)
        line += arg + " ";
    return line;
}

} // namespace

// With no options the demo runs full screen and without stats.
TEST(Options, NoArgumentsRunFullScreen) {
    Parsed parsed = parse({});
    EXPECT_EQ(parsed.result, ParseResult::Run);
    EXPECT_TRUE(parsed.options.fullscreen);
    EXPECT_FALSE(parsed.options.stats);
}

TEST(Options, WindowedAndStats) {
    Parsed parsed = parse({"--windowed", "--stats"});
    EXPECT_EQ(parsed.result, ParseResult::Run);
    EXPECT_FALSE(parsed.options.fullscreen);
    EXPECT_TRUE(parsed.options.stats);
}

// Asking for help ends the run successfully, with the text on standard output and nothing on
// standard error.
TEST(Options, HelpGoesToStandardOutput) {
    Parsed parsed = parse({"--help"});
    EXPECT_EQ(parsed.result, ParseResult::ExitOk);
    EXPECT_NE(parsed.out.find("--windowed"), std::string::npos);
    EXPECT_TRUE(parsed.err.empty());
}

// The error names the option exactly as given and is followed by the usage text, all on standard
// error.
TEST(Options, UnknownOptionIsAUsageErrorOnStandardError) {
    Parsed parsed = parse({"--fast"});
    EXPECT_EQ(parsed.result, ParseResult::ExitUsage);
    EXPECT_NE(parsed.err.find("unknown option '--fast'"), std::string::npos);
    EXPECT_NE(parsed.err.find("Usage:"), std::string::npos);
    EXPECT_TRUE(parsed.out.empty());
}

TEST(Options, CaptureOptionsThatRun) {
    // The range matches the first frame at or after from and the first at or after to. At
    // 60000/1001 fps, 54.5 s is 54.5 × 60000 / 1001 ≈ 3266.7 frames, so frames 0 to 3266 are
    // written and end is 3267. From 10 s at 24000/1001, 10 × 24000 / 1001 ≈ 239.8 makes 240 the
    // first frame.
    struct Case {
        std::vector<std::string> args;
        const char* dir;
        int fps, per; // frames every per seconds
        double from, to;
        long first, end; // frames written: first up to, not including, end
    } cases[] = {
        {{"--capture", "out"}, "out", 60, 1, 0, 54.5, 0, 3270},
        {{"--capture", "out", "--fps", "30"}, "out", 30, 1, 0, 54.5, 0, 1635},
        // Video's rates: frame i at i * D / N s, the last before 54.5 s.
        {{"--capture", "out", "--fps", "60000/1001"}, "out", 60000, 1001, 0, 54.5, 0, 3267},
        {{"--capture", "out", "--fps", "30000/1001"}, "out", 30000, 1001, 0, 54.5, 0, 1634},
        {{"--capture", "o", "--fps", "24000/1001", "--from", "10"},
         "o",
         24000,
         1001,
         10,
         54.5,
         240,
         1307},
        {{"--capture", "o", "--fps", "10/1", "--to", "1"}, "o", 10, 1, 0, 1, 0, 10},
        {{"--capture", "o", "--fps", "1/1"}, "o", 1, 1, 0, 54.5, 0, 55},
        {{"--fps", "25", "--capture", "x/y", "--from", "7", "--to", "8"},
         "x/y",
         25,
         1,
         7,
         8,
         175,
         200},
        {{"--capture", "d", "--from", "0.1", "--to", "0.2", "--fps", "30"},
         "d",
         30,
         1,
         0.1,
         0.2,
         3,
         6},
        {{"--capture", "d", "--from", "1.001", "--to", "1.02"}, "d", 60, 1, 1.001, 1.02, 61, 62},
        {{"--capture", "d", "--to", "54.5", "--fps", "1000"}, "d", 1000, 1, 0, 54.5, 0, 54500},
        {{"--capture", "d", "--from", "54.49", "--fps", "1"}, "d", 1, 1, 54.49, 54.5, 55, 55},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.args);
        SCOPED_TRACE(c.args.size() > 2 ? c.args[2] : c.args[0]);
        // At 1 fps from 54.49 s, the first frame at or after 54.49 is 55 and the end for 54.5 s is
        // also 55, so the range is empty.
        if (c.first == c.end) { // no whole frame inside the range: refused
            EXPECT_EQ(parsed.result, ParseResult::ExitUsage);
            EXPECT_NE(parsed.err.find("no frame"), std::string::npos) << parsed.err;
            continue;
        }
        ASSERT_EQ(parsed.result, ParseResult::Run) << parsed.err;
        EXPECT_STREQ(parsed.options.captureDir, c.dir);
        EXPECT_EQ(parsed.options.fps.rate, c.fps);
        EXPECT_EQ(parsed.options.fps.per, c.per);
        EXPECT_DOUBLE_EQ(parsed.options.from, c.from);
        EXPECT_DOUBLE_EQ(parsed.options.to, c.to);
        // The range comes from the parsed options alone; no capture is started.
        FrameRange range = captureFrames(parsed.options);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.end, c.end);
        EXPECT_TRUE(parsed.err.empty());
    }
}

// The rate cases mark its limits: 1000 and 1/1 run, while 1001, 1001000/1000 and 1/2 are refused.
// A denominator must be a positive whole number, and no sign is taken.
TEST(Options, BadCaptureOptionsAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--capture"}, "--capture needs a folder"},
        {{"--capture", ""}, "--capture needs a folder"},
        {{"--capture", "d", "--fps"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "0"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "-5"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "1001"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "29.97"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "60x"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "99999999999999999999"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "60000/0"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "1/2"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "1001000/1000"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "30000/"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "/1001"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "30000/1001/1"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "30000/-1001"}, "--fps needs a whole number"},
        {{"--capture", "d", "--fps", "+30"}, "--fps needs a whole number"},
        {{"--capture", "d", "--from", "abc"}, "--from needs a number of seconds"},
        {{"--capture", "d", "--from", "nan"}, "--from needs a number of seconds"},
        {{"--capture", "d", "--to", "inf"}, "--to needs a number of seconds"},
        {{"--capture", "d", "--to", ""}, "--to needs a number of seconds"},
        {{"--capture", "d", "--to"}, "--to needs a number of seconds"},
        {{"--capture", "d", "--from", "5", "--to", "4"}, "0 <= --from < --to <= 54.5"},
        {{"--capture", "d", "--from", "5", "--to", "5"}, "0 <= --from < --to <= 54.5"},
        {{"--capture", "d", "--from", "-1"}, "0 <= --from < --to <= 54.5"},
        {{"--capture", "d", "--to", "54.6"}, "0 <= --from < --to <= 54.5"},
        {{"--capture", "d", "--from", "1.001", "--to", "1.01"}, "no frame at 60 fps"},
        {{"--fit", "--windowed"}, "do not go together"},
        {{"--from", "54.5"}, "--from needs 0 <= SECONDS < 54.5"},
        {{"--from", "-0.5"}, "--from needs 0 <= SECONDS < 54.5"},
        {{"--from", "x"}, "--from needs a number of seconds"},
        {{"--from"}, "--from needs a number of seconds"},
        {{"stray"}, "unknown option 'stray'"},
    };
    // Each bad line must give a usage error with its own message and the usage text on standard
    // error, and nothing on standard output.
    for (const Case& c : cases) {
        Parsed parsed = parse(c.args);
        SCOPED_TRACE(commandLine(c.args));
        EXPECT_EQ(parsed.result, ParseResult::ExitUsage);
        EXPECT_NE(parsed.err.find(c.message), std::string::npos) << parsed.err;
        EXPECT_NE(parsed.err.find("Usage:"), std::string::npos);
        EXPECT_TRUE(parsed.out.empty());
    }
}

// An option of playing given with --capture, or one of capturing without it:
// one message naming exactly the options given, in the order given.
TEST(Options, OptionsOfTheOtherKindOfRunAreNamed) {
    // Each option is named once even if given twice, abbreviations such as --win are named in
    // full, and options of both kinds, like --from or --stats, are never named.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--fps", "30"}, "palovire: --fps goes with --capture\n"},
        {{"--to", "3", "--windowed"}, "palovire: --to goes with --capture\n"},
        {{"--frames"}, "palovire: --frames goes with --capture\n"},
        {{"--frames", "--fps", "30", "--to", "3", "--frames"},
         "palovire: --frames, --fps and --to go with --capture\n"},
        {{"--loop", "--from", "3", "--to", "4"}, "palovire: --to goes with --capture\n"},
        {{"--capture", "d", "--loop"}, "palovire: --loop is for playing, not for --capture\n"},
        {{"--capture", "d", "--fit"}, "palovire: --fit is for playing, not for --capture\n"},
        {{"--windowed", "--capture", "d"},
         "palovire: --windowed is for playing, not for --capture\n"},
        {{"--capture", "d", "--mute"}, "palovire: --mute is for playing, not for --capture\n"},
        {{"--capture", "d", "--mute", "--fps", "30", "--loop", "--stats"},
         "palovire: --mute and --loop are for playing, not for --capture\n"},
        {{"--win", "--capture=d", "--fi", "--loo"},
         "palovire: --windowed, --fit and --loop are for playing, not for --capture\n"},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.args);
        SCOPED_TRACE(commandLine(c.args));
        EXPECT_EQ(parsed.result, ParseResult::ExitUsage);
        // Everything before the usage text must be exactly this one line.
        EXPECT_EQ(parsed.err.substr(0, parsed.err.find("Usage:")), c.message);
        EXPECT_TRUE(parsed.out.empty());
    }
}

// Options of both kinds of run go with either.
TEST(Options, OptionsOfBothKindsGoWithEither) {
    // One pass runs without --capture and one with it, so the same shared options are checked in
    // both kinds of run.
    for (const char* capture : {"", "d"}) {
        std::vector<std::string> args = {"--from", "2", "--stats", "--gentle"};
        if (*capture) {
            args.push_back("--capture");
            args.push_back(capture);
        }
        Parsed parsed = parse(args);
        SCOPED_TRACE(capture);
        EXPECT_EQ(parsed.result, ParseResult::Run) << parsed.err;
        EXPECT_TRUE(parsed.options.stats);
        EXPECT_TRUE(parsed.options.gentle);
        EXPECT_EQ(parsed.options.from, 2.0);
        // A gentle part is never joined with parts made without it: its
        // record names --gentle.
        EXPECT_EQ(parsed.options.otherSettings, "--gentle");
    }
    // --gentle is off unless given, also when capturing.
    EXPECT_FALSE(parse({"--capture", "d"}).options.gentle);
}

// The help must list each option with its argument placeholder, and the keys used while playing.
TEST(Options, HelpNamesEveryOptionAndKey) {
    Parsed parsed = parse({"--help"});
    for (const char* option :
         {"--windowed", "--fit", "--loop", "--mute", "--stats", "--capture DIR", "--fps N",
          "--from SECONDS", "--to SECONDS", "--frames", "--size WxH", "--lossless", "--gl-check",
          "--gentle", "--version", "Space", "Left, Right", "Home", "Escape"})
        EXPECT_NE(parsed.out.find(option), std::string::npos) << option;
}

// --from also takes the joined form --from=53. Without --capture, captureDir stays null.
TEST(Options, LiveOptionsThatRun) {
    struct Case {
        std::vector<std::string> args;
        bool fullscreen, fit, loop, mute;
        double from;
    } cases[] = {
        {{"--from", "12"}, true, false, false, false, 12},
        {{"--from=53", "--loop"}, true, false, true, false, 53},
        {{"--fit", "--mute"}, true, true, false, true, 0},
        {{"--windowed", "--from", "0", "--loop", "--mute"}, false, false, true, true, 0},
        {{"--from", "54.49"}, true, false, false, false, 54.49},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.args);
        SCOPED_TRACE(c.args[0]);
        ASSERT_EQ(parsed.result, ParseResult::Run) << parsed.err;
        // A null captureDir is what marks a live run here.
        EXPECT_EQ(parsed.options.captureDir, nullptr);
        EXPECT_EQ(parsed.options.fullscreen, c.fullscreen);
        EXPECT_EQ(parsed.options.fit, c.fit);
        EXPECT_EQ(parsed.options.loop, c.loop);
        EXPECT_EQ(parsed.options.mute, c.mute);
        EXPECT_DOUBLE_EQ(parsed.options.from, c.from);
    }
}

// --frames is accepted only together with --capture and is off by default.
TEST(Options, CaptureWithFrames) {
    Parsed parsed = parse({"--capture", "out", "--frames"});
    ASSERT_EQ(parsed.result, ParseResult::Run) << parsed.err;
    EXPECT_TRUE(parsed.options.frames);
    EXPECT_FALSE(parse({"--capture", "out"}).options.frames);
}

// --version wins over the other options given: only the name and version are printed, and the run
// ends successfully.
TEST(Options, VersionGoesToStandardOutput) {
    Parsed parsed = parse({"--version", "--windowed"});
    EXPECT_EQ(parsed.result, ParseResult::ExitOk);
    EXPECT_EQ(parsed.out, std::string("palovire ") + programVersion() + "\n");
    EXPECT_TRUE(parsed.err.empty());
}

// --gl-check belongs to both modes.
TEST(Options, GlCheckPlayingAndCapturing) {
    // Accepted alone, with a playing option, and in a capture with other capture options.
    const std::vector<std::string> commandLines[] = {
        {"--gl-check"},
        {"--fit", "--gl-check"},
        {"--capture", "d", "--gl-check", "--fps", "1"},
    };
    for (const auto& args : commandLines) {
        Parsed parsed = parse(args);
        SCOPED_TRACE(args[0]);
        ASSERT_EQ(parsed.result, ParseResult::Run) << parsed.err;
        EXPECT_TRUE(parsed.options.glCheck);
    }
    EXPECT_FALSE(parse({"--windowed"}).options.glCheck);
}

// --size: the frames' width and height, capture only; the default is the
// demo's own 800 x 600.
TEST(Options, CaptureSizes) {
    // The default matches the demo's 800 × 600. The limits of 16 and 65536 are both accepted, and
    // leading zeros are read as plain decimal.
    struct Case {
        std::vector<std::string> args;
        int width, height;
    } cases[] = {
        {{"--capture", "d"}, 800, 600},
        {{"--capture", "d", "--size", "1920x1080"}, 1920, 1080},
        {{"--capture", "d", "--size=3840x2160"}, 3840, 2160},
        {{"--capture", "d", "--size", "16x16"}, 16, 16},
        {{"--capture", "d", "--size", "65536x16"}, 65536, 16},
        {{"--capture", "d", "--size", "0800x0600"}, 800, 600},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.args);
        SCOPED_TRACE(c.args.back());
        ASSERT_EQ(parsed.result, ParseResult::Run) << parsed.err;
        EXPECT_EQ(parsed.options.frameWidth, c.width);
        EXPECT_EQ(parsed.options.frameHeight, c.height);
    }
}

TEST(Options, BadSizesAreUsageErrors) {
    // Refused: odd sizes, sizes below 16 or above 65536, signs, spaces, an upper-case X,
    // exponents, extra parts and numbers too long to fit.
    const char* const sizes[] = {
        "0x0",      "x600",     "800x",      "800",           "",
        "800x600x", "-800x600", "800x-600",  "+800x600",      " 800x600",
        "800 x600", "800X600",  "800x600 ",  "14x600",        "800x14",
        "801x600",  "800x601",  "65538x600", "100000x100000", "99999999999999999999x600",
        "800x0x12", "1e3x600",  "0x1e3",
    };
    for (const char* size : sizes) {
        Parsed parsed = parse({"--capture", "d", "--size", size});
        SCOPED_TRACE(size);
        EXPECT_EQ(parsed.result, ParseResult::ExitUsage);
        // The message quotes the rejected text as given, so the trace shows which part was
        // refused.
        EXPECT_NE(parsed.err.find("--size needs WIDTHxHEIGHT, even whole numbers from 16 to 65536, "
                                  "not '" +
                                  std::string(size) + "'"),
                  std::string::npos)
            << parsed.err;
    }
    // A --size with no value after it gets the same message, without a quoted value.
    Parsed missing = parse({"--capture", "d", "--size"});
    EXPECT_EQ(missing.result, ParseResult::ExitUsage);
    EXPECT_NE(missing.err.find("--size needs WIDTHxHEIGHT"), std::string::npos) << missing.err;
}

TEST(Options, SizeAndLosslessAreForCapturing) {
    Parsed lossless = parse({"--capture", "d", "--lossless"});
    ASSERT_EQ(lossless.result, ParseResult::Run) << lossless.err;
    EXPECT_TRUE(lossless.options.lossless);
    EXPECT_FALSE(parse({"--capture", "d"}).options.lossless);
    // Both capture-only options given in a playing run are named in one line, in the order given.
    Parsed playing = parse({"--size", "1920x1080", "--lossless"});
    EXPECT_EQ(playing.result, ParseResult::ExitUsage);
    EXPECT_EQ(playing.err.substr(0, playing.err.find("Usage:")),
              "palovire: --size and --lossless go with --capture\n");
}
