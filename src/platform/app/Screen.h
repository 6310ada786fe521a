#pragma once

namespace pf {

/// The drawable area in pixels. The video module keeps it current (window resizes, high-DPI);
/// headless runs keep whatever `--width`/`--height` asked for.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

} // namespace pf
