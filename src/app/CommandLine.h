#pragma once
#include <iosfwd>
#include <optional>
#include <string>

namespace zx {

/// What the command line asked for.
struct Options {
    bool headless = false;
    std::string scene;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<double> fixedDt;
    std::optional<unsigned> seed;
    std::string prefs;
    bool automation = false;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    int quality = 1;
    std::string screenshot;
    double screenshotAt = -1.0;
    bool bot = false;
    std::optional<int> mode;
    std::optional<int> car;
};

/// Parses argv into `o`. Returns the exit code when the program should end here (--help,
/// --version, or a bad argument, whose message goes to `err`); nothing when it should run.
/// Numbers are plain decimals: hexadecimal, infinities and NaN are refused with a message.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& o, std::ostream& out,
                                    std::ostream& err);

} // namespace zx
