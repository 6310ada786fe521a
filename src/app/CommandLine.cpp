/*
 * Turns argv into an Options record or an exit code. ParseCommandLine binds each option to a field
 * of the caller's Options, so a field whose option is absent keeps its default. Number options
 * pass a check on their spelling before any range check, and both run before the text is
 * converted. Help, version and errors all leave through the same exception, so the caller has a
 * single result to test.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace zx {

namespace {

// Plain decimal text only. CLI11 on its own reads 0x10 as 16 and lets nan and inf through range
// checks (every comparison with NaN is false), which gave a run that never quits or a frozen race.
bool IsDecimal(const std::string& s, bool allowFraction) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (allowFraction && i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    // Digits on both sides of the point count together, so .5 and 5. get past this, while a lone
    // point or sign, nan and inf stop here.
    if (digits == 0) return false;
    if (allowFraction && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++exp;
        if (exp == 0) return false;
    }
    // Leftover text means refusal: 0x10 stops at the x, with i at 1 of 4 characters.
    return i == s.size();
}

const CLI::Validator kWholeNumber(
    [](std::string& s) {
        return IsDecimal(s, false) ? std::string() : "'" + s + "' is not a whole decimal number";
    },
    "INT");
const CLI::Validator kNumber(
    [](std::string& s) {
        if (!IsDecimal(s, true)) return "'" + s + "' is not a decimal number";
        // A well-spelled number can still overflow: 1e999 passes IsDecimal, but strtod turns it
        // into infinity.
        double v = std::strtod(s.c_str(), nullptr);
        return std::isfinite(v) ? std::string() : "'" + s + "' is too large";
    },
    "NUMBER");

} // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& o, std::ostream& out,
                                    std::ostream& err) {
    CLI::App cli{
        "Zorvex: an endless highway racer. Steer through traffic, chain near misses, boost with nitrous.",
        "zorvex"};
    cli.set_version_flag("--version", std::string("zorvex ") + ZORVEX_VERSION);
    cli.add_flag("--headless", o.headless, "No window and no sound device (null backends)");
    cli.add_option("--scene", o.scene, "Start in this scene: a build index or a scene name");
    // Optional, so 0 differs from not given. RunZorvex counts a frame before it compares, so 0
    // still runs one frame.
    cli.add_option("--frames", o.frames, "Quit after this many frames")
        ->check(kWholeNumber)
        ->check(CLI::NonNegativeNumber);
    cli.add_option(
           "--seconds", o.seconds,
           "Quit after this many seconds: of game time when frames advance by a fixed step (headless, "
           "--automation or --fixed-dt), of real time otherwise")
        ->check(kNumber)
        ->check(CLI::NonNegativeNumber);
    // The lower bound also keeps out 0, which RunZorvex uses for frames timed by the real clock.
    cli.add_option("--fixed-dt", o.fixedDt,
                   "Advance every frame by exactly this many seconds (headless default 1/60)")
        ->check(kNumber)
        ->check(CLI::Range(0.0001, 0.2));
    cli.add_option("--seed", o.seed, "Seed of the random source (reproducible runs)")->check(kWholeNumber);
    cli.add_option("--prefs", o.prefs, "Progress file to use instead of the default one");
    cli.add_flag("--automation", o.automation,
                 "Read commands from standard input, answer JSON lines (docs/automation.md)");
    cli.add_option("--width", o.width, "Window width in pixels")
        ->check(kWholeNumber)
        ->check(CLI::Range(160, 8192));
    cli.add_option("--height", o.height, "Window height in pixels")
        ->check(kWholeNumber)
        ->check(CLI::Range(120, 8192));
    cli.add_flag("--fullscreen", o.fullscreen, "Full screen at the desktop's resolution");
    cli.add_option("--quality", o.quality, "Graphics quality level 0-3")
        ->check(kWholeNumber)
        ->check(CLI::Range(0, 3));
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame to this path, then quit");
    // There is no range check, so a negative value is accepted; RunZorvex then uses one second, as
    // if the option were absent.
    cli.add_option("--screenshot-at", o.screenshotAt, "Seconds after start for --screenshot (default: 1)")
        ->check(kNumber);
    cli.add_flag(
        "--bot", o.bot,
        "An autopilot plays the race; prints a JSON summary of each run. Without --seconds or --frames "
        "the program ends after the first run");
    cli.add_option("--mode", o.mode, "Race mode for this run: 0 one-way, 1 two-way, 2 time attack, 3 bomb")
        ->check(kWholeNumber)
        ->check(CLI::Range(0, 3));
    // No upper bound is checked here, because the parser does not know the length of the car list.
    cli.add_option("--car", o.car, "Index of the car in the car list for this run")
        ->check(kWholeNumber)
        ->check(CLI::NonNegativeNumber);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help and --version too. For those, exit prints to out and returns 0;
        // for a bad argument it writes the message to err and returns a nonzero code.
        return cli.exit(e, out, err);
    }
    return std::nullopt;
}

} // namespace zx
