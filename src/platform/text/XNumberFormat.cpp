#include "platform/text/XNumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/Chars.h"

namespace {

constexpr int kMaxDecimals = 15;

// Rounds the decimal digits of `repr` (a plain fixed-point form: optional '-', digits, optional
// '.' and digits) to `decimals` places, half away from zero, and appends the result. Working on
// the shortest form rounds the number the player would expect (2.345 -> 2.35), which rounding the
// binary value (2.34499...) would not.
void AppendRounded(std::string& out, std::string_view repr, int decimals) {
    bool negative = !repr.empty() && repr.front() == '-';
    if (negative) repr.remove_prefix(1);
    size_t point = repr.find('.');
    std::string_view whole = repr.substr(0, point);
    std::string_view frac = point == std::string_view::npos ? std::string_view{} : repr.substr(point + 1);

    // digits = whole part followed by exactly `decimals` fraction digits.
    char digits[400];
    size_t n = 0;
    digits[n++] = '0'; // room for a carry out of the top digit
    for (char c : whole)
        digits[n++] = c;
    for (int i = 0; i < decimals; ++i)
        digits[n++] = i < static_cast<int>(frac.size()) ? frac[i] : '0';
    if (static_cast<int>(frac.size()) > decimals && frac[decimals] >= '5') {
        size_t i = n;
        while (i-- > 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
    }
    size_t wholeEnd = n - static_cast<size_t>(decimals);
    size_t first = 0;
    while (first + 1 < wholeEnd && digits[first] == '0')
        ++first;
    bool allZero = std::all_of(digits + first, digits + n, [](char c) { return c == '0'; });
    if (negative && !allZero) out.push_back('-');
    out.append(digits + first, digits + wholeEnd);
    if (decimals > 0) {
        out.push_back('.');
        out.append(digits + wholeEnd, digits + n);
    }
}

template <class F> void AppendFixedImpl(std::string& out, F value, int decimals) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // The shortest fixed form of the largest double has 309 digits; the smallest subnormal's ~330.
    char buf[360];
    size_t n = pf::ShortestFixed(buf, sizeof buf, value);
    if (n == 0) {
        out += "0";
        return;
    }
    AppendRounded(out, std::string_view(buf, n), decimals);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string XNumberFormat::Fixed(double value, int decimals) {
    std::string s;
    AppendFixed(s, value, decimals);
    return s;
}

std::string XNumberFormat::Fixed(float value, int decimals) {
    std::string s;
    AppendFixed(s, value, decimals);
    return s;
}

void XNumberFormat::AppendFixed(std::string& out, double value, int decimals) {
    AppendFixedImpl(out, value, decimals);
}

void XNumberFormat::AppendFixed(std::string& out, float value, int decimals) {
    AppendFixedImpl(out, value, decimals);
}

std::string XNumberFormat::Integer(long long value) {
    std::string s;
    AppendInteger(s, value);
    return s;
}

void XNumberFormat::AppendInteger(std::string& out, long long value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

std::optional<double> XNumberFormat::Parse(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    } else if (!text.empty() && (text.back() == '-' || text.back() == '+')) {
        negative = text.back() == '-';
        text.remove_suffix(1);
    }
    // Copy the digits without the group separators, checking the shape as we go.
    char buf[128];
    size_t n = 0;
    bool seenDigit = false;
    bool seenPoint = false;
    for (char c : text) {
        if (n + 1 >= sizeof buf) return std::nullopt;
        if (IsDigit(c)) {
            buf[n++] = c;
            seenDigit = true;
        } else if (c == ',' && !seenPoint && seenDigit) {
            continue;
        } else if (c == '.' && !seenPoint) {
            buf[n++] = c;
            seenPoint = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit) return std::nullopt;
    std::optional<double> value = pf::ParseFixed(std::string_view(buf, n));
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
}
