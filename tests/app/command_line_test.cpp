/*
 * Checks how number options on the command line are read, calling the parser directly without
 * starting the game. A helper turns a list of arguments into the exit code, options and error
 * text, and the two tests cover refused and accepted spellings.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// An empty `exitCode` means parsing found no reason to stop; only then are the options worth
// reading.
struct Parsed {
    std::optional<int> exitCode;
    zx::Options options;
    std::string error;
};

Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "zorvex");
    std::vector<const char*> argv;
    // These pointers refer into the strings of `args`, which must not change until parsing is
    // done.
    for (const auto& a : args)
        argv.push_back(a.c_str());
    Parsed p;
    std::ostringstream out, err;
    p.exitCode = zx::ParseCommandLine(int(argv.size()), argv.data(), p.options, out, err);
    p.error = err.str();
    return p;
}

// NaN slipped through every range check (a run that never quits, a frozen race) and hexadecimal
// was read silently: every number on the command line is a plain decimal.
TEST(CommandLineNumbers, NonDecimalAndNonFiniteNumbersAreRefused) {
    // Here 1e999 is a well-formed decimal too large for a double, and " 2" fails for its leading
    // space alone.
    const std::vector<std::vector<std::string>> refused = {
        {"--seconds", "nan"},       {"--seconds", "inf"},  {"--fixed-dt", "nan"},  {"--fixed-dt", "-nan"},
        {"--screenshot-at", "nan"}, {"--seconds", "0x10"}, {"--seconds", "1e999"}, {"--frames", "0x10"},
        {"--width", "0x400"},       {"--seed", "0x7"},     {"--mode", "0b1"},      {"--seconds", " 2"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        Parsed p = Parse(args);
        // Stops here if nothing was refused, since the next line dereferences the value.
        ASSERT_TRUE(p.exitCode.has_value());
        EXPECT_NE(*p.exitCode, 0);
        EXPECT_NE(p.error.find(args[0]), std::string::npos) << "the message names the option: " << p.error;
    }
}

TEST(CommandLineNumbers, PlainDecimalsAreRead) {
    // An exponent, a leading plus and a negative screenshot time all count as plain decimals.
    Parsed p = Parse({"--seconds", "2.5", "--fixed-dt", "1e-2", "--frames", "+30", "--seed", "7", "--mode",
                      "3", "--screenshot-at", "-1"});
    ASSERT_FALSE(p.exitCode.has_value()) << p.error;
    EXPECT_DOUBLE_EQ(*p.options.seconds, 2.5);
    EXPECT_DOUBLE_EQ(*p.options.fixedDt, 0.01);
    EXPECT_EQ(*p.options.frames, 30);
    EXPECT_EQ(*p.options.seed, 7u);
    EXPECT_EQ(*p.options.mode, 3);
}

} // namespace
