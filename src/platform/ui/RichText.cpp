/*
 * Converts a hex colour string to floats two digits at a time; the output stays untouched when
 * parsing fails.
 */
#include "platform/ui/RichText.h"

namespace pf {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool ParseHexColor(std::string_view s, Color& out) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    // Alpha starts at 255, so the seven-character form is opaque: "#FF8000" gives 1, 128/255, 0,
    // 1.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 1, b = 0; i < s.size(); i += 2, ++b) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[b] = hi * 16 + lo;
    }
    out = {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
    return true;
}

} // namespace pf
