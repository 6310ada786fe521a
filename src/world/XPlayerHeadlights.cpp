#include "world/XPlayerHeadlights.h"

#include <algorithm>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Halo.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"
#include "world/XNightHalo.h"

namespace {

using pf::Color;
using pf::GameObject;
using pf::Vector3;

// Where the car's lamps sit, in the car's own space.
struct LampLayout {
    float halfSpread; // x of each headlamp
    float height;
    float front, rear;
};

// The player cars carry their lamps as one mesh under "Body/Lamps"; a car without one is measured
// by its body box, and a car with neither gets the proportions of an ordinary saloon.
LampLayout MeasureLamps(const GameObject& car, pf::MeshRenderer* lamps) {
    if (lamps && lamps->mesh && !lamps->mesh->vertices.empty()) {
        const pf::Bounds& b = lamps->mesh->bounds();
        return {b.extents.x * 0.72f, b.center.y, b.Max().z, b.Min().z};
    }
    if (const auto* box = car.GetComponent<pf::BoxCollider>()) {
        const Vector3 c = box->center, h = box->size * 0.5f;
        return {h.x * 0.7f, c.y - h.y * 0.2f, c.z + h.z, c.z - h.z};
    }
    return {0.65f, 0.7f, 2.2f, -2.2f};
}

// A trapezoid on the road ahead of the bumper, brightest a few metres out and fading to nothing
// at its far end and its sides; the fade is in the vertex alpha.
std::shared_ptr<const pf::Mesh> MakeBeamPool(float start, float length) {
    constexpr float kRows[] = {0.0f, 0.12f, 0.4f, 1.0f};
    constexpr float kRowAlpha[] = {0.55f, 1.0f, 0.6f, 0.0f};
    constexpr float kCols[] = {-1.0f, -0.45f, 0.0f, 0.45f, 1.0f};
    constexpr float kColAlpha[] = {0.0f, 0.8f, 1.0f, 0.8f, 0.0f};
    constexpr int kR = 4, kC = 5;
    auto mesh = std::make_shared<pf::Mesh>();
    mesh->name = "HeadlightPool";
    for (int r = 0; r < kR; ++r) {
        const float z = start + kRows[r] * length;
        const float halfWidth = 1.3f + kRows[r] * length * 0.3f;
        for (int c = 0; c < kC; ++c) {
            mesh->vertices.push_back({kCols[c] * halfWidth, 0.0f, z});
            mesh->normals.push_back(Vector3::Up());
            mesh->colors.push_back(pf::PackColor(1.0f, 1.0f, 1.0f, kRowAlpha[r] * kColAlpha[c]));
        }
    }
    for (int r = 0; r + 1 < kR; ++r)
        for (int c = 0; c + 1 < kC; ++c) {
            const uint32_t a = uint32_t(r * kC + c), b = a + 1, d = a + kC, e = d + 1;
            // Counter-clockwise seen from above.
            mesh->indices.insert(mesh->indices.end(), {a, b, e, a, e, d});
        }
    mesh->RecalculateBounds();
    return mesh;
}

// Just above the asphalt and its paint: at 20 m and a 0.2 m near plane the depth buffer still
// tells 0.1 mm apart, so 3 cm is room to spare.
constexpr float kPoolHeight = 0.03f;
// The road is looked for this far above the car's origin, and down to as far below it.
constexpr float kRoadSearch = 2.0f;
// How bright the lit asphalt under the pool is, as a share of the beam's colour.
constexpr float kPoolTone = 0.5f;
// Degrees the beam points below the car's nose.
constexpr float kBeamDip = 8.0f;

} // namespace

bool XPlayerHeadlights::Fit(VX_PlayerHandler* player) {
    if (!player || !player->gameObject()) return false;
    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    if (!session || session->dayOrNight != VX_GamePlayHandler::DayOrNight::Night) return false;
    GameObject* car = player->gameObject();
    fittedCar = car;
    // A car is spawned once per race, but its scoring component is enabled again after a pause.
    if (GameObject* rig = car->Find(kRigName)) {
        lightPool = rig->Find("Pool");
        beamObject = rig->Find("Beam");
        return true;
    }

    GameObject* lampObject = car->Find("Body/Lamps");
    pf::MeshRenderer* lamps = lampObject ? lampObject->GetComponent<pf::MeshRenderer>() : nullptr;
    const LampLayout at = MeasureLamps(*car, lamps);
    if (lamps) lamps->material.SetColor("_EmissionColor", Color(2.2f, 2.2f, 2.2f));

    const int layer = car->layer();
    GameObject* rig = car->CreateChild(kRigName);

    // One beam for both lamps keeps the pixel lights for the street.
    GameObject* beam = rig->CreateChild("Beam");
    beam->SetLocalPosition({0.0f, at.height + 0.15f, at.front + 0.3f});
    beam->SetLocalRotation(pf::Quaternion::Euler(kBeamDip, 0.0f, 0.0f));
    beamObject = beam;
    auto* spot = beam->AddComponent<pf::Light>();
    spot->type = pf::Light::Type::Spot;
    spot->color = beamColor;
    spot->intensity = beamIntensity;
    spot->range = beamRange;
    spot->spotAngle = beamAngle;
    spot->renderMode = pf::Light::RenderMode::ForcePixel;
    // Neither its own car nor the painted-on light pools (see-through quads lit per pixel are dear),
    // nor the asphalt and the fields: the pool below paints the beam on them, and lighting the
    // wide dark road ahead per pixel cost a night frame 2 ms for a few levels of brightness. What
    // stands on the road (traffic, barriers, the painted markings) still catches it.
    spot->cullingMask = ~(pf::Layers::Bit(layer) | pf::Layers::Bit(pf::Layers::kTransparentFX) |
                          pf::Layers::Bit(pf::Layers::kRoad) | pf::Layers::Bit(pf::Layers::kDefault));

    GameObject* pool = rig->CreateChild("Pool");
    pool->SetLocalPosition({0.0f, kPoolHeight, 0.0f});
    pf::Material poolMat(pf::Material::Kind::Transparent, Color(0.0f, 0.0f, 0.0f, poolStrength));
    poolMat.smoothness = 0.0f;
    // Asphalt in a beam is brighter asphalt, not white: blended towards the full beam colour the
    // pool read as a whitish haze hanging over the road in front of the car.
    poolMat.SetColor("_EmissionColor",
                     Color(beamColor.r * kPoolTone, beamColor.g * kPoolTone, beamColor.b * kPoolTone));
    auto* poolRenderer = pool->AddComponent<pf::MeshRenderer>();
    poolRenderer->mesh = MakeBeamPool(at.front + 0.4f, poolLength);
    poolRenderer->material = poolMat;
    poolRenderer->castShadows = false;
    poolRenderer->receiveShadows = false;

    // Lights only the car itself, per vertex: the dense car mesh takes it well.
    GameObject* fill = rig->CreateChild("Fill");
    fill->SetLocalPosition({0.0f, 3.0f, -0.8f});
    auto* fillLight = fill->AddComponent<pf::Light>();
    fillLight->type = pf::Light::Type::Point;
    fillLight->color = Color::Hex(0xC8D4F0);
    fillLight->intensity = fillIntensity;
    fillLight->range = 7.0f;
    fillLight->renderMode = pf::Light::RenderMode::ForceVertex;
    fillLight->cullingMask = pf::Layers::Bit(layer);

    AddLampHalo(rig, "Head Halo Left", {-at.halfSpread, at.height, at.front + 0.05f},
                Color(1.0f, 0.96f, 0.86f, 0.9f), 0.7f);
    AddLampHalo(rig, "Head Halo Right", {at.halfSpread, at.height, at.front + 0.05f},
                Color(1.0f, 0.96f, 0.86f, 0.9f), 0.7f);
    AddLampHalo(rig, "Tail Halo Left", {-at.halfSpread, at.height + 0.05f, at.rear - 0.05f},
                Color(1.0f, 0.1f, 0.06f, 0.7f), 0.45f);
    AddLampHalo(rig, "Tail Halo Right", {at.halfSpread, at.height + 0.05f, at.rear - 0.05f},
                Color(1.0f, 0.1f, 0.06f, 0.7f), 0.45f);
    rig->SetLayerRecursively(layer);
    pool->SetLayer(pf::Layers::kTransparentFX);
    lightPool = pool;
    LateUpdate();
    return true;
}

void XPlayerHeadlights::LateUpdate() {
    GameObject* car = fittedCar.Get();
    GameObject* level = lightPool.Get();
    if (!car || !level) return;
    Vector3 heading = car->forward();
    heading.y = 0.0f;
    if (heading.SqrMagnitude() < 1e-6f) return; // nose straight up or down: keep the last pose
    level->SetRotation(pf::Quaternion::LookRotation(heading.Normalized()));
    // The beam dips with the nose but never leans with the body: rolling into a turn it swung
    // its cone across the road like a searchlight.
    if (GameObject* beam = beamObject.Get())
        beam->SetRotation(pf::Quaternion::LookRotation(car->forward(), Vector3::Up()) *
                          pf::Quaternion::Euler(kBeamDip, 0.0f, 0.0f));
    // Laid on the asphalt, not at the car's origin: a car that settles on its springs sits a few
    // centimetres low, and a pool that low fought the asphalt for depth in ragged dark patches.
    Vector3 at = car->position();
    pf::RaycastHit ground;
    if (pf::Physics::Raycast(at + Vector3{0.0f, kRoadSearch, 0.0f}, Vector3::Down(), ground,
                             2.0f * kRoadSearch, int(pf::Layers::Bit(pf::Layers::kRoad)),
                             pf::QueryTriggerInteraction::Ignore))
        at.y = ground.point.y;
    level->SetPosition(at + Vector3{0.0f, kPoolHeight, 0.0f});
}

void XPlayerHeadlights::OnEnable() {
    VX_PlayerHandler::OnPlayerSpawned.Add(this, [this](VX_PlayerHandler* p) { Fit(p); });
    // The car may have been spawned before this component woke.
    if (pf::Engine::Exists())
        if (auto* player = pf::ActiveScene().FindObjectOfType<VX_PlayerHandler>()) Fit(player);
}

void XPlayerHeadlights::OnDisable() {
    VX_PlayerHandler::OnPlayerSpawned.Remove(this);
}

void XPlayerHeadlights::Reflect(pf::Reflector& r) {
    r.Field("beamColor", beamColor);
    r.Field("beamIntensity", beamIntensity);
    r.Field("beamRange", beamRange);
    r.Field("beamAngle", beamAngle);
    r.Field("poolLength", poolLength);
    r.Field("poolStrength", poolStrength);
    r.Field("fillIntensity", fillIntensity);
    r.Field("fittedCar", fittedCar);
    r.Field("lightPool", lightPool);
    r.Field("beamObject", beamObject);
}
