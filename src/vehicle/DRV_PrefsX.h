#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

/// The vehicle code base's encodings for values the preferences store cannot hold directly:
/// booleans as the integers 1/0, and arrays as Base64 text of a one-byte type tag followed by
/// little-endian single floats. Main thread only.
class DRV_PrefsX {
public:
    enum class ArrayType {
        Float = 0,
        Int32 = 1,
        Bool = 2,
        String = 3,
        Vector2 = 4,
        Vector3 = 5,
        Quaternion = 6,
        Color = 7
    };

    /// Stores 1 or 0; always reports success.
    static bool SetBool(std::string_view key, bool value);
    /// True only when the stored integer is exactly 1 (absent reads as 0).
    static bool GetBool(std::string_view key);
    /// Absent reads as `defaultValue`; otherwise true only when the stored integer is exactly 1.
    static bool GetBool(std::string_view key, bool defaultValue);

    static bool SetFloatArray(std::string_view key, const std::vector<float>& values);
    /// Empty when absent, corrupt (logged) or tagged as another array type (logged).
    static std::vector<float> GetFloatArray(std::string_view key);

    /// Stores red, green, blue, alpha as a four-entry float array.
    static bool SetColor(std::string_view key, const pf::Color& color);
    /// The stored colour, or (0, 0, 0, 0) when absent, corrupt or short.
    static pf::Color GetColor(std::string_view key);
    /// `defaultValue` only when absent: a present but corrupt value reads as (0, 0, 0, 0).
    static pf::Color GetColor(std::string_view key, const pf::Color& defaultValue);

    static const char* ArrayTypeName(ArrayType type);
};
