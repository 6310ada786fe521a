/*
 * Draws a 3D scene through OpenGL, from choosing lights to the shadow map, the meshes, the sky and
 * the glow sprites. PickLights fills the light slots first, because a slot's index is its bit in
 * the masks that Collect stores on each draw item and DrawItems later turns into uniforms. SetView
 * must also come before Collect and SetFrameUniforms, which divide by the view scale it sets.
 * SetFrameUniforms has to prepare each program DrawItems may bind, since it also resets the
 * records of what that program holds. Screen rectangles are in pixels with y running down, and a
 * box that cannot be projected is treated as visible or unbounded.
 */
#include "platform/render/GlRendererImpl.h"

namespace pf {

namespace {

// On a software rasteriser an object of at most this many triangles whose box reaches into tiles
// the interface covers is drawn once per uncovered rectangle it overlaps (see CoveredTiles); only
// larger ones have the occluders' depth written where they reach in. Each extra draw shades its
// vertices again. In the night showcase, whose panels cover 96 of the screen's 240 tiles, limits
// of 300, 600 and 1200 triangles came out the same: a quarter fewer instructions per frame, with
// the scenery in sections. Alone, before the occluders were kept out, 1000 had cost the
// submitting thread more than it saved.
constexpr int kMostTrianglesToSplit = 300;

// Applies a 2.2 power curve per channel and scales afterwards, so an intensity acts linearly on
// light: 0.5 becomes about 0.218, and about 0.435 at scale 2. Negative channels are raised to 0
// first, since pow of a negative base with this exponent is not a number. Alpha is dropped.
Vector3 Lin(const Color& c, float scale = 1.0f) {
    auto f = [](float v) { return std::pow(std::max(v, 0.0f), 2.2f); };
    return {f(c.r) * scale, f(c.g) * scale, f(c.b) * scale};
}

// On each axis at most one of the two differences is positive, so the max picks the gap to the
// nearer face, or 0 between the faces. With a box from 1 to 3 and p.x at 5, dx is 2. A point
// inside the box is at distance 0.
float DistanceToBox(const Vector3& p, const Bounds& b) {
    Vector3 mn = b.Min(), mx = b.Max();
    float dx = std::max({mn.x - p.x, 0.0f, p.x - mx.x});
    float dy = std::max({mn.y - p.y, 0.0f, p.y - mx.y});
    float dz = std::max({mn.z - p.z, 0.0f, p.z - mx.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

// Scores the lights other than the sun, sorts them from strongest to weakest, then deals them out:
// pixel slots first, vertex slots next, and what is left over is dropped. The sun is skipped
// because it reaches the programs through uniforms of its own. The slots stay valid until the next
// call, and masks made before it no longer fit them.
void GlRenderer::Impl::PickLights(const Vector3& camPos, Light* sun, const QualitySettings::Level& q) {
    picks.clear();
    for (Light* l : Light::all()) {
        if (l == sun || l->intensity <= 0.0f || !l->gameObject()) continue;
        float lum = 0.3f * l->color.r + 0.59f * l->color.g + 0.11f * l->color.b;
        float score = l->intensity * lum;
        if (l->type != Light::Type::Directional) {
            float d = Vector3::Distance(l->gameObject()->position(), camPos);
            // A local light loses weight slowly with distance and faster once the camera is
            // outside its range. At range 10 and distance 30 the divisor is 1 + 20 * 0.05 + 30 *
            // 0.01 = 2.3.
            score /= 1.0f + std::max(0.0f, d - l->range) * 0.05f + d * 0.01f;
        } else {
            score += 100.0f;
        }
        if (l->renderMode == Light::RenderMode::ForcePixel) score += 1e6f;
        picks.push_back({l, score});
    }
    std::sort(picks.begin(), picks.end(),
              [](const LightPick& a, const LightPick& b) { return a.score > b.score; });
    pixelCount = vertexCount = 0;
    // The constants cap the quality setting because the slot array and the upload buffers are
    // sized by them. A light that finds no pixel slot left, even a ForcePixel one, falls through
    // to the vertex slots.
    int maxPixel = std::min(q.pixelLightCount, q.perPixelLighting ? kMaxPixelLights : kVertexLitPixelLights);
    for (const LightPick& p : picks) {
        bool wantPixel = p.light->renderMode != Light::RenderMode::ForceVertex && pixelCount < maxPixel;
        LightSlot* slot = nullptr;
        if (wantPixel)
            slot = &pixel[pixelCount++];
        else if (vertexCount < kMaxVertexLights)
            slot = &vertexL[vertexCount++];
        else
            continue;
        Light* l = p.light;
        GameObject* go = l->gameObject();
        slot->light = l;
        Vector3 fwd = go->forward();
        if (l->type == Light::Type::Directional) {
            // A directional light stores the direction towards it with w = 0. LightMask and
            // SetLightReach read w above 0 as "has a position and a range", so worldPos, which
            // keeps an older value here, is not consulted for it.
            slot->pos[0] = -fwd.x, slot->pos[1] = -fwd.y, slot->pos[2] = -fwd.z, slot->pos[3] = 0.0f;
            slot->range = 1e9f;
        } else {
            Vector3 pos = go->position();
            slot->worldPos = pos;
            // The floor keeps the reciprocal of the squared range in w finite when a light's range
            // is zero.
            slot->range = std::max(l->range, 0.01f);
            slot->pos[0] = pos.x, slot->pos[1] = pos.y, slot->pos[2] = pos.z;
            slot->pos[3] = 1.0f / (slot->range * slot->range);
        }
        // The cone's soft edge runs from its outer cosine to 35 % of the way to the axis.
        const bool spot = l->type == Light::Type::Spot;
        // For lights without a cone the outer cosine is -2, below any real cosine, so no direction
        // falls outside it.
        const float outer =
            spot ? std::cos(Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::kDeg2Rad) : -2.0f;
        slot->dir[0] = fwd.x, slot->dir[1] = fwd.y, slot->dir[2] = fwd.z, slot->dir[3] = outer;
        // From 179 degrees up the spot is left out of cone culling, and its range alone decides
        // what it reaches.
        slot->cone = spot && l->spotAngle < 179.0f;
        if (slot->cone)
            slot->spotCone = SpotCone::Of(slot->worldPos, fwd, go->right(), go->up(), l->spotAngle);
        Vector3 c = Lin(l->color, l->intensity);
        slot->color[0] = c.x, slot->color[1] = c.y, slot->color[2] = c.z;
        // Reciprocal of the soft edge's width, so the shader can multiply instead of divide. A 90
        // degree spot has an outer cosine of 0.707, an edge 0.35 * 0.293 = 0.103 wide and hence a
        // factor of about 9.75.
        slot->color[3] = spot ? 1.0f / std::max(0.35f * (1.0f - outer), 1e-6f) : 1.0f;
    }
}

// Bit i is set when slot i may light something in the box: slots 0 and 2 give mask 5. The tests
// use the box rather than the mesh, so a light may be kept that touches no triangle. Directional
// lights pass the range test because their w is 0.
int GlRenderer::Impl::LightMask(const LightSlot* slots, int count, int layer, const Bounds& b) {
    int mask = 0;
    for (int i = 0; i < count; ++i) {
        const LightSlot& s = slots[i];
        if (!(s.light->cullingMask & (1u << layer))) continue;
        if (s.pos[3] > 0.0f && DistanceToBox(s.worldPos, b) > s.range) continue;
        if (s.cone && s.spotCone.Excludes(b)) continue;
        mask |= 1 << i;
    }
    return mask;
}

// Moves the lights of a mask into consecutive uniform slots and returns the mask that addresses
// them there: for mask 10 (binary 1010) lights 1 and 3 go to slots 0 and 1, and the result is 3.
// `packed` records what the bound program holds, so an unchanged mask costs no GL calls. The
// program must therefore be current, and `packed` must be its own record. The uniforms are
// position, direction, colour and count, in that order.
int GlRenderer::Impl::PackLights(const LightSlot* slots, int mask, const GLint (&uniforms)[4], int& packed) {
    const int count = std::popcount(unsigned(mask));
    if (packed != mask) {
        // Vertex lights are packed through this buffer too, so kMaxVertexLights must not exceed
        // kMaxPixelLights.
        float buf[3][4 * kMaxPixelLights];
        int slot = 0;
        // m &= m - 1 clears the lowest set bit, so the lights are visited in ascending slot order,
        // which is also from highest to lowest score.
        for (unsigned m = unsigned(mask); m; m &= m - 1, ++slot) {
            const LightSlot& light = slots[std::countr_zero(m)];
            std::memcpy(&buf[0][slot * 4], light.pos, 16);
            std::memcpy(&buf[1][slot * 4], light.dir, 16);
            std::memcpy(&buf[2][slot * 4], light.color, 16);
        }
        if (count > 0)
            for (int k = 0; k < 3; ++k)
                gl::Uniform4fv(uniforms[k], count, buf[k]);
        gl::Uniform1i(uniforms[3], count);
        packed = mask;
    }
    return (1 << count) - 1;
}

// Projects a cube around each pixel light's range to a screen rectangle and keeps the view for
// SplitByLights. It must run after PickLights and again whenever the camera or the viewport
// changes. Directional lights, and those whose cube reaches behind the camera, are marked
// unbounded.
void GlRenderer::Impl::SetLightReach(const Matrix4& viewProj, const UiDamage::PixelRect& view, int targetH) {
    viewRect = view;
    viewProjNow = viewProj;
    viewTargetHeight = targetH;
    const UiOccluder v{float(view.x0), float(view.y0), float(view.x1), float(view.y1)};
    for (int i = 0; i < pixelCount; ++i) {
        lightReachBounded[i] = false;
        const LightSlot& l = pixel[i];
        UiOccluder b;
        if (l.pos[3] <= 0.0f ||
            !ScreenBox(Bounds(l.worldPos, Vector3::One() * (2.0f * l.range)), viewProj, v, b))
            continue;
        // Rounding outwards keeps the partly covered pixels at the rim inside the rectangle;
        // rounding to nearest could cut a light off one pixel early.
        lightReach[i] = {int(std::floor(b.x0)), int(std::floor(b.y0)), int(std::ceil(b.x1)),
                         int(std::ceil(b.y1))};
        lightReachBounded[i] = true;
    }
}

// Decides whether to draw an object with its lights in one rectangle and without them in the rest
// of its screen box. On true, `lit` may be empty, which means that none of its lights reaches its
// visible part. On false the outputs may be half filled and must not be used.
bool GlRenderer::Impl::SplitByLights(const DrawItem& it, UiDamage::PixelRect& lit,
                                     UiDamage::PixelRect& box) const {
    const UiOccluder v{float(viewRect.x0), float(viewRect.y0), float(viewRect.x1), float(viewRect.y1)};
    UiOccluder b;
    if (!ScreenBox(it.bounds, viewProjNow, v, b)) return false;
    auto clip = [](const UiDamage::PixelRect& r, const UiDamage::PixelRect& to) {
        return UiDamage::PixelRect{std::max(r.x0, to.x0), std::max(r.y0, to.y0), std::min(r.x1, to.x1),
                                   std::min(r.y1, to.y1)};
    };
    box = clip({int(std::floor(b.x0)), int(std::floor(b.y0)), int(std::ceil(b.x1)), int(std::ceil(b.y1))},
               viewRect);
    if (box.empty()) return false;
    lit = {};
    for (unsigned m = unsigned(it.pixelMask); m; m &= m - 1) {
        const int light = std::countr_zero(m);
        // One unbounded light could touch any pixel of the object, so no part could go without
        // lights.
        if (!lightReachBounded[light]) return false;
        const UiDamage::PixelRect c = clip(lightReach[light], box);
        if (c.empty()) continue;
        // The union is a single bounding rectangle. Two small lights at opposite corners of the
        // object therefore count as lighting the whole box, and the share test below then tends to
        // turn the split down.
        lit = lit.empty() ? c
                          : UiDamage::PixelRect{std::min(lit.x0, c.x0), std::min(lit.y0, c.y0),
                                                std::max(lit.x1, c.x1), std::max(lit.y1, c.y1)};
    }
    const auto area = [](const UiDamage::PixelRect& r) {
        return r.empty() ? 0.0f : float(r.x1 - r.x0) * float(r.y1 - r.y0);
    };
    // A box of 200 by 100 pixels with a lit part of 50 by 40 has a share of 2000 / 20000 = 0.1,
    // and is split if the limit is at least that. An empty lit area counts as 0.
    return area(lit) <= kMostLitShareToSplit * area(box);
}

// The box has to lie wholly inside one occluder. Two adjoining panels that cover it only together
// do not hide it, which costs a draw but cannot make an object vanish. A box that cannot be
// projected counts as visible.
bool GlRenderer::Impl::HiddenByUi(const Bounds& b, const Matrix4& viewProj, const UiOccluder& view) const {
    if (occluderRects.empty()) return false;
    UiOccluder box;
    if (!ScreenBox(b, viewProj, view, box)) return false;
    for (const UiOccluder& o : occluderRects)
        if (box.x0 >= o.x0 && box.x1 <= o.x1 && box.y0 >= o.y0 && box.y1 <= o.y1) return true;
    return false;
}

// Projects the eight corners and returns their bounding rectangle, not clipped to the view. In a
// view 800 by 600 at the origin, normalised (0.5, 0.5) lands at x = 600, y = 150, as y is flipped.
// It returns false and leaves `box` alone when a corner is at or behind the camera plane, where
// dividing by w would mirror the point or blow it up, so callers must then take the cautious
// branch.
bool GlRenderer::Impl::ScreenBox(const Bounds& b, const Matrix4& viewProj, const UiOccluder& view,
                                 UiOccluder& box) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    const Vector3 mn = b.Min(), mx = b.Max();
    const float* m = viewProj.m;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the minimum or maximum per axis: i = 5 takes the maximum x, the
        // minimum y and the maximum z.
        const float x = i & 1 ? mx.x : mn.x, y = i & 2 ? mx.y : mn.y, z = i & 4 ? mx.z : mn.z;
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (cw <= 1e-4f) return false;
        const float nx = (m[0] * x + m[4] * y + m[8] * z + m[12]) / cw;
        const float ny = (m[1] * x + m[5] * y + m[9] * z + m[13]) / cw;
        const float px = view.x0 + (nx * 0.5f + 0.5f) * (view.x1 - view.x0);
        const float py = view.y1 - (ny * 0.5f + 0.5f) * (view.y1 - view.y0);
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    box = {x0, y0, x1, y1};
    return true;
}

// Screen rectangle of a box in the view held by splitView and splitViewProj, which must be
// current. Where the projection fails the whole view is returned, so the object counts as touching
// whatever is covered there. Otherwise the result may extend past the view.
UiDamage::PixelRect GlRenderer::Impl::TargetBox(const Bounds& bounds) const {
    const UiOccluder view{float(splitView.x0), float(splitView.y0), float(splitView.x1), float(splitView.y1)};
    UiOccluder b;
    if (!ScreenBox(bounds, splitViewProj, view, b)) return splitView;
    return {int(std::floor(b.x0)), int(std::floor(b.y0)), int(std::ceil(b.x1)), int(std::ceil(b.y1))};
}

// Works on the lists Collect has just filled. A small item that touches covered tiles is flagged
// to be drawn around them; a large one adds its overlaps to occluderAreas instead. That list runs
// parallel to coveredTiles.covered(), and an entry stays empty where no large item reaches in.
void GlRenderer::Impl::PlanAroundCovered() {
    occluderAreas.clear();
    if (!coveredTiles.any()) return;
    // Per covered rectangle, the bounds of what reaches into it: one draw each.
    occluderAreas.resize(coveredTiles.covered().size(), UiDamage::PixelRect{});
    for (std::vector<DrawItem>* list : {&opaque, &transparent})
        for (DrawItem& it : *list) {
            const UiDamage::PixelRect box = TargetBox(it.bounds);
            if (!coveredTiles.Touches(box)) continue;
            if (it.indexCount / 3 <= kMostTrianglesToSplit) {
                it.around = true;
                it.box = box;
                continue;
            }
            for (size_t i = 0; i < occluderAreas.size(); ++i) {
                const UiDamage::PixelRect& c = coveredTiles.covered()[i];
                const UiDamage::PixelRect r{std::max(c.x0, box.x0), std::max(c.y0, box.y0),
                                            std::min(c.x1, box.x1), std::min(c.y1, box.y1)};
                if (r.empty()) continue;
                UiDamage::PixelRect& a = occluderAreas[i];
                // Grows the area to hold both rectangles: {0, 0, 10, 10} and {20, 5, 30, 8} give
                // {0, 0, 30, 10}. The empty case is separate because merging with an empty
                // rectangle would drag in its meaningless corner.
                a = a.empty() ? r
                              : UiDamage::PixelRect{std::min(a.x0, r.x0), std::min(a.y0, r.y0),
                                                    std::max(a.x1, r.x1), std::max(a.y1, r.y1)};
            }
        }
}

// Depth of the box's nearest corner along the view direction, found without visiting the corners:
// the centre's depth minus the extents projected on `fwd`, which must have unit length. A box
// centred 50 ahead with extent 2 along the view gives 48. The result is negative when the box
// reaches behind the camera.
float GlRenderer::Impl::NearestDepth(const Bounds& b, const Vector3& camPos, const Vector3& fwd) {
    const Vector3& e = b.extents;
    return Vector3::Dot(b.center - camPos, fwd) -
           (e.x * std::fabs(fwd.x) + e.y * std::fabs(fwd.y) + e.z * std::fabs(fwd.z));
}

// Shortens the view only when there is fog to cover the cut. Linear fog that ends at 400 hides
// everything past 200 at a view distance of 0.5. The other fog modes never become fully opaque, so
// their limit of 1e30 disables the test in Collect. The lower bound of 0.1 also keeps later
// divisions by viewScale finite.
void GlRenderer::Impl::SetView(const QualitySettings::Level& q) {
    const RenderSettings::State& rs = RenderSettings::Get();
    viewScale = rs.fog ? Mathf::Clamp(q.viewDistance, 0.1f, 1.0f) : 1.0f;
    fogHidesBeyond =
        rs.fog && rs.fogMode == RenderSettings::FogMode::Linear && rs.fogEndDistance > rs.fogStartDistance
            ? rs.fogEndDistance * viewScale
            : 1e30f;
}

// Fills the opaque and transparent lists with what this camera can see. Each renderer passes the
// layer, frustum, fog and interface tests, then picks its mesh by distance, and only what survives
// is uploaded. PickLights must have run, as the items carry light masks. A null uiView turns the
// interface test off.
void GlRenderer::Impl::Collect(const Camera& cam, const Frustum& fr, const Vector3& camPos,
                               const Matrix4& viewProj, const UiOccluder* uiView) {
    opaque.clear();
    transparent.clear();
    fogSlope = RenderSettings::MaxFogSlope() / viewScale;
    const Vector3 camFwd = cam.gameObject()->forward();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->mesh) continue;
        GameObject* go = r->gameObject();
        int layer = go->layer();
        if (!(cam.cullingMask & (1u << layer))) continue;
        Bounds b = r->bounds();
        // The straight distance to a point is never less than its depth, so a box whose nearest
        // depth is past the fog's end is fully fogged by either measure.
        if (!fr.Visible(b) || NearestDepth(b, camPos, camFwd) > fogHidesBeyond ||
            (uiView && HiddenByUi(b, viewProj, *uiView))) {
            ++culled;
            continue;
        }
        float dist = Vector3::Distance(b.center, camPos);
        const std::shared_ptr<const Mesh>& mesh = r->meshAt(dist);
        if (!mesh) {
            ++culled;
            continue;
        }
        GpuMesh* gm = Upload(mesh);
        if (!gm) continue;
        std::vector<DrawItem>& list = r->material.kind == Material::Kind::Transparent ? transparent : opaque;
        const Vector3 scale = go->lossyScale();
        const Matrix4 model = Matrix4::TRS(go->position(), go->rotation(), scale);
        // The largest axis scale bounds how long the mesh's longest edge can be in the world.
        // Times the steepest fog slope, it bounds the fog's change across one triangle: an edge of
        // 4 at scale 2 and slope 0.01 changes by at most 0.08. Above the limit, interpolating fog
        // between vertices would show, so the item asks for fog per pixel.
        const float grow = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        const bool fogPerPixel = gm->longestEdge * grow * fogSlope > kMaxFogPerTriangle;
        if (mesh->sections().size() > 1) {
            // The index range and the light mask are placeholders here; AddSections sets them for
            // each run it emits.
            AddSections(list, {r, gm, model, b, dist, layer, 0, 0, 0, fogPerPixel}, *mesh, fr, camPos,
                        viewProj, uiView);
            continue;
        }
        list.push_back({r, gm, model, b, dist, layer, 0, gm->indexCount,
                        LightMask(pixel, pixelCount, layer, b), fogPerPixel});
    }
    // Near to far, so that closer surfaces fill the depth buffer and hidden pixels behind them
    // fail early.
    std::sort(opaque.begin(), opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.dist < b.dist; });
    // Far to near, because blending needs what lies behind to be drawn already. The order goes by
    // the centres of the boxes, so it is approximate for large or interlocking objects.
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.dist > b.dist; });
}

// Culls a mesh section by section and joins neighbouring survivors with the same light mask into
// one draw. Three sections of 300 indices each become one draw of 900 if their masks agree; if the
// middle one is hidden, two draws of 300 remain. Narrower masks per run also spare lights that
// reach just one end of a long mesh.
void GlRenderer::Impl::AddSections(std::vector<DrawItem>& list, const DrawItem& whole, const Mesh& mesh,
                                   const Frustum& fr, const Vector3& camPos, const Matrix4& viewProj,
                                   const UiOccluder* uiView) {
    DrawItem run = whole;
    bool open = false;
    auto close = [&] {
        if (!open) return;
        // The run is sorted by its own centre, not the whole mesh's, which could lie far from the
        // part that is drawn.
        run.dist = Vector3::Distance(run.bounds.center, camPos);
        list.push_back(run);
        open = false;
    };
    for (const Mesh::Section& s : mesh.sections()) {
        const Bounds sb = MeshRenderer::WorldBounds(whole.model, s.bounds);
        if (!fr.Visible(sb) || (uiView && HiddenByUi(sb, viewProj, *uiView))) {
            close();
            continue;
        }
        const int mask = LightMask(pixel, pixelCount, whole.layer, sb);
        // One draw call takes one unbroken index range, so a run can grow only while the next
        // section starts exactly where it ends.
        if (open && run.pixelMask == mask && GLsizei(s.firstIndex) == run.firstIndex + run.indexCount) {
            run.indexCount += GLsizei(s.indexCount);
            run.bounds.Encapsulate(sb);
            continue;
        }
        close();
        run.bounds = sb;
        run.firstIndex = GLsizei(s.firstIndex);
        run.indexCount = GLsizei(s.indexCount);
        run.pixelMask = mask;
        open = true;
    }
    close();
}

// Gathers the opaque renderers whose shadow can matter: inside the light's frustum, and with a
// swept shadow volume that meets the camera's view. Objects outside the view can still qualify,
// which is why the lists made by Collect cannot be reused.
void GlRenderer::Impl::CollectCasters(const Frustum& fr, const Frustum& view, const Vector3& camPos,
                                      const Vector3& lightDir, float longest) {
    casters.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->mesh || !r->castShadows || r->material.kind != Material::Kind::Opaque) continue;
        Bounds b = r->bounds();
        if (!fr.Visible(b)) continue;
        // Most of the map's square is off screen (beside and behind the camera): a caster whose
        // shadow cannot fall into the view is not drawn. Traffic queueing beside the car once
        // put some 30 000 triangles a frame into the map, twice the whole scene's.
        const float floorY = std::min(b.Min().y, camPos.y - kDeepestShadowBelowCamera);
        if (!view.Visible(ShadowSweep(b, lightDir, floorY, longest))) continue;
        // What the view draws at this distance casts: a stand-in far off, nothing past its reach.
        const std::shared_ptr<const Mesh>& mesh = r->meshAt(Vector3::Distance(b.center, camPos));
        if (!mesh) continue;
        GpuMesh* gm = Upload(mesh);
        if (!gm) continue;
        GameObject* go = r->gameObject();
        casters.push_back({r, gm, Matrix4::TRS(go->position(), go->rotation(), go->lossyScale()), b, 0.0f,
                           go->layer(), 0, gm->indexCount, 0});
    }
}

// Renders the depth map for `sun`, which must not be null, and returns the matrix from world space
// to map coordinates. When it returns false nothing was drawn and shadowMat is unchanged, so
// shadows must stay off. On success the shadow framebuffer and viewport are still bound and the
// scissor test is off: the caller has to bind its own target again.
bool GlRenderer::Impl::RenderShadowMap(Light* sun, const Vector3& camPos, const Vector3& camFwd,
                                       const Frustum& camView, const QualitySettings::Level& q,
                                       Matrix4& shadowMat) {
    const Vector3 sunLight = Lin(sun->color, sun->intensity);
    shadowMapSize = QualitySettings::ShadowMapSize(q, std::max({sunLight.x, sunLight.y, sunLight.z}));
    if (!ShadowProgram() || !EnsureShadowMap(shadowMapSize)) return false;
    float distance = q.shadowDistance;
    // The square is pushed ahead of the camera because little of what lies behind is seen. At a
    // shadow distance of 100 the centre is 45 ahead and the half width 55, so with the light
    // square to the view it spans from 10 behind to 100 ahead.
    float radius = distance * 0.55f;
    Vector3 center = camPos + camFwd * (distance * 0.45f);
    Quaternion rot = sun->gameObject()->rotation();
    // The light's view sits at the world origin rather than at the camera. This fixes the texel
    // grid to the world; were the view centred on the camera, the snapping below would have
    // nothing to snap.
    Matrix4 view = Matrix4::View(Vector3::Zero(), rot);
    Vector3 c = view.MultiplyPoint3x4(center);
    // Snap to whole texels so the shadow edges do not crawl as the camera moves.
    float texel = 2.0f * radius / float(shadowMapSize);
    // With a half width of 55 and 1024 texels, one texel is about 0.107 units, and a centre at 10
    // snaps to 93 texels, about 9.99.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Depth reaches 300 units either side of the centre, so casters well outside the square
    // towards the sun are still caught. The sign of c.z is flipped because view space looks down
    // negative z: c.z = -50 gives a near plane of -250 and a far plane of 350.
    Matrix4 proj =
        Matrix4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - 300.0f, -c.z + 300.0f);
    Matrix4 vp = proj * view;
    Frustum fr;
    fr.From(vp);
    CollectCasters(fr, camView, camPos, sun->gameObject()->forward(), 2.0f * radius);

    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    gl::Viewport(0, 0, shadowMapSize, shadowMapSize);
    // glClear obeys both the scissor rectangle and the depth mask, so these two states must be set
    // before it or parts of the old map would survive.
    gl::Disable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_DEPTH_TEST);
    // Drawing both sides lets open, one-sided meshes cast from either direction. Lit faces then
    // end up in the map themselves, and the polygon offset pushes them back so that they do not
    // shadow themselves.
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 3.0f);
    gl::UseProgram(shadowProg);
    gl::UniformMatrix4fv(shadowViewProj, 1, GL_FALSE, vp.m);
    for (const DrawItem& it : casters) {
        gl::UniformMatrix4fv(shadowModel, 1, GL_FALSE, it.model.m);
        gl::BindVertexArray(it.mesh->vao);
        gl::DrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++draws;
    }
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::Enable(GL_CULL_FACE);
    // Maps clip coordinates from -1..1 to the 0..1 of texture coordinates and stored depth: -1
    // becomes 0 and 1 stays 1. The entries not set here must come from an identity matrix.
    Matrix4 bias;
    bias.m[0] = bias.m[5] = bias.m[10] = 0.5f;
    bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;
    shadowMat = bias * vp;
    return true;
}

// Sets what the objects of a pass share on one program, and leaves that program bound. It also
// records which lights the program now holds; DrawItems trusts those records to skip uploads, so
// this must run again after each PickLights.
void GlRenderer::Impl::SetFrameUniforms(const LitProgram& lp, const Matrix4& viewProj, const Vector3& camPos,
                                        const Vector3& camFwd, Light* sun, bool shadowsOn,
                                        const Matrix4& shadowMat, const QualitySettings::Level& q) {
    const RenderSettings::State& rs = RenderSettings::Get();
    gl::UseProgram(lp.id);
    gl::UniformMatrix4fv(lp.uViewProj, 1, GL_FALSE, viewProj.m);
    gl::Uniform3f(lp.uCamPos, camPos.x, camPos.y, camPos.z);
    if (lp.uCamFwd >= 0) gl::Uniform3f(lp.uCamFwd, camFwd.x, camFwd.y, camFwd.z);
    Vector3 sunDir{0, 1, 0}, sunCol{0, 0, 0};
    if (sun) {
        sunDir = -sun->gameObject()->forward();
        sunCol = Lin(sun->color, sun->intensity);
    }
    gl::Uniform3f(lp.uSunDir, sunDir.x, sunDir.y, sunDir.z);
    gl::Uniform3f(lp.uSunColor, sunCol.x, sunCol.y, sunCol.z);
    Vector3 a = Lin(rs.ambientSkyColor, rs.ambientIntensity),
            g = Lin(rs.ambientGroundColor, rs.ambientIntensity);
    gl::Uniform3f(lp.uAmbSky, a.x, a.y, a.z);
    gl::Uniform3f(lp.uAmbGround, g.x, g.y, g.z);
    Vector3 st = Lin(rs.skyTopColor), sh = Lin(rs.skyHorizonColor);
    // With fog on, the horizon colour is replaced by the fog's, so the sky term on surfaces agrees
    // with the haze behind them.
    if (rs.fog) sh = Lin(rs.fogColor);
    gl::Uniform3f(lp.uSkyTop, st.x, st.y, st.z);
    gl::Uniform3f(lp.uSkyHorizon, sh.x, sh.y, sh.z);
    // Terms of the shader's FogAmount: linear ramp d * x + y; exponential 1 - 2^-(t or t²), t = d * z.
    float fog[4] = {0, 0, 0, 0};
    if (rs.fog) {
        constexpr float kLog2e = 1.44269504f;
        switch (rs.fogMode) {
        case RenderSettings::FogMode::Linear: {
            float span = std::max(rs.fogEndDistance - rs.fogStartDistance, 1e-3f);
            // With a start of 50, an end of 250 and a scale of 0.5 the terms are 0.01 and -0.25:
            // the ramp is 0 at distance 25 and 1 at 125, both ends drawn in by the scale.
            fog[0] = 1.0f / (span * viewScale);
            fog[1] = -rs.fogStartDistance / span;
            break;
        }
        case RenderSettings::FogMode::Exponential:
            // The shader works with powers of two, so the density is multiplied by log2(e): e^-x
            // equals 2^(-1.4427 x).
            fog[2] = rs.fogDensity * kLog2e / viewScale;
            break;
        default:
            // The shader squares this term, so the conversion factor goes in as its square root.
            // fog[3] = 1 selects the squared form.
            fog[2] = rs.fogDensity * std::sqrt(kLog2e) / viewScale;
            fog[3] = 1.0f;
            break;
        }
    }
    gl::Uniform4f(lp.uFog, fog[0], fog[1], fog[2], fog[3]);
    Vector3 fc = Lin(rs.fogColor);
    gl::Uniform3f(lp.uFogColor, fc.x, fc.y, fc.z);
    float buf[4 * kMaxPixelLights * 3] = {};
    for (int i = 0; i < pixelCount; ++i) {
        std::memcpy(&buf[i * 4], pixel[i].pos, 16);
        std::memcpy(&buf[(kMaxPixelLights + i) * 4], pixel[i].dir, 16);
        std::memcpy(&buf[(2 * kMaxPixelLights + i) * 4], pixel[i].color, 16);
    }
    gl::Uniform1i(lp.uPLightCount, pixelCount);
    // Each light now sits in the slot of its own index, which is what a mask of all ones
    // describes: three lights give 7. PackLights then skips the upload for objects lit by exactly
    // that set.
    lp.packedMask = (1 << pixelCount) - 1;
    lp.packedVertexMask = (1 << vertexCount) - 1;
    gl::Uniform1i(lp.uVLightCount, vertexCount);
    // The fixed-count program reads every slot it has: the ones without a light stay black.
    int slots = lp.fixedPixelLights > 0 ? lp.fixedPixelLights : pixelCount;
    lp.slot0Light = 0;
    if (slots > 0) {
        gl::Uniform4fv(lp.uPLightPos, slots, &buf[0]);
        gl::Uniform4fv(lp.uPLightDir, slots, &buf[kMaxPixelLights * 4]);
        gl::Uniform4fv(lp.uPLightColor, slots, &buf[2 * kMaxPixelLights * 4]);
    }
    // The buffer is reused with a different block size, so the pixel lights must have been
    // uploaded before this point.
    for (int i = 0; i < vertexCount; ++i) {
        std::memcpy(&buf[i * 4], vertexL[i].pos, 16);
        std::memcpy(&buf[(kMaxVertexLights + i) * 4], vertexL[i].dir, 16);
        std::memcpy(&buf[(2 * kMaxVertexLights + i) * 4], vertexL[i].color, 16);
    }
    if (vertexCount > 0) {
        gl::Uniform4fv(lp.uVLightPos, vertexCount, &buf[0]);
        gl::Uniform4fv(lp.uVLightDir, vertexCount, &buf[kMaxVertexLights * 4]);
        gl::Uniform4fv(lp.uVLightColor, vertexCount, &buf[2 * kMaxVertexLights * 4]);
    }
    if (shadowsOn) {
        gl::UniformMatrix4fv(lp.uShadowMat, 1, GL_FALSE, shadowMat.m);
        // Hard shadows are a little darker and use a narrower sample spacing, 0.6 of a texel
        // against 1.3, expressed as a fraction of the map's width.
        float strength = sun && sun->shadows == Light::Shadows::Hard ? 0.9f : 0.82f;
        float texel = (sun && sun->shadows == Light::Shadows::Hard ? 0.6f : 1.3f) / float(shadowMapSize);
        gl::Uniform4f(lp.uShadowParams, texel, strength, q.shadowDistance * 0.75f, q.shadowDistance);
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, shadowTex);
        // Back to unit 0, because DrawItems binds material textures to whichever unit is active
        // and would otherwise replace the shadow map.
        gl::ActiveTexture(GL_TEXTURE0);
    }
}

// Draws a list in the given order, choosing a program per object from its light mask, fog need and
// texture. Each program it can pick must have been through SetFrameUniforms. Bindings are compared
// with the previous item's, so the saving depends on neighbours sharing meshes, textures or
// programs.
void GlRenderer::Impl::DrawItems(const LitSet& programs, const std::vector<DrawItem>& items) {
    const LitPair* withLights = programs.withLights;
    const LitPair* withLight = programs.withLight;
    GLuint lastVao = 0, lastTex = 0;
    const LitProgram* current = nullptr;
    const bool grainAsMean = software && !QualitySettings::current().perPixelLighting;
    for (const DrawItem& it : items) {
        const Material& m = it.r->material;
        const TexelStats* texels = &kWhiteTexels;
        GLuint tex = TextureFor(m.mainTexture, &texels);
        // On a software rasteriser the asphalt's grain alone cost a day race about 15 % of its
        // frames; lit per vertex, its mean colour reads much the same.
        Vector3 bc = Lin(m.color());
        if (grainAsMean && m.mainTexture && m.mainTexture->grain) {
            // The mean colour moves into the base colour and the white texture stands in for the
            // image, which also makes `bind` choose the pair's white-texture program.
            bc = {bc.x * texels->mean[0], bc.y * texels->mean[1], bc.z * texels->mean[2]};
            texels = &kWhiteTexels;
            tex = whiteTex;
        }
        if (tex != lastTex) {
            gl::BindTexture(GL_TEXTURE_2D, tex);
            lastTex = tex;
        }
        if (it.mesh->vao != lastVao) {
            gl::BindVertexArray(it.mesh->vao);
            lastVao = it.mesh->vao;
        }
        // Binds the program for the pixel lights of `lights` (a mask of the picked ones) and sets
        // the object's uniforms on it.
        const int vertexMask = LightMask(vertexL, vertexCount, it.layer, it.bounds);
        auto bind = [&](int lights) {
            // Clearing the lowest bit leaves 0 when exactly one light is set: 4 & 3 is 0, while 6
            // & 5 is 4. Several lights take the general program, and fog per pixel is considered
            // only for objects without pixel lights.
            const bool single = withLight && lights && (lights & (lights - 1)) == 0;
            const LitPair* lit = single ? withLight : lights ? withLights : nullptr;
            const LitPair& pair = lit                                   ? *lit
                                  : it.fogPerPixel && programs.pixelFog ? *programs.pixelFog
                                                                        : *programs.base;
            const LitProgram* want = &pair[tex == whiteTex ? 1 : 0];
            if (want != current) {
                current = want;
                gl::UseProgram(current->id);
            }
            const LitProgram& lp = *current;
            int pixelMask = lights;
            if (single) {
                int light = std::countr_zero(unsigned(lights));
                // The one-light program reads slot 0 alone, so light 2 (mask 4) is copied there
                // and the mask becomes 1. Consecutive objects under the same lamp skip the copy.
                if (lp.slot0Light != light) {
                    gl::Uniform4fv(lp.uPLightPos, 1, pixel[light].pos);
                    gl::Uniform4fv(lp.uPLightDir, 1, pixel[light].dir);
                    gl::Uniform4fv(lp.uPLightColor, 1, pixel[light].color);
                    lp.slot0Light = light;
                }
                pixelMask = 1;
            } else if (lights && lp.fixedPixelLights == 0) {
                // A program with a fixed light count skips the packing and keeps the original
                // mask, which still fits because SetFrameUniforms put each light in the slot of
                // its own index.
                pixelMask = PackLights(pixel, lights,
                                       {lp.uPLightPos, lp.uPLightDir, lp.uPLightColor, lp.uPLightCount},
                                       lp.packedMask);
            }
            gl::UniformMatrix4fv(lp.uModel, 1, GL_FALSE, it.model.m);
            GameObject* go = it.r->gameObject();
            Vector3 s = go->lossyScale();
            auto inv = [](float v) { return std::fabs(v) > 1e-8f ? 1.0f / v : 0.0f; };
            // Normals need the inverse transpose of the model matrix, which for a rotation times a
            // scale is the rotation times the reciprocal scale. At scale (2, 1, 1) a normal's x is
            // halved before rotating. A zero scale yields 0 instead of infinity.
            Matrix4 nm = Matrix4::TRS(Vector3::Zero(), go->rotation(), {inv(s.x), inv(s.y), inv(s.z)});
            float n3[9] = {nm.m[0], nm.m[1], nm.m[2], nm.m[4], nm.m[5], nm.m[6], nm.m[8], nm.m[9], nm.m[10]};
            gl::UniformMatrix3fv(lp.uNormalMat, 1, GL_FALSE, n3);
            gl::Uniform4f(lp.uBaseColor, bc.x, bc.y, bc.z, m.color().a);
            Vector3 em = Lin(m.emissionColor());
            gl::Uniform3f(lp.uEmission, em.x, em.y, em.z);
            float smoothness = Mathf::Clamp01(m.smoothness);
            gl::Uniform3f(lp.uSurface, smoothness, Mathf::Clamp01(m.metallic),
                          m.kind == Material::Kind::Emissive ? 1.0f : 0.0f);
            // The exponent grows by doubling, so equal steps in smoothness look alike: 0 gives 2,
            // 0.5 gives 64 and 1 gives 2048.
            gl::Uniform1f(lp.uSpecPower, std::exp2(smoothness * 10.0f + 1.0f));
            gl::Uniform4f(lp.uUvST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                          m.mainTextureOffset.y);
            gl::Uniform1i(lp.uPLightMask, pixelMask);
            gl::Uniform1i(lp.uVLightMask,
                          PackLights(vertexL, vertexMask,
                                     {lp.uVLightPos, lp.uVLightDir, lp.uVLightColor, lp.uVLightCount},
                                     lp.packedVertexMask));
            gl::Uniform1i(lp.uReceiveShadows, it.r->receiveShadows ? 1 : 0);
            gl::Uniform1i(lp.uTexSrgb, m.mainTexture && m.mainTexture->srgb ? 1 : 0);
            if (lp.uTexMax >= 0) gl::Uniform3fv(lp.uTexMax, 1, texels->brightest);
            if (lp.uTexLo >= 0) {
                gl::Uniform3fv(lp.uTexLo, 1, texels->low);
                gl::Uniform3fv(lp.uTexHi, 1, texels->high);
            }
        };
        // GL takes the start as a byte offset into the index buffer: index 300 lies at byte 1200.
        const void* first = reinterpret_cast<const void*>(uintptr_t(it.firstIndex) * sizeof(uint32_t));
        auto draw = [&] { gl::DrawElements(GL_TRIANGLES, it.indexCount, GL_UNSIGNED_INT, first); };
        UiDamage::PixelRect lit, box;
        if (it.around) {
            bind(it.pixelMask);
            DrawAround(it.box, draw);
        } else if (programs.perPixel && it.pixelMask && SplitByLights(it, lit, box)) {
            // Each light's loop turn costs every pixel the object covers: only where its lights
            // reach is it drawn with them. Per pixel the programs differ by the lights alone, so
            // no seam shows where the pieces meet.
            gl::Enable(GL_SCISSOR_TEST);
            if (!lit.empty()) {
                bind(it.pixelMask);
                ScissorTo(lit, viewTargetHeight);
                draw();
                ++draws;
            }
            bind(0);
            // Strips above, below, left and right of the lit part. For a box 0,0 to 100,100 with
            // 30,40 to 60,70 lit they are 0,0-100,40, then 0,70-100,100, then 0,40-30,70 and
            // 60,40-100,70. They do not overlap each other or the lit part, so a transparent
            // object blends once per pixel. With nothing lit, the first strip is the whole box and
            // the others are skipped.
            const UiDamage::PixelRect around[4] = {{box.x0, box.y0, box.x1, lit.empty() ? box.y1 : lit.y0},
                                                   {box.x0, lit.y1, box.x1, box.y1},
                                                   {box.x0, lit.y0, lit.x0, lit.y1},
                                                   {lit.x1, lit.y0, box.x1, lit.y1}};
            for (const UiDamage::PixelRect& r : around) {
                if (r.empty() || (lit.empty() && &r != &around[0])) continue;
                ScissorTo(r, viewTargetHeight);
                draw();
                ++draws;
            }
            gl::Disable(GL_SCISSOR_TEST);
        } else {
            bind(it.pixelMask);
            draw();
            ++draws;
        }
        // Counted once per item, even where the item was drawn in several pieces.
        tris += it.indexCount / 3;
        trianglesUnflushed += it.indexCount / 3;
        FlushBatch(false);
    }
}

// The sun is a direction, infinitely far off, so the planes' offsets are ignored and only their
// normals count. The test leans towards true: a disc just past a corner may still select the
// program with the disc, which costs time but never drops a visible sun.
bool GlRenderer::Impl::SunOnScreen(const Frustum& fr, const Vector3& toSun, float sunSize) {
    if (sunSize <= 0.0f) return false;
    // The shader's disc edge: cos(angle) = 1 - 0.00012 size², so angle ≈ 0.0155 size; twice
    // that and a little more covers the smoothed rim.
    float reach = std::sin(std::min(0.035f * sunSize + 0.005f, 1.5f));
    for (int i = 0; i < 4; ++i)
        if (Vector3::Dot(fr.p[i].n, toSun) < -reach) return false;
    return true;
}

// Fills in the background behind the meshes, testing depth without writing it, and then restores
// both depth settings. It picks the program with or without the sun's disc, and leaves out grid
// cells hidden by the ground or the interface.
void GlRenderer::Impl::DrawSky(const Matrix4& viewProj, const Frustum& fr, const Vector3& camPos, Light* sun,
                               const UiOccluder* uiView, float pixelsPerRadian) {
    const RenderSettings::State& rs = RenderSettings::Get();
    Vector3 sd{0, 1, 0}, sc{0, 0, 0};
    float sunSize = 0.0f;
    if (sun) {
        sd = -sun->gameObject()->forward();
        // Capped for the sky alone; SetFrameUniforms gives the surfaces the sun's full intensity.
        sc = Lin(sun->color, std::min(sun->intensity, 1.5f));
        sunSize = rs.sunSize;
    }
    // Without its disc, should the driver refuse the sun's program: the sky is the most of it.
    int disc = SunOnScreen(fr, sd, sunSize) ? 1 : 0;
    if (disc && !SkyProgramFor(1)) disc = 0;
    if (!SkyProgramFor(disc)) return;
    const SkyProgram& sp = sky[disc];
    gl::UseProgram(sp.id);
    Matrix4 inv = viewProj.Inverse();
    gl::UniformMatrix4fv(sp.uInvViewProj, 1, GL_FALSE, inv.m);
    gl::Uniform3f(sp.uCamPos, camPos.x, camPos.y, camPos.z);
    Vector3 t = Lin(rs.skyTopColor), h = Lin(rs.skyHorizonColor), g = Lin(rs.skyGroundColor);
    gl::Uniform3f(sp.uSkyTop, t.x, t.y, t.z);
    gl::Uniform3f(sp.uSkyHorizon, h.x, h.y, h.z);
    gl::Uniform3f(sp.uSkyGround, g.x, g.y, g.z);
    gl::Uniform3f(sp.uSunDir, sd.x, sd.y, sd.z);
    gl::Uniform3f(sp.uSunColor, sc.x, sc.y, sc.z);
    gl::Uniform2f(sp.uSun, sunSize, rs.starIntensity);
    gl::Uniform4f(sp.uFog, rs.fog ? 1.0f : 0.0f, 0, 0, 0);
    Vector3 fc = Lin(rs.fogColor);
    gl::Uniform3f(sp.uFogColor, fc.x, fc.y, fc.z);
    gl::DepthMask(GL_FALSE);
    // Lets through fragments whose depth equals the cleared value, which GL_LESS would reject.
    gl::DepthFunc(GL_LEQUAL);
    gl::BindVertexArray(skyVao);
    // Where the ground covers the screen's lower part, the rows there would only be
    // rasterised to fail the depth test: a software rasteriser pays for that per pixel too.
    const int firstRow = rs.groundHidesLowerSky ? SkyGrid::FirstVisibleRow(inv, camPos) : 0;
    const auto skipped = GLsizei(firstRow * SkyGrid::kIndicesPerRow);
    if (uiView && !occluderRects.empty() && skipped < skyIndexCount) {
        // The same for the cells behind the interface's opaque panels.
        SkyGrid::IndicesOutside(firstRow, occluderRects, *uiView, skyCut);
        if (!skyCut.empty()) {
            // The element buffer binding is part of the vertex array object, so this changes
            // skyVao itself. It must be set back to skyIbo afterwards, or later uncut draws would
            // read these indices. The buffer has to be large enough for the largest cut, since
            // BufferSubData cannot grow it.
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyCutIbo);
            gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(skyCut.size() * sizeof(uint16_t)),
                              skyCut.data());
            DrawAroundIfCovered(
                [&] { gl::DrawElements(GL_TRIANGLES, GLsizei(skyCut.size()), GL_UNSIGNED_SHORT, nullptr); });
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
        }
    } else if (skipped < skyIndexCount) {
        DrawAroundIfCovered([&] {
            gl::DrawElements(GL_TRIANGLES, skyIndexCount - skipped, GL_UNSIGNED_SHORT,
                             (void*)(uintptr_t(skipped) * sizeof(uint16_t)));
        });
    }
    // Must stay ahead of the depth state being restored below, because DrawStars sets none of its
    // own.
    if (rs.starIntensity > 0.0f && starCount > 0 && firstRow < SkyGrid::kRows && StarProgram())
        DrawStars(viewProj, rs.starIntensity, pixelsPerRadian);
    gl::DepthFunc(GL_LESS);
    gl::DepthMask(GL_TRUE);
}

void GlRenderer::Impl::DrawStars(const Matrix4& viewProj, float intensity, float pixelsPerRadian) {
    // Scales with the view's resolution, with a floor of one pixel so that stars do not shrink
    // away on small screens.
    const float size = std::max(1.0f, pixelsPerRadian / float(SkyGrid::kStarCells));
    gl::UseProgram(starProg);
    gl::UniformMatrix4fv(starViewProj, 1, GL_FALSE, viewProj.m);
    gl::Uniform2f(starParams, intensity, size);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_ONE, GL_ONE);
    gl::BindVertexArray(starVao);
    DrawAroundIfCovered([&] { gl::DrawArrays(GL_POINTS, 0, starCount); });
    gl::Disable(GL_BLEND);
}

// Builds camera-facing quads on the CPU and draws them in a single call. Blending is additive, so
// their order does not matter and no sorting is needed.
void GlRenderer::Impl::DrawHalos(const Camera& cam, const Matrix4& viewProj, const Vector3& camPos) {
    haloVerts.clear();
    GameObject* cgo = cam.gameObject();
    Vector3 right = cgo->right(), up = cgo->up();
    for (Halo* h : Halo::all()) {
        GameObject* go = h->gameObject();
        if (!go || !(cam.cullingMask & (1u << go->layer())) || h->size <= 0.0f) continue;
        Vector3 p = go->position();
        Vector3 toCam = camPos - p;
        float d = toCam.Magnitude();
        // The lower bound also protects the division by d further down.
        if (d < 0.01f || d > cam.farClipPlane) continue;
        // Dividing by viewScale matches the shortened fog on the meshes: at a scale of 0.5 a halo
        // 100 away fades as if it were 200 away.
        float fade = 1.0f - RenderSettings::FogAmount(d / viewScale);
        float a = Mathf::Clamp01(h->color.a * fade);
        // Below about one step of an 8-bit channel the sprite would add nothing visible.
        if (a <= 0.004f) continue;
        // Pull the sprite towards the camera so the lamp's own geometry does not cut it.
        p = p + toCam / d * std::min(h->size * 0.6f, d * 0.5f);
        uint32_t rgba = PackColor(h->color.r, h->color.g, h->color.b, a);
        // The size is a half width: a halo of size 2 is 4 units across.
        Vector3 r = right * h->size, u = up * h->size;
        HaloVertex q[4] = {{p.x - r.x - u.x, p.y - r.y - u.y, p.z - r.z - u.z, 0, 0, rgba},
                           {p.x + r.x - u.x, p.y + r.y - u.y, p.z + r.z - u.z, 1, 0, rgba},
                           {p.x + r.x + u.x, p.y + r.y + u.y, p.z + r.z + u.z, 1, 1, rgba},
                           {p.x - r.x + u.x, p.y - r.y + u.y, p.z - r.z + u.z, 0, 1, rgba}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order)
            haloVerts.push_back(q[i]);
    }
    if (haloVerts.empty() || !HaloProgram()) return;
    gl::UseProgram(haloProg);
    gl::UniformMatrix4fv(haloViewProj, 1, GL_FALSE, viewProj.m);
    gl::BindVertexArray(haloVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, haloVbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(haloVerts.size() * sizeof(HaloVertex)), haloVerts.data(),
                   GL_STREAM_DRAW);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_ONE, GL_ONE);
    // Depth is still tested, so geometry hides halos behind it, but without writes overlapping
    // halos do not cut into each other.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    DrawAroundIfCovered([&] { gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(haloVerts.size())); });
    gl::Enable(GL_CULL_FACE);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
}

} // namespace pf
