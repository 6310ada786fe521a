/*
 * Packs booleans, float arrays and colours into the integers and strings of the preferences store.
 * A float array becomes a type tag byte plus four bytes per float, and is then written as Base64
 * text. Reading goes back through DecodeBase64 and ReadArray, which checks the length first and
 * the tag second. Colours are ordinary float arrays of four entries, so they share that path and
 * its error messages.
 */
#include "vehicle/DRV_PrefsX.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three bytes become four characters, with '=' filling up a short last group. An array
// holding only 1.0 is the bytes 00 00 00 80 3F and becomes "AAAAgD8=".
std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t chunk = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) chunk |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) chunk |= bytes[i + 2];
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

// Text that is not Base64 decodes to nothing, which the length check then reports as corrupt.
std::vector<uint8_t> DecodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    // Whole groups are required, so the inner loop can read four characters without a bounds
    // check. Empty text passes and also gives an empty result.
    if (text.size() % 4 != 0) return out;
    std::array<int, 256> value;
    value.fill(-1);
    for (int i = 0; i < 64; ++i)
        value[uint8_t(kAlphabet[i])] = i;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t chunk = 0;
        int padding = 0;
        for (size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            // Padding counts only as the third or fourth character of the last group. Anywhere
            // else '=' falls through to the table, where it is -1 and rejects the text.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                ++padding;
                chunk <<= 6;
                continue;
            }
            // The cast matters where char is signed: a character above 127 would otherwise give a
            // negative index.
            int v = value[uint8_t(c)];
            // A normal character after padding, as in "AB=C", rejects the whole text, including
            // bytes already decoded.
            if (v < 0 || padding > 0) return {};
            chunk = (chunk << 6) | uint32_t(v);
        }
        out.push_back(uint8_t(chunk >> 16));
        if (padding < 2) out.push_back(uint8_t(chunk >> 8));
        if (padding < 1) out.push_back(uint8_t(chunk));
    }
    return out;
}

// Shifting the bits out lowest byte first makes the stored order independent of the machine's own
// byte order; GetFloatLE is the exact reverse.
void PutFloatLE(std::vector<uint8_t>& bytes, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(bits >> (8 * i)));
}

float GetFloatLE(const uint8_t* p) {
    uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Reads an array of `components` floats per entry tagged `type`, with the store's two messages.
std::vector<float> ReadArray(std::string_view key, DRV_PrefsX::ArrayType type, size_t components) {
    if (!pf::Prefs::HasKey(key)) return {};
    std::vector<uint8_t> bytes = DecodeBase64(pf::Prefs::GetString(key));
    // The empty test must come first, because size() - 1 would wrap around at 0. With one
    // component, 17 bytes hold the tag and four floats, while 16 leave a remainder of 3 and count
    // as corrupt. A lone tag byte is a valid empty array.
    if (bytes.empty() || (bytes.size() - 1) % (4 * components) != 0) {
        pf::Log::Error("Prefs", "Corrupt preference file for " + std::string(key));
        return {};
    }
    if (bytes[0] != uint8_t(type)) {
        pf::Log::Error("Prefs", std::string(key) + " is not a " + DRV_PrefsX::ArrayTypeName(type) + " array");
        return {};
    }
    std::vector<float> values((bytes.size() - 1) / 4);
    // The offset of 1 skips the type tag.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = GetFloatLE(bytes.data() + 1 + 4 * i);
    return values;
}

} // namespace

bool DRV_PrefsX::SetBool(std::string_view key, bool value) {
    pf::Prefs::SetInt(key, value ? 1 : 0);
    return true;
}

bool DRV_PrefsX::GetBool(std::string_view key) {
    return pf::Prefs::GetInt(key, 0) == 1;
}

bool DRV_PrefsX::GetBool(std::string_view key, bool defaultValue) {
    return pf::Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

bool DRV_PrefsX::SetFloatArray(std::string_view key, const std::vector<float>& values) {
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + 4 * values.size());
    bytes.push_back(uint8_t(ArrayType::Float));
    for (float f : values)
        PutFloatLE(bytes, f);
    pf::Prefs::SetString(key, EncodeBase64(bytes));
    return true;
}

std::vector<float> DRV_PrefsX::GetFloatArray(std::string_view key) {
    return ReadArray(key, ArrayType::Float, 1);
}

// The data is tagged Float, not Color, and GetColor relies on that by reading through
// GetFloatArray.
bool DRV_PrefsX::SetColor(std::string_view key, const pf::Color& color) {
    return SetFloatArray(key, {color.r, color.g, color.b, color.a});
}

pf::Color DRV_PrefsX::GetColor(std::string_view key) {
    std::vector<float> v = GetFloatArray(key);
    // An empty result covers absent, corrupt and wrongly tagged data alike. Entries beyond the
    // fourth are ignored.
    if (v.size() < 4) return pf::Color(0, 0, 0, 0);
    return pf::Color(v[0], v[1], v[2], v[3]);
}

pf::Color DRV_PrefsX::GetColor(std::string_view key, const pf::Color& defaultValue) {
    return pf::Prefs::HasKey(key) ? GetColor(key) : defaultValue;
}

const char* DRV_PrefsX::ArrayTypeName(ArrayType type) {
    switch (type) {
    case ArrayType::Float:
        return "Float";
    case ArrayType::Int32:
        return "Int32";
    case ArrayType::Bool:
        return "Bool";
    case ArrayType::String:
        return "String";
    case ArrayType::Vector2:
        return "Vector2";
    case ArrayType::Vector3:
        return "Vector3";
    case ArrayType::Quaternion:
        return "Quaternion";
    case ArrayType::Color:
        return "Color";
    }
    // Reached only by a value outside the enumeration.
    return "Float";
}
