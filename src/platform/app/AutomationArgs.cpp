/*
 * Turns a command's argument text into words and numbers, with every malformed input leaving
 * through Fail as an Automation::Error. Words returns views into the caller's text, so that text
 * must outlive them.
 */
#include "platform/app/AutomationArgs.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/Chars.h"

namespace pf::automation {

std::vector<std::string_view> Words(std::string_view args) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < args.size()) {
        while (i < args.size() && (args[i] == ' ' || args[i] == '\t'))
            ++i;
        if (i < args.size() && args[i] == '"') {
            // The closing quote ends the word even with no space after it: "a b"c gives a b and c,
            // while "" gives an empty word.
            const size_t close = args.find('"', i + 1);
            if (close == std::string_view::npos) Fail("unclosed quote in '" + std::string(args) + "'");
            out.push_back(args.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        size_t j = i;
        while (j < args.size() && args[j] != ' ' && args[j] != '\t')
            ++j;
        if (j > i) out.push_back(args.substr(i, j - i));
        i = j;
    }
    return out;
}

void Fail(std::string message) {
    throw Automation::Error{std::move(message)};
}

long long ParseInt(std::string_view s, std::string_view what) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses "12x", where from_chars reads 12 and stops at the x.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size())
        Fail(std::string(what) + " must be a whole number, got '" + std::string(s) + "'");
    return v;
}

// Plain decimals only (a leading + allowed): strtod would also take hexadecimal, "inf" and
// leading spaces without a word.
double ParseNumber(std::string_view s, std::string_view what) {
    // "+5" loses its plus, but "+-5" is passed on whole, or it would read as -5.
    std::string_view digits = s.size() > 1 && s.front() == '+' && s[1] != '-' ? s.substr(1) : s;
    const std::optional<double> v = ParseDecimal(digits);
    if (!v || !std::isfinite(*v))
        Fail(std::string(what) + " must be a decimal number, got '" + std::string(s) + "'");
    return *v;
}

} // namespace pf::automation
