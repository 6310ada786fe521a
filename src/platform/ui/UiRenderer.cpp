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
        if (c.texture == tex && c.blend == blend && c.clipX == clip.x && c.clipY == clip.y &&
            c.clipW == clip.w && c.clipH == clip.h)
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
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        out.indices.push_back(base + i);
    out.commands.back().indexCount += 6;
}

} // namespace

void UiRenderer::Fill(Scene& scene, UiDrawList& out, int w, int h) {
    _layout.Build(scene, float(w), float(h));
    // A glyph page that grows while the list is made moves the rows of the glyphs on it, and the
    // texts put in the list before would sample the wrong rows: the list is made again, once, with
    // every glyph in place (the second pass adds none).
    FontLibrary& fonts = FontLibrary::Get();
    for (int pass = 0; pass < 2; ++pass) {
        const uint32_t epoch = fonts.epoch();
        out.Clear();
        for (const UiDrawItem& it : _layout.items()) {
            if (!it.graphic->isActiveAndEnabled() || it.alpha <= 0.0f) continue;
            if (it.screen.width <= 0 || it.screen.height <= 0) continue;
            if (auto* img = dynamic_cast<const Image*>(it.graphic))
                DrawImage(*img, it, out);
            else if (auto* txt = dynamic_cast<const Text*>(it.graphic))
                DrawText(*txt, it, out);
        }
        if (fonts.epoch() == epoch) break;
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
        // A big shape is mostly plain colour: the disc's opaque centre stretched. Drawn as such it
        // skips the filtered fetch per pixel, so only the corners and a thin band along each edge,
        // where the disc's smoothed outline lies, stay textured. Pieces never overlap, so drawing
        // the plain ones first changes nothing on screen. Small shapes stay one textured
        // nine-slice, where more draw calls would cost more than the fetches they save.
        bool big = (r.width - 2 * rad) * (r.height - 2 * rad) >= kPlainCentreMinArea;
        if (big || !img.fillCenter) {
            // The outline is smoothed over about two texels of the disc, 64 texels in radius.
            float band = std::min(rad, std::max(3.0f, rad * 3.0f / 64.0f));
            float x0 = r.x, x1 = r.x + band, x2 = r.x + rad, x3 = r.xMax() - rad, x4 = r.xMax() - band,
                  x5 = r.xMax();
            float y0 = r.y, y1 = r.y + band, y2 = r.y + rad, y3 = r.yMax() - rad, y4 = r.yMax() - band,
                  y5 = r.yMax();
            // Texture coordinates and colour follow from the position, so any piece can be cut.
            auto U = [&](float x) {
                if (x <= x2) return rad > 0 ? u0 + (uc - u0) * (x - x0) / rad : uc;
                if (x >= x3) return rad > 0 ? uc + (u1 - uc) * (x - x3) / rad : uc;
                return uc;
            };
            auto V = [&](float y) {
                if (y <= y2) return rad > 0 ? v0 + (vc - v0) * (y - y0) / rad : vc;
                if (y >= y3) return rad > 0 ? vc + (v1 - vc) * (y - y3) / rad : vc;
                return vc;
            };
            auto Col = [&](float y) {
                return img.gradient
                           ? Pack(Color::Lerp(c, bottomColor, r.height > 0 ? (y - r.y) / r.height : 0))
                           : top;
            };
            auto piece = [&](float ax, float ay, float bx, float by) {
                if (bx <= ax || by <= ay) return;
                auto base = uint32_t(out.vertices.size());
                out.vertices.push_back({ax, ay, U(ax), V(ay), Col(ay)});
                out.vertices.push_back({bx, ay, U(bx), V(ay), Col(ay)});
                out.vertices.push_back({bx, by, U(bx), V(by), Col(by)});
                out.vertices.push_back({ax, by, U(ax), V(by), Col(by)});
                for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                    out.indices.push_back(base + k);
                out.commands.back().indexCount += 6;
            };
            if (img.fillCenter) {
                Batch(out, nullptr, clip, !opaque);
                piece(x2, y1, x3, y4); // the middle column, down to the edge bands
                piece(x1, y2, x2, y3); // the left and right sides between the corners
                piece(x3, y2, x4, y3);
                if (opaque) {
                    Occlude(out, x2, y1, x3, y4, clip);
                    Occlude(out, x1, y2, x4, y3, clip);
                }
            }
            Batch(out, tex, clip);
            piece(x0, y0, x2, y2); // corners
            piece(x3, y0, x5, y2);
            piece(x0, y3, x2, y5);
            piece(x3, y3, x5, y5);
            piece(x2, y0, x3, y1); // edge bands
            piece(x2, y4, x3, y5);
            piece(x0, y2, x1, y3);
            piece(x4, y2, x5, y3);
            return;
        }
        float xs[4] = {r.x, r.x + rad, r.xMax() - rad, r.xMax()};
        float ys[4] = {r.y, r.y + rad, r.yMax() - rad, r.yMax()};
        float us[4] = {u0, uc, uc, u1};
        float vs[4] = {v0, vc, vc, v1};
        Batch(out, tex, clip);
        auto base = uint32_t(out.vertices.size());
        for (int j = 0; j < 4; ++j) {
            float t = r.height > 0 ? (ys[j] - r.y) / r.height : 0;
            uint32_t col = img.gradient ? Pack(Color::Lerp(c, bottomColor, t)) : top;
            for (int i = 0; i < 4; ++i)
                out.vertices.push_back({xs[i], ys[j], us[i], vs[j], col});
        }
        for (uint32_t j = 0; j < 3; ++j)
            for (uint32_t i = 0; i < 3; ++i) {
                uint32_t a = base + j * 4 + i;
                for (uint32_t k : {a, a + 1, a + 5, a, a + 5, a + 4})
                    out.indices.push_back(k);
                out.commands.back().indexCount += 6;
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

    auto emit = [&](const std::vector<Text::Quad>& quads, float dx, float dy, const Color* solid) {
        for (const Text::Quad& q : quads) {
            const UiImage* tex = fonts.Page(q.page);
            Batch(out, tex, Clip{});
            Color c = solid ? *solid : q.color * base;
            if (solid) c.a *= base.a * q.color.a;
            uint32_t packed = Pack(c);
            Quad(out, r.x + (q.x0 + dx) * sx, r.y + (q.y0 + dy) * sy, r.x + (q.x1 + dx) * sx,
                 r.y + (q.y1 + dy) * sy, q.u0, q.v0, q.u1, q.v1, packed, packed);
        }
    };
    float k = it.pixelsPerUnit;
    if (txt.shadow)
        emit(L.quads, std::round(txt.shadowOffset.x * k), std::round(-txt.shadowOffset.y * k),
             &txt.shadowColor);
    if (txt.outline) emit(L.haloQuads, 0, 0, &txt.outlineColor);
    emit(L.quads, 0, 0, nullptr);
}

} // namespace pf
