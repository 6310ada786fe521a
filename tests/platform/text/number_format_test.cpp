/*
 * Pins down how numbers become on-screen text and how such text is read back. The tests feed
 * inputs, many of them from tables, and compare exact strings, so a change in rounding, sign or
 * padding shows up as a mismatch. The last test joins both directions by formatting, parsing and
 * formatting again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/text/XNumberFormat.h"

namespace {

struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

// Rounding works on the shortest decimal form of the value, not on its binary one: 1.005 is stored
// slightly below 1.005, yet must give 1.01. Ties go away from zero on both sides, and the minus
// sign goes when only zeros are left.
TEST(XNumberFormat, FixedRoundsTheShortestFormHalfAwayFromZero) {
    const FixedCase cases[] = {
        {1234.56, 0, "1235"}, // HUD score
        {3.456, 2, "3.46"},   // HUD distance
        {12.34, 1, "12.3"},   // time left
        {2.345, 2, "2.35"},   // binary 2.34499..., shown as the player reads it
        {1.005, 2, "1.01"},    {0.5, 0, "1"},
        {2.5, 0, "3"},                              // no banker's rounding
        {-2.5, 0, "-3"},       {9.995, 2, "10.00"}, // carry through the point
        {999.96, 1, "1000.0"}, {-0.001, 2, "0.00"}, // no "-0.00" on screen
        {-0.0, 1, "0.0"},      {-1.25, 1, "-1.3"},
        {7.0, 3, "7.000"}, // padding
        {1.0, 3, "1.000"}, // colour channel text
        {0.1234, 3, "0.123"},  {1e20, 0, "100000000000000000000"},
        {1e-9, 2, "0.00"},     {5.0, -1, "5"}, // decimals clamped
    };
    for (const auto& c : cases)
        EXPECT_EQ(XNumberFormat::Fixed(c.value, c.decimals), c.expected) << c.value << " F" << c.decimals;
}

TEST(XNumberFormat, FloatsRoundOnTheirOwnDigitsAndIntegersConvert) {
    EXPECT_EQ(XNumberFormat::Fixed(3.456f, 2), "3.46");
    EXPECT_EQ(XNumberFormat::Fixed(2.345f, 2), "2.35");
    EXPECT_EQ(XNumberFormat::Fixed(0.1f, 3), "0.100");
    // Integer arguments still get the decimals asked for, so 42 is padded to 42.0.
    EXPECT_EQ(XNumberFormat::Fixed(42, 1), "42.0");
    EXPECT_EQ(XNumberFormat::Fixed(static_cast<long long>(-7), 0), "-7");
}

// The decimals asked for add nothing to these words, while negative infinity keeps its sign.
TEST(XNumberFormat, NonFiniteValuesReadAsWords) {
    EXPECT_EQ(XNumberFormat::Fixed(std::numeric_limits<double>::quiet_NaN(), 2), "NaN");
    EXPECT_EQ(XNumberFormat::Fixed(std::numeric_limits<float>::infinity(), 1), "Infinity");
    EXPECT_EQ(XNumberFormat::Fixed(-std::numeric_limits<double>::infinity(), 0), "-Infinity");
}

TEST(XNumberFormat, IntegersHaveNoGroupingAndAppendKeepsThePrefix) {
    EXPECT_EQ(XNumberFormat::Integer(25000), "25000");
    EXPECT_EQ(XNumberFormat::Integer(-1234567), "-1234567");
    // The smallest long long has no positive counterpart, so negating it before writing its digits
    // would overflow.
    EXPECT_EQ(XNumberFormat::Integer(std::numeric_limits<long long>::min()), "-9223372036854775808");
    std::string s = "RECORD ";
    XNumberFormat::AppendInteger(s, 1234);
    // 0.25 at one decimal is a tie and becomes 0.3, written straight after 1234 without a
    // separator.
    XNumberFormat::AppendFixed(s, 0.25, 1);
    EXPECT_EQ(s, "RECORD 12340.3");
}

// Text that is not wholly a number gives nullopt instead of the value of its leading part: "12 34"
// is not 12. One minus may stand before or after the digits, but not on both sides.
TEST(XNumberFormat, ParseTakesWhatTheGameAndItsLabelsWrite) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1235", 1235.0},
        {"3.46", 3.46},
        {"  1,234.5\t", 1234.5},
        {"12,345,678", 12345678.0},
        {"-12", -12.0},
        {"12-", -12.0},
        {"+7", 7.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e5", std::nullopt},
        {"-5-", std::nullopt},
        {",5", std::nullopt},
        {"12 34", std::nullopt},
        {"3,5", 35.0}, // a comma groups, it never separates decimals
    };
    for (const auto& [text, expected] : cases) {
        auto got = XNumberFormat::Parse(text);
        // Stops before an empty result could be dereferenced below.
        ASSERT_EQ(got.has_value(), expected.has_value()) << '"' << text << '"';
        if (expected) {
            EXPECT_DOUBLE_EQ(*got, *expected) << '"' << text << '"';
        }
    }
}

// The texts are compared, not the numbers, because formatting drops digits: 1234.56 at no decimals
// becomes 1235, which must print as 1235 again.
TEST(XNumberFormat, ParseReadsBackEveryFixedOutput) {
    for (double v : {0.0, 1234.56, -3.456, 99999.999, 0.05})
        for (int d : {0, 1, 2, 3}) {
            std::string s = XNumberFormat::Fixed(v, d);
            auto back = XNumberFormat::Parse(s);
            ASSERT_TRUE(back) << s;
            EXPECT_EQ(XNumberFormat::Fixed(*back, d), s);
        }
}

} // namespace
