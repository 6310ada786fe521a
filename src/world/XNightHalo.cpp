/*
 * Switches a lamp's glow by the session's time of day whenever its object is enabled, and builds
 * glow child objects for lamps. The builder adds no night switch of its own.
 */
#include "world/XNightHalo.h"

#include "platform/core/GameObject.h"
#include "platform/render/Halo.h"
#include "session/VX_GamePlayHandler.h"

void XNightHalo::OnEnable() {
    auto* halo = GetComponent<pf::Halo>();
    if (!halo) return;
    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    // With no session the halo goes dark, as by day.
    halo->SetEnabled(session && session->dayOrNight == VX_GamePlayHandler::DayOrNight::Night);
}

pf::GameObject* AddLampHalo(pf::GameObject* parent, const char* name, const pf::Vector3& at,
                            const pf::Color& color, float size) {
    pf::GameObject* go = parent->CreateChild(name);
    go->SetLocalPosition(at);
    auto* halo = go->AddComponent<pf::Halo>();
    halo->color = color;
    halo->size = size;
    return go;
}
