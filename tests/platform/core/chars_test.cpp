/*
 * Holds the hand-written number formatting and parsing fallbacks to the results of the
 * library-backed versions. Formatting is compared as text, through Reference and Fallback, first
 * on chosen values and then on random ones. Parsing is compared twice over: each text has an
 * expected verdict that both parsers must reach, and where both accept it the two doubles must be
 * equal to the last bit. Refusal is part of the contract too, shown as length 0 from the formatter
 * and an empty optional from the parsers.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/core/Chars.h"

using namespace pf;

namespace {

// The library's own shortest fixed form, which the fallback has to match character for character.
template <class F> std::string Reference(F v) {
    // Fixed notation needs room at both extremes: the largest double has 309 digits, and the
    // tiniest ones take 324 decimals, 327 characters with sign, zero and point.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

// A refusal has length 0 and turns into an empty string, which no Reference result equals, so it
// shows up as a mismatch.
template <class F> std::string Fallback(F v) {
    char buf[400];
    size_t n = detail::ShortestFixedFallback(buf, sizeof buf, v);
    return std::string(buf, n);
}

TEST(Chars, FallbackMatchesTheLibraryOnTheNumbersTheGameFormats) {
    // The values the number format's own cases use, and the awkward ones around them.
    const double values[] = {
        1234.56, 3.456, 12.34, 2.345, 1.005, 0.5, 2.5, -2.5, 9.995, 999.96, -0.001, -0.0, 0.0, -1.25, 7.0,
        1.0, 0.1234, 1e20, 1e-9, 5.0, 0.1, 0.3, 1e22, 1e23, 5e-324, 2.2250738585072014e-308,
        std::numeric_limits<double>::max(), 9007199254740993.0, 123456789012345678.0,
        // powers of two, where the gap below is half the gap above
        std::ldexp(1.0, -1022), std::ldexp(1.0, 60), std::ldexp(1.0, -60), std::ldexp(1.0, 1000)};
    for (double v : values)
        EXPECT_EQ(Fallback(v), Reference(v)) << v;
    // Floats need their own pass because shortest depends on the type: 0.1f is written 0.1, while
    // the same value widened to double needs 0.10000000149011612 to read back.
    const float floats[] = {3.456f,
                            2.345f,
                            0.1f,
                            42.0f,
                            16777217.0f,
                            1e-45f,
                            std::numeric_limits<float>::max(),
                            std::ldexp(1.0f, -126),
                            std::ldexp(1.0f, 100),
                            0.0f,
                            -0.0f,
                            -7.5f};
    for (float v : floats)
        EXPECT_EQ(Fallback(v), Reference(v)) << v;
}

// Random bits spread the exponent evenly over its whole range, so huge and tiny numbers come up as
// often as ordinary ones. ASSERT ends the test at the first mismatch instead of reporting
// thousands.
TEST(Chars, FallbackMatchesTheLibraryOverRandomBitPatterns) {
    std::mt19937_64 rng(12345);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) {
            ASSERT_EQ(Fallback(d), Reference(d)) << std::hexfloat << d;
            ++checked;
        }
        // Everyday magnitudes too, where most of the game's numbers are.
        double everyday = std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
        ASSERT_EQ(Fallback(everyday), Reference(everyday)) << std::hexfloat << everyday;
        uint32_t fbits = uint32_t(rng());
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        if (std::isfinite(f)) {
            ASSERT_EQ(Fallback(f), Reference(f)) << std::hexfloat << f;
        }
    }
    // About one pattern in 2048 is an infinity or NaN, some ten in 20000, so a lower count would
    // mean the finite check is skipping real numbers.
    EXPECT_GT(checked, 19000);
}

// The size limit counts characters only, with no terminator: 123 fits in four bytes and returns 3,
// 12345 needs five and returns 0. An infinity is refused for what it is, since three letters would
// have fitted.
TEST(Chars, FallbackRefusesWhatDoesNotFitOrIsNotFinite) {
    char buf[4];
    EXPECT_EQ(detail::ShortestFixedFallback(buf, sizeof buf, 12345.0), 0u);
    EXPECT_EQ(detail::ShortestFixedFallback(buf, sizeof buf, 123.0), 3u);
    EXPECT_EQ(detail::ShortestFixedFallback(buf, sizeof buf, std::numeric_limits<double>::infinity()), 0u);
    EXPECT_EQ(detail::ShortestFixedFallback(buf, sizeof buf, std::nan("")), 0u);
}

TEST(Chars, ParsingFallbackAgreesWithTheLibrary) {
    // Beyond the largest double, so it must be refused rather than become infinity. The case table
    // keeps a pointer into this string, which therefore has to outlive it.
    const std::string tooLarge(400, '9');
    struct Case {
        const char* text;
        bool ok;
    };
    // This form takes digits with at most one point and at least one digit. Signs, exponents,
    // spaces and trailing text are refused.
    const Case cases[] = {{"0", true},
                          {"12.5", true},
                          {".5", true},
                          {"5.", true},
                          {"2.345", true},
                          {"", false},
                          {".", false},
                          {"1.2.3", false},
                          {"1e5", false},
                          {"-1", false},
                          {" 1", false},
                          {"0x10", false},
                          {"inf", false},
                          {"123456789012345678901234567890.123456789", true},
                          {tooLarge.c_str(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<double> got = detail::ParseFixedFallback(c.text);
        std::optional<double> want = ParseFixed(c.text);
        EXPECT_EQ(got.has_value(), c.ok);
        EXPECT_EQ(want.has_value(), c.ok);
        // A wrong verdict has already been reported above; the check keeps an empty optional from
        // being dereferenced.
        if (got && want) {
            EXPECT_EQ(*got, *want);
        }
    }
}

TEST(Chars, DecimalParsingFallbackAgreesWithTheLibrary) {
    struct Case {
        const char* text;
        bool ok;
    };
    // This form adds a leading minus and an exponent. A plus is accepted only inside the exponent,
    // so 2E+3 passes and +1 does not, and an exponent mark needs digits after it. 1e39 is too
    // large for a float but fine as a double, while 1e400 overflows and is refused.
    const Case cases[] = {{"0", true},      {"-2", true},   {"12.5", true}, {".5", true},     {"5.", true},
                          {"-.5e-3", true}, {"1e39", true}, {"2E+3", true}, {"1e400", false}, {"+1", false},
                          {"", false},      {"-", false},   {".", false},   {"1e", false},    {"1e+", false},
                          {"0x10", false},  {"inf", false}, {"nan", false}, {" 1", false},    {"1 ", false},
                          {"1.2.3", false}, {"--1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<double> got = detail::ParseDecimalFallback(c.text);
        std::optional<double> want = ParseDecimal(c.text);
        EXPECT_EQ(got.has_value(), c.ok);
        EXPECT_EQ(want.has_value(), c.ok);
        if (got && want) {
            EXPECT_EQ(*got, *want);
        }
    }
}

} // namespace
