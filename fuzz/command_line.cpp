// The command-line parser on arbitrary arguments (NUL-separated in the input): it never crashes,
// and options it accepts hold usable numbers.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"

// Bytes "--frames", NUL, "5" become the arguments zorvex, --frames and 5.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"zorvex"};
    std::string current;
    // The cap of 32 includes the program name; bytes after it are ignored.
    for (size_t i = 0; i < size && args.size() < 32; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    // Keeps a last argument that has no closing NUL.
    if (!current.empty()) args.push_back(current);
    // These pointers reach into the strings of args, which must not change from here on.
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());

    // A stream without a buffer discards what the parser prints.
    std::ostream none(nullptr);
    zx::Options o;
    // Only options from a parse that lets the program go on are checked.
    if (zx::ParseCommandLine(int(argv.size()), argv.data(), o, none, none)) return 0;
    zxfuzz::Require(!o.seconds || (std::isfinite(*o.seconds) && *o.seconds >= 0),
                    "--seconds is a usable time");
    // NaN fails both comparisons, so it needs no separate test.
    zxfuzz::Require(!o.fixedDt || (*o.fixedDt >= 0.0001 && *o.fixedDt <= 0.2), "--fixed-dt is in its range");
    zxfuzz::Require(std::isfinite(o.screenshotAt), "--screenshot-at is finite");
    zxfuzz::Require(!o.frames || *o.frames >= 0, "--frames is not negative");
    zxfuzz::Require(o.quality >= 0 && o.quality <= 3, "--quality is a level");
    return 0;
}
