#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

/// Writes top-down RGB (3 bytes per pixel) rows as a PNG; false (with a log line) on failure.
bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
/// Reads a PNG as top-down RGBA rows; false when the file is missing or not a PNG.
bool ReadPngRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

} // namespace pf
