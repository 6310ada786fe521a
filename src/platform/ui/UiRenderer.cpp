#include "platform/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/text/FontLibrary.h"
#include "platform/ui/IconAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace pf {

namespace {

uint32_t Pack(const Color& c) {
    auto b = [](float v) { return uint32_t(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
}

// Pixels of a rounded shape's middle from which it is drawn as its own untextured run.
constexpr float kPlainCentreMinArea = 10000.0f;

struct Clip {
    float x = 0, y = 0, w = -1, h = -1;
};

// Starts a new command unless the last one has the same texture, clip and blending.
void Batch(UiDrawList& out, const UiImage* tex, const Clip& clip, bool blend = true) {
    if (!out.commands.empty()) {
        const UiDrawCommand& c = out.commands.back();
        if (c.texture == tex && c.blend == blend && c.clipX == clip.x && c.clipY == clip.y && c.clipW == clip.w &&
            c.clipH == clip.h)
            return;
    }
    UiDrawCommand cmd;
    cmd.texture = tex;
    cmd.firstIndex = uint32_t(out.indices.size());
    cmd.clipX = clip.x;
    cmd.clipY = clip.y;
    cmd.clipW = clip.w;
    cmd.clipH = clip.h;
    cmd.blend = blend;
    out.commands.push_back(cmd);
}

// Records a rectangle known to be covered by opaque pixels, cut by the fill clip. Small ones are
// not worth the depth writes they would cost.
void Occlude(UiDrawList& out, float x0, float y0, float x1, float y1, const Clip& clip) {
    if (clip.w >= 0) {
        x0 = std::max(x0, clip.x);
        y0 = std::max(y0, clip.y);
        x1 = std::min(x1, clip.x + clip.w);
        y1 = std::min(y1, clip.y + clip.h);
    }
    if ((x1 - x0) * (y1 - y0) < kPlainCentreMinArea || x1 <= x0 || y1 <= y0) return;
    out.occluders.push_back({x0, y0, x1, y1});
}

void Quad(UiDrawList& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
          uint32_t top, uint32_t bottom) {
    auto base = uint32_t(out.vertices.size());
    out.vertices.push_back({x0, y0, u0, v0, top});
    out.vertices.push_back({x1, y0, u1, v0, top});
    out.vertices.push_back({x1, y1, u1, v1, bottom});
    out.vertices.push_back({x0, y1, u0, v1, bottom});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + i);
    out.commands.back().indexCount += 6;
}

} // namespace

void UiRenderer::Fill(Scene& scene, UiDrawList& out, int w, int h) {
    out.Clear();
    layout_.Build(scene, float(w), float(h));
    for (const UiDrawItem& it : layout_.items()) {
        if (!it.graphic->isActiveAndEnabled() || it.alpha <= 0.0f) continue;
        if (it.screen.width <= 0 || it.screen.height <= 0) continue;
        if (auto* img = dynamic_cast<const Image*>(it.graphic)) DrawImage(*img, it, out);
        else if (auto* txt = dynamic_cast<const Text*>(it.graphic)) DrawText(*txt, it, out);
    }
}

void UiRenderer::DrawImage(const Image& img, const UiDrawItem& it, UiDrawList& out) {
    Color c = img.DrawColor();
    c.a *= it.alpha;
    if (c.a <= 0.0f) return;
    Color bottomColor = c;
    if (img.gradient) {
        bottomColor = img.gradientBottom * img.tint();
        bottomColor.a *= it.alpha;
    }
    uint32_t top = Pack(c), bottom = Pack(bottomColor);
    const bool opaque = (top >> 24) == 255 && (bottom >> 24) == 255;
    const Rect& r = it.screen;

    Clip clip;
    if (img.fillMethod != FillMethod::None) {
        float f = Mathf::Clamp01(img.fillAmount);
        if (f <= 0.0f) return;
        if (img.fillMethod == FillMethod::Horizontal)
            clip = {img.fillReversed ? r.x + r.width * (1 - f) : r.x, r.y, r.width * f, r.height};
        else
            clip = {r.x, img.fillReversed ? r.y : r.y + r.height * (1 - f), r.width, r.height * f};
    }
    IconAtlas& atlas = IconAtlas::Get();
    const UiImage* tex = &atlas.image();

    // Plain colour needs no texel: untextured commands skip the filtered fetch, which is most of
    // a big panel's cost on a software rasteriser.
    if (img.kind == ImageKind::Solid) {
        // Blending an opaque pixel changes nothing, so small shapes stay in the blended run
        // rather than cost a draw call of their own.
        bool big = r.width * r.height >= kPlainCentreMinArea;
        Batch(out, nullptr, clip, !(opaque && big));
        Quad(out, r.x, r.y, r.xMax(), r.yMax(), 0, 0, 0, 0, top, bottom);
        if (opaque) Occlude(out, r.x, r.y, r.xMax(), r.yMax(), clip);
        return;
    }
    if (img.kind != ImageKind::Rounded) Batch(out, tex, clip);
    float u0, v0, u1, v1;
    atlas.SlotUv(img.kind, u0, v0, u1, v1);
    if (img.kind == ImageKind::Rounded) {
        // Nine slices of the disc: its quarters make the corners, its centre lines the edges.
        float rad = std::min({img.cornerRadius * it.pixelsPerUnit * std::min(it.scale.x, it.scale.y),
                              r.width * 0.5f, r.height * 0.5f});
        rad = std::max(rad, 0.0f);
        float uc = (u0 + u1) * 0.5f, vc = (v0 + v1) * 0.5f;
        float xs[4] = {r.x, r.x + rad, r.xMax() - rad, r.xMax()};
        float ys[4] = {r.y, r.y + rad, r.yMax() - rad, r.yMax()};
        float us[4] = {u0, uc, uc, u1};
        float vs[4] = {v0, vc, vc, v1};
        auto base = uint32_t(out.vertices.size());
        for (int j = 0; j < 4; ++j) {
            float t = r.height > 0 ? (ys[j] - r.y) / r.height : 0;
            uint32_t col = img.gradient ? Pack(Color::Lerp(c, bottomColor, t)) : top;
            for (int i = 0; i < 4; ++i) out.vertices.push_back({xs[i], ys[j], us[i], vs[j], col});
        }
        auto cell = [&](uint32_t i, uint32_t j) {
            uint32_t a = base + j * 4 + i;
            for (uint32_t k : {a, a + 1, a + 5, a, a + 5, a + 4}) out.indices.push_back(k);
            out.commands.back().indexCount += 6;
        };
        // A big panel's middle is the disc's opaque centre stretched: drawn as plain colour it
        // skips the filtered fetch per pixel. The border cells do not overlap it, so drawing it
        // first changes nothing on screen. Small shapes stay in the textured run, where another
        // draw call would cost more than the fetches it saves.
        bool splitCentre = img.fillCenter && (xs[2] - xs[1]) * (ys[2] - ys[1]) >= kPlainCentreMinArea;
        if (splitCentre) {
            Batch(out, nullptr, clip, !opaque);
            cell(1, 1);
        }
        Batch(out, tex, clip);
        for (uint32_t j = 0; j < 3; ++j)
            for (uint32_t i = 0; i < 3; ++i)
                if ((i != 1 || j != 1) || (img.fillCenter && !splitCentre)) cell(i, j);
        if (opaque && img.fillCenter) {
            // The edge strips are the disc's centre lines, opaque except for their smoothed
            // outermost texels: a cross of two bands stays clear of those and of the corners.
            constexpr float kRim = 2.0f;
            Occlude(out, r.x + kRim, ys[1], r.xMax() - kRim, ys[2], clip);
            Occlude(out, xs[1], r.y + kRim, xs[2], r.yMax() - kRim, clip);
        }
        return;
    }
    // Icons keep their square shape, centred in the rectangle.
    float side = std::min(r.width, r.height);
    float x = r.x + (r.width - side) * 0.5f, y = r.y + (r.height - side) * 0.5f;
    Quad(out, x, y, x + side, y + side, u0, v0, u1, v1, top, bottom);
}

void UiRenderer::DrawText(const Text& txt, const UiDrawItem& it, UiDrawList& out) {
    if (txt.text.empty() || txt.fontSize <= 0) return;
    const Rect& r = it.screen;
    float sx = it.scale.x > 0 ? it.scale.x : 1, sy = it.scale.y > 0 ? it.scale.y : 1;
    LayoutText(txt, r.width / sx, r.height / sy, it.pixelsPerUnit);
    const Text::Layout& L = txt.layoutCache();
    if (L.quads.empty()) return;
    FontLibrary& fonts = FontLibrary::Get();
    Color base = txt.DrawColor();
    base.a *= it.alpha;
    if (base.a <= 0) return;

    auto emit = [&](float dx, float dy, const Color* solid) {
        for (const Text::Quad& q : L.quads) {
            const UiImage* tex = fonts.Page(q.page);
            Batch(out, tex, Clip{});
            Color c = solid ? *solid : q.color * base;
            if (solid) c.a *= base.a * q.color.a;
            uint32_t packed = Pack(c);
            Quad(out, r.x + (q.x0 + dx) * sx, r.y + (q.y0 + dy) * sy, r.x + (q.x1 + dx) * sx, r.y + (q.y1 + dy) * sy,
                 q.u0, q.v0, q.u1, q.v1, packed, packed);
        }
    };
    float k = it.pixelsPerUnit;
    if (txt.shadow) emit(std::round(txt.shadowOffset.x * k), std::round(-txt.shadowOffset.y * k), &txt.shadowColor);
    if (txt.outline) {
        float o = std::max(1.0f, txt.outlineWidth * k);
        static const float kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (auto& d : kDirs) emit(d[0] * o, d[1] * o, &txt.outlineColor);
    }
    emit(0, 0, nullptr);
}

} // namespace pf
