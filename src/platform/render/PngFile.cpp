/*
 * Saves and loads whole PNG files through libpng's simplified API, with one png_image per call and
 * no state kept between calls.
 */
#include "platform/render/PngFile.h"

#include <png.h>

#include "platform/core/Log.h"

namespace pf {

bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    // Widened to size_t before multiplying, so large sizes do not overflow int; 2 x 2 needs 12
    // bytes.
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) return false;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width);
    img.height = png_uint_32(height);
    img.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), width * 3, nullptr)) {
        Log::Error("Video", "could not write " + path + ": " + img.message);
        return false;
    }
    return true;
}

bool ReadPngRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    // Set between the two read calls: PNG_IMAGE_SIZE and libpng's conversion both follow it.
    img.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    // Written only on success, while rgba may already have been resized.
    width = int(img.width);
    height = int(img.height);
    return true;
}

} // namespace pf
