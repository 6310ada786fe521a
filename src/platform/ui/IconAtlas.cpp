/*
 * Draws the interface icons from formulas into one coverage image, a grid of equal square slots.
 * Each shape is an inside test on a unit square, and a slot is filled by counting how many sample
 * points of each texel pass it. The image is allocated on first use with the disc ready; the other
 * slots follow one per frame, or at once when their coordinates are requested. Callers get texture
 * coordinates for an icon or for a fully white point.
 */
#include "platform/ui/IconAtlas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace pf {

namespace {

// Shapes are written as inside tests on a unit square (x right, y down), so each icon reads as
// the sum of the parts a designer would draw.
float Len(float x, float y) {
    return std::sqrt(x * x + y * y);
}
bool Disc(float x, float y, float cx, float cy, float r) {
    return Len(x - cx, y - cy) <= r;
}
bool Box(float x, float y, float x0, float y0, float x1, float y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}
bool RoundBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
    // Measures from the nearest point of the box shrunk by r, which only bites at the corners. In
    // a unit box with r 0.1, the corner (0, 0) is 0.141 from (0.1, 0.1) and so lies outside.
    float cx = Mathf::Clamp(x, x0 + r, x1 - r), cy = Mathf::Clamp(y, y0 + r, y1 - r);
    return Box(x, y, x0, y0, x1, y1) && Len(x - cx, y - cy) <= r;
}
// A thick line segment with round ends.
bool Segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    float dx = bx - ax, dy = by - ay;
    // Position of the nearest point along the line, 0 at a and 1 at b; the clamp makes the ends
    // round. The two ends must differ, or this divides by zero.
    float t = Mathf::Clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy));
    return Len(x - (ax + dx * t), y - (ay + dy * t)) <= halfWidth;
}
bool Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
        return (px - rx) * (qy - ry) - (qx - rx) * (py - ry);
    };
    // Each value tells which side of an edge the point is on. Mixed signs mean outside, so the
    // corners may be given in either direction, and points on an edge count as inside.
    float d1 = side(x, y, ax, ay, bx, by), d2 = side(x, y, bx, by, cx, cy), d3 = side(x, y, cx, cy, ax, ay);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}
bool Ring(float x, float y, float cx, float cy, float r, float halfWidth) {
    return std::fabs(Len(x - cx, y - cy) - r) <= halfWidth;
}
bool Chevron(float x, float y) { // pointing right
    return Segment(x, y, 0.36f, 0.18f, 0.68f, 0.5f, 0.085f) ||
           Segment(x, y, 0.68f, 0.5f, 0.36f, 0.82f, 0.085f);
}

bool Inside(ImageKind kind, float x, float y) {
    switch (kind) {
    case ImageKind::Solid:
    case ImageKind::Rounded:
    case ImageKind::Circle:
        return Disc(x, y, 0.5f, 0.5f, 0.5f);
    case ImageKind::Ring:
        return Ring(x, y, 0.5f, 0.5f, 0.42f, 0.07f);
    case ImageKind::ArrowRight:
        return Chevron(x, y);
    // The other arrows reuse the right one: 1 - x mirrors it, and swapping the axes turns it, so
    // the tip at (0.68, 0.5) lands at (0.5, 0.68) for down.
    case ImageKind::ArrowLeft:
        return Chevron(1 - x, y);
    case ImageKind::ArrowDown:
        return Chevron(y, x);
    case ImageKind::ArrowUp:
        return Chevron(1 - y, x);
    case ImageKind::Pause:
        return RoundBox(x, y, 0.24f, 0.18f, 0.42f, 0.82f, 0.05f) ||
               RoundBox(x, y, 0.58f, 0.18f, 0.76f, 0.82f, 0.05f);
    case ImageKind::Play:
        return Triangle(x, y, 0.28f, 0.16f, 0.84f, 0.5f, 0.28f, 0.84f);
    case ImageKind::Camera: {
        bool body = RoundBox(x, y, 0.08f, 0.3f, 0.92f, 0.84f, 0.09f) ||
                    RoundBox(x, y, 0.32f, 0.18f, 0.62f, 0.36f, 0.05f);
        bool lensGap = Ring(x, y, 0.5f, 0.57f, 0.19f, 0.04f);
        return body && !lensGap;
    }
    case ImageKind::Gear: {
        float dx = x - 0.5f, dy = y - 0.5f, r = Len(dx, dy);
        float a = std::atan2(dy, dx);
        // The cosine of eight times the angle peaks eight times a turn, giving eight teeth that
        // reach 0.46 with gaps at 0.36.
        float tooth = std::cos(a * 8.0f) > 0.1f ? 0.46f : 0.36f;
        return r <= tooth && r >= 0.15f;
    }
    case ImageKind::Coin: {
        float r = Len(x - 0.5f, y - 0.5f);
        bool groove = r >= 0.34f && r <= 0.39f;
        bool mark = Box(x, y, 0.45f, 0.27f, 0.55f, 0.73f);
        return r <= 0.48f && !groove && !(mark && r < 0.34f);
    }
    case ImageKind::Flame: {
        // A teardrop: a disc at the base drawn up into a point that leans a little.
        float cy = 0.64f, r = 0.26f;
        if (Disc(x, y, 0.5f, cy, r)) return !Disc(x, y, 0.5f, 0.7f, 0.1f);
        if (y < cy && y > 0.06f) {
            // Runs from 0 at the disc's centre to 1 at the tip. At y 0.35 it is 0.5, so the half
            // width is about 0.106 around a centre near 0.58.
            float t = (cy - y) / (cy - 0.06f);
            float half = r * std::pow(1.0f - t, 1.3f);
            float centre = 0.5f + 0.08f * std::sin(t * 3.0f);
            return std::fabs(x - centre) <= half;
        }
        return false;
    }
    case ImageKind::Check:
        return Segment(x, y, 0.18f, 0.52f, 0.42f, 0.76f, 0.08f) ||
               Segment(x, y, 0.42f, 0.76f, 0.84f, 0.26f, 0.08f);
    case ImageKind::Cross:
        return Segment(x, y, 0.22f, 0.22f, 0.78f, 0.78f, 0.08f) ||
               Segment(x, y, 0.78f, 0.22f, 0.22f, 0.78f, 0.08f);
    case ImageKind::Star: {
        float dx = x - 0.5f, dy = y - 0.54f;
        float a = std::atan2(dx, -dy); // 0 at the top
        float r = Len(dx, dy);
        float seg = Mathf::kPi * 2.0f / 5.0f;
        // Folds the angle into one fifth of a turn: 0 on a point of the star, 1 in the notch
        // between two. Adding a full turn first keeps the fmod argument positive. The edge then
        // runs from 0.46 down to 0.19.
        float local =
            std::fabs(std::fmod(a + Mathf::kPi * 2.0f + seg * 0.5f, seg) - seg * 0.5f) / (seg * 0.5f);
        float edge = Mathf::Lerp(0.46f, 0.19f, local);
        return r <= edge;
    }
    case ImageKind::Lock:
        return RoundBox(x, y, 0.2f, 0.44f, 0.8f, 0.9f, 0.07f) ||
               (Ring(x, y, 0.5f, 0.44f, 0.19f, 0.06f) && y <= 0.46f);
    case ImageKind::Speaker:
        return Box(x, y, 0.12f, 0.38f, 0.3f, 0.62f) ||
               Triangle(x, y, 0.22f, 0.5f, 0.52f, 0.16f, 0.52f, 0.84f) ||
               (Ring(x, y, 0.52f, 0.5f, 0.18f, 0.045f) && x > 0.6f) ||
               (Ring(x, y, 0.52f, 0.5f, 0.32f, 0.045f) && x > 0.66f);
    case ImageKind::Home:
        return (Triangle(x, y, 0.5f, 0.12f, 0.9f, 0.48f, 0.1f, 0.48f) ||
                Box(x, y, 0.2f, 0.46f, 0.8f, 0.88f)) &&
               !RoundBox(x, y, 0.42f, 0.62f, 0.58f, 0.9f, 0.03f);
    case ImageKind::Restart: {
        float dx = x - 0.5f, dy = y - 0.52f;
        float a = std::atan2(dy, dx);
        // Negative angles lie above the centre because y points down, so this opens the ring near
        // the top, where the arrowhead goes.
        bool arc = Ring(x, y, 0.5f, 0.52f, 0.3f, 0.07f) && !(a < -0.9f && a > -1.9f);
        bool head = Triangle(x, y, 0.44f, 0.06f, 0.7f, 0.22f, 0.44f, 0.38f);
        return arc || head;
    }
    case ImageKind::Car: {
        bool body = RoundBox(x, y, 0.04f, 0.46f, 0.96f, 0.72f, 0.08f);
        bool cabin = RoundBox(x, y, 0.24f, 0.26f, 0.72f, 0.54f, 0.1f);
        bool window = RoundBox(x, y, 0.3f, 0.31f, 0.66f, 0.46f, 0.05f);
        bool wheels = Disc(x, y, 0.26f, 0.72f, 0.12f) || Disc(x, y, 0.74f, 0.72f, 0.12f);
        // A clear band from 0.12 to 0.17 around each wheel, which keeps the wheel apart from the
        // body.
        bool wheelGap = Ring(x, y, 0.26f, 0.72f, 0.145f, 0.025f) || Ring(x, y, 0.74f, 0.72f, 0.145f, 0.025f);
        return ((body || cabin) && !window && !wheelGap) || wheels;
    }
    case ImageKind::Count:
        break;
    }
    return false;
}

// The plain fills share the disc in slot 0. Other kinds count on from Circle, so they must come
// after it in the enum.
int SlotOf(ImageKind kind) {
    switch (kind) {
    case ImageKind::Solid:
    case ImageKind::Rounded:
    case ImageKind::Circle:
        return 0;
    default:
        return int(kind) - int(ImageKind::Circle);
    }
}

} // namespace

IconAtlas& IconAtlas::Get() {
    static IconAtlas atlas;
    return atlas;
}

const UiImage& IconAtlas::image() {
    if (_built.empty()) Allocate();
    // The icons after the disc come one a frame: rasterised all at once, supersampled, they held
    // the game's first frame back by tens of milliseconds on a slow core. One drawn before its turn
    // is made as it is asked for (SlotUv).
    if (_unbuilt > 0) {
        const bool engine = Engine::Exists();
        const uint64_t frame = engine ? Time::frameCount() : 0;
        // Repeated calls within a frame add no more than one icon. Without an engine there are no
        // frames to spread the work over, so the loop fills every slot at once.
        if (!engine || frame != _grownFrame) {
            _grownFrame = frame;
            for (size_t slot = 0; slot < _built.size() && _unbuilt > 0; ++slot)
                if (!_built[slot]) {
                    BuildSlot(int(slot));
                    if (engine) break;
                }
        }
    }
    return _image;
}

void IconAtlas::Allocate() {
    // Car is taken as the last icon. A kind placed after it in the enum would get a slot outside
    // the image unless this line changes too.
    int slots = SlotOf(ImageKind::Car) + 1;
    // Rounds up to whole rows: with 8 columns, 17 slots would need 3.
    int rows = (slots + kColumns - 1) / kColumns;
    _image.width = kColumns * kSlot;
    _image.height = rows * kSlot;
    // Every icon is white; its shape is all in the coverage, so one byte a texel is enough.
    _image.format = UiImageFormat::Coverage8;
    _image.pixels.assign(size_t(_image.width) * size_t(_image.height), 0);
    _built.assign(size_t(slots), false);
    _unbuilt = slots;
    BuildSlot(0); // the disc, behind every panel and bar
}

void IconAtlas::BuildSlot(int slot) {
    // Makes repeated requests cheap and keeps the count of unbuilt slots right.
    if (_built[size_t(slot)]) return;
    _built[size_t(slot)] = true;
    --_unbuilt;
    constexpr int kSamples = 5;
    // Starting at Circle draws the shared disc once, although three kinds map to it.
    for (int k = int(ImageKind::Circle); k < int(ImageKind::Count); ++k) {
        auto kind = ImageKind(k);
        if (SlotOf(kind) != slot) continue;
        int ox = (slot % kColumns) * kSlot, oy = (slot / kColumns) * kSlot;
        for (int py = 0; py < kSlot; ++py)
            for (int px = 0; px < kSlot; ++px) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // Samples sit at the centres of a 5 by 5 grid inside the texel. With 13 of
                        // 25 inside, the coverage is 13 * 255 / 25 = 132, which gives smooth
                        // edges.
                        float x = (float(px) + (float(sx) + 0.5f) / kSamples) / kSlot;
                        float y = (float(py) + (float(sy) + 0.5f) / kSamples) / kSlot;
                        hits += Inside(kind, x, y) ? 1 : 0;
                    }
                _image.pixels[size_t(oy + py) * size_t(_image.width) + size_t(ox + px)] =
                    uint8_t(hits * 255 / (kSamples * kSamples));
            }
    }
    // Tells holders of an earlier upload that the pixels have changed.
    ++_image.version;
}

void IconAtlas::SlotUv(ImageKind kind, float& u0, float& v0, float& u1, float& v1) {
    // Makes sure the image is allocated before its size is read. The size stays fixed afterwards,
    // so coordinates handed out earlier remain valid while other slots fill.
    image();
    int slot = SlotOf(kind);
    BuildSlot(slot);
    float w = float(_image.width), h = float(_image.height);
    u0 = float((slot % kColumns) * kSlot) / w;
    v0 = float((slot / kColumns) * kSlot) / h;
    u1 = u0 + float(kSlot) / w;
    v1 = v0 + float(kSlot) / h;
}

void IconAtlas::WhiteUv(float& u, float& v) {
    image();
    // The middle of slot 0 is the centre of the disc, which Allocate has already drawn at full
    // coverage, so plain fills can use the same image as the icons.
    u = float(kSlot / 2) / float(_image.width);
    v = float(kSlot / 2) / float(_image.height);
}

} // namespace pf
