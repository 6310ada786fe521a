/*
 * Chooses the look of a car's neon once per activation, then keeps the glow on the road every
 * frame. `OnEnable` takes shape, opacity and the state of the point light from the race session,
 * and `LateUpdate` only turns and places the glow. A change between day and night therefore shows
 * only after the next activation.
 */
#include "customisation/XNeonGlow.h"

#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "session/VX_GamePlayHandler.h"

void XNeonGlow::OnEnable() {
    // Only a race scene has a session; the garage's dark studio shows the night glow.
    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    const bool night = !session || session->dayOrNight == VX_GamePlayHandler::DayOrNight::Night;
    if (pf::MeshRenderer* g = glow.Get()) {
        // The studio case is tested first because `night` is also true without a session.
        if (const auto& shape = !session ? studioGlow : night ? nightGlow : dayGlow) g->mesh = shape;
        pf::Color c = g->material.color();
        c.a = night ? nightStrength : dayStrength;
        g->material.SetBaseColor(c);
    }
    // The garage counts as night for the glow, so the session is tested again here to keep the
    // point light off there.
    if (pf::Light* l = light.Get()) l->SetEnabled(night && session != nullptr);
}

void XNeonGlow::LateUpdate() {
    pf::MeshRenderer* g = glow.Get();
    if (!g) return;
    pf::GameObject* pool = g->gameObject();
    pf::GameObject* car = gameObject()->root();
    pf::Vector3 heading = car->forward();
    heading.y = 0.0f;
    // A car pointing almost straight up or down has no usable flat heading. Below a length of
    // about 0.001 the glow keeps its last rotation instead of normalising a near-zero vector.
    if (heading.SqrMagnitude() > 1e-6f) pool->SetRotation(pf::Quaternion::LookRotation(heading.Normalized()));
    // Just above the road and its paint; the car itself, and the see-through glows, are no ground.
    constexpr float kAbove = 0.03f, kSearch = 2.0f;
    const int mask = ~(pf::Layers::Bit(car->layer()) | pf::Layers::Bit(pf::Layers::kTransparentFX));
    pf::Vector3 at = car->position();
    pf::RaycastHit ground;
    // The ray starts 2 above the car's origin and is 4 long, so it finds ground up to 2 below it.
    // With the origin at 10 and a hit at 9.6, the glow lies at 9.63; on a miss the origin's own
    // height is used, giving 10.03.
    if (pf::Physics::Raycast(at + pf::Vector3{0.0f, kSearch, 0.0f}, pf::Vector3::Down(), ground,
                             2.0f * kSearch, mask, pf::QueryTriggerInteraction::Ignore))
        at.y = ground.point.y;
    pool->SetPosition(at + pf::Vector3{0.0f, kAbove, 0.0f});
}

void XNeonGlow::Reflect(pf::Reflector& r) {
    r.Field("glow", glow);
    r.Field("light", light);
    r.Field("dayStrength", dayStrength);
    r.Field("nightStrength", nightStrength);
}
