#pragma once
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

/// The one place that decides how the game writes and reads numbers on screen: a point as the
/// decimal separator and no digit grouping, whatever the machine's locale. Every HUD, results,
/// garage and price text goes through here.
class XNumberFormat {
public:
    /// `value` in fixed-point notation with exactly `decimals` digits after the point (0..15;
    /// clamped), rounded half away from zero on the shortest decimal form of the value, so
    /// 2.345 -> "2.35", 1234.56 with 0 decimals -> "1235". A value that rounds to zero has no
    /// minus sign. NaN reads "NaN", infinities "Infinity" and "-Infinity".
    static std::string Fixed(double value, int decimals);
    /// The same for a single float, rounded on the float's own shortest form (3.456f -> "3.46").
    static std::string Fixed(float value, int decimals);
    template <std::integral T> static std::string Fixed(T value, int decimals) {
        return Fixed(static_cast<double>(value), decimals);
    }

    /// Appends `Fixed(value, decimals)` to `out` without a temporary string.
    static void AppendFixed(std::string& out, double value, int decimals);
    static void AppendFixed(std::string& out, float value, int decimals);

    /// A whole number in plain decimal: an optional minus sign, digits, no grouping ("25000").
    static std::string Integer(long long value);
    static void AppendInteger(std::string& out, long long value);

    /// Reads a number as the game writes it, and as a player-facing label may hold it: white space
    /// around it, one sign before or after the digits, a decimal point, and commas grouping the
    /// whole part ("1,234.5", " 12- "). Nothing when the text holds no such number.
    static std::optional<double> Parse(std::string_view text);
};
