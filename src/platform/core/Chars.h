#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace pf {

/// Writes the shortest decimal that reads back as exactly `value`, in plain fixed notation (no
/// exponent; "-" for negatives, "-0" for negative zero), as `std::to_chars(..., chars_format::fixed)`
/// does. Returns the number of characters written, or 0 when `size` is too small or the value is
/// not finite. Older C++ libraries (the web toolchain's) have no floating-point `to_chars`; there
/// an exact fallback gives the same characters.
size_t ShortestFixed(char* out, size_t size, double value);
size_t ShortestFixed(char* out, size_t size, float value);

/// Reads a plain fixed-notation number (digits with at most one '.'; no sign, exponent or
/// spaces) exactly as `std::from_chars(..., chars_format::fixed)` does; nothing when the text is
/// not all such a number or lies beyond a double's range.
std::optional<double> ParseFixed(std::string_view text);

/// Reads a plain decimal number, with an optional leading "-", a fraction and an exponent ("-1.5e3";
/// no "+", spaces, hexadecimal, "inf" or "nan"), exactly as `std::from_chars(..., chars_format::general)`
/// does; nothing when the text is not all such a number or lies beyond a double's range.
std::optional<double> ParseDecimal(std::string_view text);

namespace detail {
// The fallbacks themselves, built on every target so the desktop's tests hold them to the real thing.
size_t ShortestFixedFallback(char* out, size_t size, double value);
size_t ShortestFixedFallback(char* out, size_t size, float value);
std::optional<double> ParseFixedFallback(std::string_view text);
std::optional<double> ParseDecimalFallback(std::string_view text);
} // namespace detail

} // namespace pf
