#include "content/cars/CarCosmetics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "content/garage/CosmeticCatalogue.h"
#include "content/meshes/Drawn.h"
#include "content/meshes/MeshBuilder.h"
#include "content/textures/DecalTextures.h"
#include "customisation/VX_VehicleUpgrade_Decal.h"
#include "customisation/VX_VehicleUpgrade_DecalManager.h"
#include "customisation/VX_VehicleUpgrade_Neon.h"
#include "customisation/VX_VehicleUpgrade_NeonManager.h"
#include "customisation/VX_VehicleUpgrade_Paint.h"
#include "customisation/VX_VehicleUpgrade_PaintManager.h"
#include "customisation/VX_VehicleUpgrade_Siren.h"
#include "customisation/VX_VehicleUpgrade_SirenManager.h"
#include "customisation/VX_VehicleUpgrade_Spoiler.h"
#include "customisation/VX_VehicleUpgrade_SpoilerManager.h"
#include "customisation/VX_VehicleUpgrade_WheelManager.h"
#include "customisation/XNeonGlow.h"
#include "customisation/XSirenLights.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace zx {

namespace {

using pf::Color;
using pf::GameObject;
using pf::Vector3;
using Body = PlayerCarSpec::Body;
using Mesh = std::shared_ptr<const pf::Mesh>;

// Hatchbacks and 4x4s have no boot lid: their spoilers sit on the roof's trailing edge.
bool RoofMounted(Body body) {
    return body == Body::Hatchback || body == Body::Suv;
}

// ---- spoilers: the painted part, and the dark struts and end plates of the wings ----
struct SpoilerMeshes {
    Mesh paint, trim;
};

SpoilerMeshes MakeSpoiler(cosmetics::SpoilerKind kind, Body body) {
    const CarBodyStyle& s = BodyStyle(body);
    const float w = s.width * (RoofMounted(body) ? 0.78f : 0.86f);
    MeshBuilder paint, trim;
    trim.SetColor(Color::Hex(0x15171B));
    switch (kind) {
    case cosmetics::SpoilerKind::Lip:
        // A thin blade along the boot edge, tipped up at the back.
        paint.SetTransform(pf::Matrix4::TRS({0, 0.03f, 0}, pf::Quaternion::Euler(-8, 0, 0), Vector3::One()));
        paint.Box({0, 0, 0}, {w, 0.04f, 0.16f});
        break;
    case cosmetics::SpoilerKind::DuckTail: {
        // A wedge that kicks up out of the deck.
        const float d = 0.36f, h = 0.13f, hw = w * 0.5f;
        const Vector3 fl{-hw, 0, d * 0.5f}, fr{hw, 0, d * 0.5f}, bl{-hw, 0, -d * 0.5f}, br{hw, 0, -d * 0.5f};
        const Vector3 tl{-hw, h, -d * 0.5f}, tr{hw, h, -d * 0.5f};
        paint.Quad(fl, fr, tr, tl); // sloping top
        paint.Quad(bl, tl, tr, br); // back face
        paint.Quad(fl, tl, bl, bl); // left cheek (a triangle)
        paint.Quad(fr, br, tr, tr); // right cheek
        break;
    }
    case cosmetics::SpoilerKind::Wing:
    case cosmetics::SpoilerKind::TallWing: {
        const bool tall = kind == cosmetics::SpoilerKind::TallWing;
        const float height = tall ? 0.40f : 0.17f, span = tall ? w * 1.08f : w, chord = tall ? 0.34f : 0.28f;
        paint.SetTransform(pf::Matrix4::TRS({0, height, 0}, pf::Quaternion::Euler(-7, 0, 0), Vector3::One()));
        paint.Box({0, 0, 0}, {span, 0.035f, chord});
        paint.ResetTransform();
        for (float side : {-1.0f, 1.0f}) {
            trim.Box({side * span * 0.32f, height * 0.5f, -0.02f}, {0.04f, height, 0.1f});
            trim.Box({side * (span * 0.5f + 0.012f), height + 0.02f, 0},
                     {0.024f, tall ? 0.16f : 0.1f, chord + 0.04f});
        }
        break;
    }
    }
    SpoilerMeshes out;
    out.paint = paint.Build("Spoiler");
    if (trim.vertexCount() > 0) out.trim = trim.Build("SpoilerTrim");
    return out;
}

void AddSpoilers(GameObject& mods, const PlayerCarSpec& spec, const CarBodyStyle& style,
                 const Color& factory) {
    GameObject* holder = mods.CreateChild("Spoilers");
    holder->AddComponent<VX_VehicleUpgrade_SpoilerManager>();
    const float half = style.length * 0.5f;
    Vector3 at{0, style.beltHeight - style.deckDrop - 0.01f, -half + 0.3f};
    if (RoofMounted(spec.body))
        at = {0, style.roofHeight - 0.01f, style.cabinRear * style.length + style.rearRake * 0.5f};
    for (size_t k = 0; k < cosmetics::kSpoilers.size(); ++k) {
        const auto kind = cosmetics::SpoilerKind(k);
        // One mesh per body type and kind, shared by the cars of that type; a car's own width
        // scales the part's object.
        static std::map<std::pair<int, int>, SpoilerMeshes> meshes;
        SpoilerMeshes& m = meshes[{int(k), int(spec.body)}];
        if (!m.paint) m = MakeSpoiler(kind, spec.body);

        GameObject* go = holder->CreateChild("Spoiler_" + std::to_string(k + 1));
        go->SetLocalPosition(at);
        go->SetLocalScale({spec.widthScale, 1.0f, 1.0f});
        pf::Material paint = Lit(factory * VX_VehicleUpgrade_Paint::kShownShade, 0.85f, 0.3f);
        auto* part = go->AddComponent<VX_VehicleUpgrade_Spoiler>();
        part->bodyRenderer = AddRenderer(go, m.paint, paint);
        part->index = 0;
        part->factoryColor = factory;
        if (m.trim) AddRenderer(go->CreateChild("Struts"), m.trim, Lit(Color::White(), 0.4f, 0.2f));
    }
}

// ---- sirens: lenses in red and blue on a dark base, flashed by XSirenLights ----
void AddSirens(GameObject& mods, const CarBodyStyle& style) {
    GameObject* holder = mods.CreateChild("Sirens");
    holder->AddComponent<VX_VehicleUpgrade_SirenManager>();
    static const Mesh cube = MakeCube();
    pf::Material base = Lit(Color::Hex(0x1A1C20), 0.5f, 0.3f);
    auto lens = [](const Color& c) {
        pf::Material m(pf::Material::Kind::Emissive, c * 0.6f);
        m.EnableKeyword("_EMISSION");
        m.SetColor("_EmissionColor", c * 0.25f);
        return m;
    };
    const Color red = Color::Hex(0xFF1A1A), blue = Color::Hex(0x0D26FF);
    const float half = style.length * 0.5f;
    const float zf = style.cabinFront * style.length - style.screenRake,
                zr = style.cabinRear * style.length + style.rearRake;

    auto make = [&](const char* name, Vector3 at, Vector3 baseSize, Vector3 lensSize, float lensGap,
                    Vector3 lightAt) {
        GameObject* go = holder->CreateChild(name);
        go->SetLocalPosition(at);
        go->AddComponent<VX_VehicleUpgrade_Siren>();
        auto* lights = go->AddComponent<XSirenLights>();
        lights->red = red;
        lights->blue = blue;
        if (baseSize.x > 0.0f) {
            GameObject* b = go->CreateChild("Base");
            b->SetLocalScale(baseSize);
            AddRenderer(b, cube, base);
        }
        for (int side = 0; side < 2; ++side) {
            GameObject* l = go->CreateChild(side == 0 ? "Red Lens" : "Blue Lens");
            l->SetLocalPosition(
                {(side == 0 ? -1.0f : 1.0f) * lensGap, baseSize.y * 0.5f + lensSize.y * 0.5f - 0.01f, 0});
            l->SetLocalScale(lensSize);
            pf::MeshRenderer* r = AddRenderer(l, cube, lens(side == 0 ? red : blue), false);
            (side == 0 ? lights->redLens : lights->blueLens) = r;
        }
        GameObject* lamp = go->CreateChild("Flash");
        lamp->SetLocalPosition(lightAt);
        auto* light = lamp->AddComponent<pf::Light>();
        light->type = pf::Light::Type::Point;
        light->range = 9.0f;
        light->intensity = 0.0f;
        light->SetEnabled(false);
        lights->flashLight = light;
    };
    make("Siren_1", {0, style.roofHeight + 0.03f, (zf + zr) * 0.5f}, {style.width * 0.6f, 0.05f, 0.22f},
         {style.width * 0.27f, 0.08f, 0.18f}, style.width * 0.15f, {0, 0.35f, 0});
    // The grille pair: two small strobes in the grille, lit in the same turns.
    const float ride = style.rideHeight;
    make("Siren_2", {0, ride + 0.33f, half + 0.035f}, {0, 0, 0}, {0.16f, 0.07f, 0.03f}, 0.14f,
         {0, 0.2f, 0.5f});
}

// ---- neons: a glow laid on the road under the car, brightest under the sills ----
// A rounded frame of soft light: opaque over the car's footprint, fading out `margin` beyond it.
// The corners fade along their diagonal: the far half of a corner would be blended pixels of
// no light at all. With `hole`, the ground the body hides from the race camera has no glow: the
// camera stays behind the car and above it, and sees under the body only as deep as the body
// rides high (about three times that from behind, at its lowest, in the chase view, and less
// from the side); the blended pixels there were the glow's dearest, drawn and hidden. The garage
// orbits the car low down and keeps the whole glow.
Mesh MakeNeonGlow(const CarBodyStyle& s, float margin, bool hole) {
    const float ix = s.width * 0.42f, iz = s.length * 0.44f;
    const float xs[] = {-ix - margin, -ix, ix, ix + margin};
    const float zs[] = {-iz - margin, -iz, iz, iz + margin};
    auto mesh = std::make_shared<pf::Mesh>();
    mesh->name = hole ? "NeonGlowRace" : "NeonGlow";
    auto vertex = [&](float x, float z, float a) {
        mesh->vertices.push_back({x, 0.0f, z});
        mesh->normals.push_back(Vector3::Up());
        mesh->colors.push_back(pf::PackColor(1.0f, 1.0f, 1.0f, a));
        return uint32_t(mesh->vertices.size() - 1);
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const bool inner = (r == 1 || r == 2) && (c == 1 || c == 2);
            vertex(xs[c], zs[r], inner ? 1.0f : 0.0f);
        }
    // Rounded ends and a little room: the body's underside starts this far in from its ends.
    const float hx = std::min(ix, s.width * 0.5f - 0.15f - 1.5f * s.rideHeight);
    const float hz = std::min(iz, s.length * 0.5f - 0.6f - 3.0f * s.rideHeight);
    const bool holed = hole && hx > 0.1f && hz > 0.1f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const uint32_t a = uint32_t(r * 4 + c), b = a + 1, d = a + 4, e = d + 1;
            // Counter-clockwise seen from above: a, b, e, d.
            const uint32_t ring[4] = {a, b, e, d};
            if (r != 1 && c != 1) {
                // A corner: the triangle without the outer corner.
                const int drop = r == 0 ? (c == 0 ? 0 : 1) : (c == 0 ? 3 : 2); // a, b, d, e
                for (int k = 1; k < 4; ++k)
                    mesh->indices.push_back(ring[(drop + k) % 4]);
                continue;
            }
            if (r == 1 && c == 1 && holed) {
                const uint32_t h[4] = {vertex(-hx, -hz, 1.0f), vertex(hx, -hz, 1.0f), vertex(hx, hz, 1.0f),
                                       vertex(-hx, hz, 1.0f)};
                for (int k = 0; k < 4; ++k) {
                    const uint32_t p0 = ring[k], p1 = ring[(k + 1) % 4], q0 = h[k], q1 = h[(k + 1) % 4];
                    mesh->indices.insert(mesh->indices.end(), {p0, p1, q1, p0, q1, q0});
                }
                continue;
            }
            mesh->indices.insert(mesh->indices.end(), {a, b, e, a, e, d});
        }
    mesh->RecalculateBounds();
    return mesh;
}

void AddNeons(GameObject& mods, const CarBodyStyle& style) {
    GameObject* holder = mods.CreateChild("Neons");
    holder->AddComponent<VX_VehicleUpgrade_NeonManager>();
    // The six colours of a car share them. By day the glow hugs the car: a neon in daylight
    // barely reaches beyond the sills, and the blended pool, most of the part's cost to draw,
    // covers some 40 % fewer pixels.
    const Mesh studioGlow = MakeNeonGlow(style, 1.1f, false), glow = MakeNeonGlow(style, 1.1f, true),
               dayGlow = MakeNeonGlow(style, 0.6f, true);
    for (size_t i = 0; i < cosmetics::kNeons.size(); ++i) {
        const Color c = cosmetics::kNeons[i].color;
        GameObject* go = holder->CreateChild(std::string("Neon_") + cosmetics::kNeons[i].item.caption);
        go->AddComponent<VX_VehicleUpgrade_Neon>();
        auto* neon = go->AddComponent<XNeonGlow>();
        GameObject* pool = go->CreateChild("Glow");
        pool->SetLocalPosition({0, 0.04f, 0});
        pf::Material m(pf::Material::Kind::Transparent, Color(0, 0, 0, neon->nightStrength));
        m.smoothness = 0.0f;
        m.SetColor("_EmissionColor", c * 1.4f);
        auto* r = AddRenderer(pool, studioGlow, m, false);
        r->receiveShadows = false;
        neon->glow = r;
        neon->studioGlow = studioGlow;
        neon->nightGlow = glow;
        neon->dayGlow = dayGlow;
        GameObject* lamp = go->CreateChild("Light");
        lamp->SetLocalPosition({0, 0.22f, 0});
        auto* light = lamp->AddComponent<pf::Light>();
        light->type = pf::Light::Type::Point;
        light->color = c;
        light->intensity = 1.8f;
        light->range = style.length * 0.8f;
        // On the asphalt the glow below is the light: lit there as well, the road around the car
        // took the lit program with a light, per pixel at the high levels, for what the glow
        // already paints. The light is for what stands up out of the road: the car's own flanks and
        // sills, the cars and the barriers alongside.
        light->cullingMask =
            ~(pf::Layers::Bit(pf::Layers::kRoad) | pf::Layers::Bit(pf::Layers::kTransparentFX));
        light->SetEnabled(false);
        neon->light = light;
    }
}

// ---- decals: a panel on each door, standing just off the paint ----
Mesh MakeDecalPanel(bool left) {
    // A unit panel in the y-z plane facing outwards, its artwork's front end towards +z on both
    // sides (so the left one is the right one mirrored).
    auto mesh = std::make_shared<pf::Mesh>();
    mesh->name = left ? "DecalLeft" : "DecalRight";
    const float nx = left ? -1.0f : 1.0f;
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}; // z, y
    for (const auto& c : corners) {
        mesh->vertices.push_back({0.0f, c[1], c[0]});
        mesh->normals.push_back({nx, 0, 0});
        mesh->uv.push_back({c[0] + 0.5f, c[1] + 0.5f});
    }
    // Counter-clockwise seen from outside the car.
    if (left)
        mesh->indices = {0, 2, 1, 0, 3, 2};
    else
        mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->RecalculateBounds();
    return mesh;
}

void AddDecals(GameObject& mods, const CarBodyStyle& style) {
    GameObject* holder = mods.CreateChild("Decals");
    auto* manager = holder->AddComponent<VX_VehicleUpgrade_DecalManager>();
    for (int i = 0; i < kDecalCount; ++i) {
        pf::Material m(pf::Material::Kind::Transparent, Color::White());
        m.name = DecalName(i);
        m.smoothness = 0.7f;
        manager->materials.push_back(m); // its image is drawn when the decal is first worn
    }
    manager->makeTexture = DecalTexture;
    manager->nullMaterial.name = "NoDecal";
    static const Mesh panels[2] = {MakeDecalPanel(true), MakeDecalPanel(false)};
    // The lower body leans in a little towards the waist: the panel leans with it.
    const float bottom = style.rideHeight + 0.12f, top = style.beltHeight - 0.2f;
    const float height = top - bottom, length = height * 3.0f, y = (bottom + top) * 0.5f;
    const float span = style.beltHeight - style.rideHeight;
    const float hw = style.width * 0.5f;
    const float lean = 0.05f * hw / span; // run per metre of rise
    const float x = hw - lean * (y - style.rideHeight) + 0.012f;
    const float leanDegrees = std::atan(lean) * 57.2958f;
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        GameObject* slot = holder->CreateChild(cosmetics::kDecalSlotObjects[size_t(side)]);
        slot->SetLocalPosition({left ? -x : x, y, -style.length * 0.02f});
        slot->SetLocalRotation(pf::Quaternion::Euler(0, 0, left ? -leanDegrees : leanDegrees));
        slot->SetLocalScale({1.0f, height, length});
        slot->AddComponent<VX_VehicleUpgrade_Decal>();
        AddRenderer(slot, panels[side], manager->nullMaterial, false);
    }
}

} // namespace

void FitCosmetics(GameObject& mods, const PlayerCarSpec& spec, const CarBodyStyle& style,
                  pf::MeshRenderer* bodyPaint) {
    const Color factory = Color::Hex(spec.paint);
    GameObject* paints = mods.CreateChild("Paints");
    paints->AddComponent<VX_VehicleUpgrade_PaintManager>();
    auto* paint = paints->CreateChild("Paint_1")->AddComponent<VX_VehicleUpgrade_Paint>();
    paint->bodyRenderer = bodyPaint;
    paint->index = 0;
    paint->factoryColor = factory;
    mods.CreateChild("Wheels")->AddComponent<VX_VehicleUpgrade_WheelManager>();
    AddDecals(mods, style);
    AddSpoilers(mods, spec, style, factory);
    AddSirens(mods, style);
    AddNeons(mods, style);

    const int layer = mods.layer();
    mods.SetLayerRecursively(layer);
    // The glows are painted-on light, like the headlight pools: the beam leaves that layer alone.
    if (GameObject* neons = mods.Find("Neons"))
        for (size_t i = 0; i < neons->childCount(); ++i)
            if (GameObject* g = neons->GetChild(i)->Find("Glow")) g->SetLayer(pf::Layers::kTransparentFX);
}

} // namespace zx
