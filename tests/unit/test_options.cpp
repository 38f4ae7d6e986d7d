#include "app/Options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Parsed {
    ParseResult result;
    Options options;
    std::string out;
    std::string err;
};

std::string drain(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file))
        text += buffer;
    std::fclose(file);
    return text;
}

Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "palovire");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    Parsed parsed;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    parsed.result =
        parseOptions(static_cast<int>(argv.size()), argv.data(), parsed.options, out, err);
    parsed.out = drain(out);
    parsed.err = drain(err);
    return parsed;
}

} // namespace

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

TEST(Options, HelpGoesToStandardOutput) {
    Parsed parsed = parse({"--help"});
    EXPECT_EQ(parsed.result, ParseResult::ExitOk);
    EXPECT_NE(parsed.out.find("--windowed"), std::string::npos);
    EXPECT_TRUE(parsed.err.empty());
}

TEST(Options, UnknownOptionIsAUsageErrorOnStandardError) {
    Parsed parsed = parse({"--fast"});
    EXPECT_EQ(parsed.result, ParseResult::ExitUsage);
    EXPECT_NE(parsed.err.find("unknown option '--fast'"), std::string::npos);
    EXPECT_NE(parsed.err.find("Usage:"), std::string::npos);
    EXPECT_TRUE(parsed.out.empty());
}
