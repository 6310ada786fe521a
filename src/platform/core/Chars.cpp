#include "platform/core/Chars.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define PF_HAVE_FLOAT_CHARCONV 1
#else
#define PF_HAVE_FLOAT_CHARCONV 0
#endif

namespace pf {

namespace {

template <class F> F ReadBack(const char* text) {
    if constexpr (sizeof(F) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// Adds `delta` (+1 or -1) to the last of `n` decimal digits; a carry out of the top digit makes it
// "1000..." and bumps the exponent, a borrow below "1000..." makes it "999..." one place lower.
void StepLastDigit(char* digits, int n, int& exponent, int delta) {
    int i = n - 1;
    if (delta > 0) {
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    } else {
        while (i >= 0 && digits[i] == '0')
            digits[i--] = '9';
        --digits[i];
        if (digits[0] == '0') {
            // Was 10...0: the one below is 99...9, a place lower.
            std::memset(digits, '9', size_t(n));
            --exponent;
        }
    }
}

// Shortest significand digits of a positive finite `value`, and its exponent, so that
// value reads as d0.d1d2... x 10^exponent. Correctly rounded printing at each length is tried
// first; where the gap to the next binary value is wider above than below (powers of two), the
// neighbouring decimal on the other side can round-trip when the nearest does not.
template <class F> int ShortestDigits(F value, char* digits, int& exponent) {
    constexpr int kMaxDigits = sizeof(F) == sizeof(float) ? 9 : 17;
    char text[48];
    for (int n = 1; n <= kMaxDigits; ++n) {
        std::snprintf(text, sizeof text, "%.*e", n - 1, double(value));
        // text: d[.ddd]e[+-]xx
        int k = 0;
        for (const char* p = text; *p && *p != 'e'; ++p)
            if (*p != '.') digits[k++] = *p;
        exponent = std::atoi(std::strchr(text, 'e') + 1);
        F back = ReadBack<F>(text);
        if (back == value) return k;
        int stepExponent = exponent;
        StepLastDigit(digits, k, stepExponent, back < value ? +1 : -1);
        char other[48];
        int m = 0;
        other[m++] = digits[0];
        if (k > 1) other[m++] = '.';
        for (int i = 1; i < k; ++i)
            other[m++] = digits[i];
        std::snprintf(other + m, sizeof other - size_t(m), "e%d", stepExponent);
        if (ReadBack<F>(other) == value) {
            exponent = stepExponent;
            return k;
        }
    }
    // Unreachable for IEEE types (17 or 9 digits always round-trip); keep the longest form.
    std::snprintf(text, sizeof text, "%.*e", kMaxDigits - 1, double(value));
    int k = 0;
    for (const char* p = text; *p && *p != 'e'; ++p)
        if (*p != '.') digits[k++] = *p;
    exponent = std::atoi(std::strchr(text, 'e') + 1);
    return k;
}

template <class F> size_t FallbackImpl(char* out, size_t size, F value) {
    if (!std::isfinite(value)) return 0;
    char digits[24];
    int n = 1, exponent = 0;
    bool negative = std::signbit(value);
    if (value == 0)
        digits[0] = '0';
    else
        n = ShortestDigits(negative ? -value : value, digits, exponent);
    while (n > 1 && digits[n - 1] == '0')
        --n;
    if (exponent >= n && value != 0) {
        // The shortest digits would need zeros to fill the whole part: the value is an integer
        // there, and is written exactly, as the library does (1e23 is 99999999999999991611392).
        char exact[400];
        int len = std::snprintf(exact, sizeof exact, "%.0f", double(value));
        if (len <= 0 || size_t(len) > size) return 0;
        std::memcpy(out, exact, size_t(len));
        return size_t(len);
    }
    // The whole part has exponent + 1 digits (padded with zeros), the rest follow the point.
    size_t need =
        size_t(negative) + (exponent >= 0 ? size_t(std::max(exponent + 1, n)) + (n > exponent + 1 ? 1 : 0)
                                          : size_t(2 - exponent - 1 + n));
    if (need > size) return 0;
    size_t w = 0;
    if (negative) out[w++] = '-';
    if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i)
            out[w++] = i < n ? digits[i] : '0';
        if (n > exponent + 1) {
            out[w++] = '.';
            for (int i = exponent + 1; i < n; ++i)
                out[w++] = digits[i];
        }
    } else {
        out[w++] = '0';
        out[w++] = '.';
        for (int i = 0; i < -exponent - 1; ++i)
            out[w++] = '0';
        for (int i = 0; i < n; ++i)
            out[w++] = digits[i];
    }
    return w;
}

#if PF_HAVE_FLOAT_CHARCONV
template <class F> size_t StdImpl(char* out, size_t size, F value) {
    if (!std::isfinite(value)) return 0;
    auto res = std::to_chars(out, out + size, value, std::chars_format::fixed);
    return res.ec == std::errc{} ? size_t(res.ptr - out) : 0;
}
#endif

bool IsFixedText(std::string_view text) {
    bool digit = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// [-] digits [. digits] | [-] . digits, then [(e|E) [+|-] digits].
bool IsDecimalText(std::string_view text) {
    size_t i = 0, n = text.size();
    if (i < n && text[i] == '-') ++i;
    size_t whole = 0, fraction = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9')
        ++i, ++whole;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i, ++fraction;
    }
    if (whole + fraction == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == n;
}

// strtod over a checked text: the C library reads decimals exactly, in the "C" locale the game runs in.
std::optional<double> Strtod(std::string_view text) {
    if (text.size() > 1024) return std::nullopt;
    char buf[1026];
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(buf, &end);
    if (end != buf + text.size() || (errno == ERANGE && std::isinf(v))) return std::nullopt;
    return v;
}

} // namespace

namespace detail {
size_t ShortestFixedFallback(char* out, size_t size, double value) {
    return FallbackImpl(out, size, value);
}
size_t ShortestFixedFallback(char* out, size_t size, float value) {
    return FallbackImpl(out, size, value);
}

std::optional<double> ParseFixedFallback(std::string_view text) {
    if (!IsFixedText(text)) return std::nullopt;
    return Strtod(text);
}
std::optional<double> ParseDecimalFallback(std::string_view text) {
    if (!IsDecimalText(text)) return std::nullopt;
    return Strtod(text);
}
} // namespace detail

#if PF_HAVE_FLOAT_CHARCONV
size_t ShortestFixed(char* out, size_t size, double value) {
    return StdImpl(out, size, value);
}
size_t ShortestFixed(char* out, size_t size, float value) {
    return StdImpl(out, size, value);
}
std::optional<double> ParseFixed(std::string_view text) {
    if (!IsFixedText(text)) return std::nullopt;
    double v = 0.0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}
std::optional<double> ParseDecimal(std::string_view text) {
    if (!IsDecimalText(text)) return std::nullopt;
    double v = 0.0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}
#else
size_t ShortestFixed(char* out, size_t size, double value) {
    return detail::ShortestFixedFallback(out, size, value);
}
size_t ShortestFixed(char* out, size_t size, float value) {
    return detail::ShortestFixedFallback(out, size, value);
}
std::optional<double> ParseFixed(std::string_view text) {
    return detail::ParseFixedFallback(text);
}
std::optional<double> ParseDecimal(std::string_view text) {
    return detail::ParseDecimalFallback(text);
}
#endif

} // namespace pf
