#include "customisation/XNeonGlow.h"

#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "session/VX_GamePlayHandler.h"

void XNeonGlow::OnEnable() {
    // Only a race scene has a session; the garage's dark studio shows the night glow.
    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    const bool night = !session || session->dayOrNight == VX_GamePlayHandler::DayOrNight::Night;
    if (pf::MeshRenderer* g = glow.Get()) {
        pf::Color c = g->material.color();
        c.a = night ? nightStrength : dayStrength;
        g->material.SetBaseColor(c);
    }
    if (pf::Light* l = light.Get()) l->SetEnabled(night && session != nullptr);
}

void XNeonGlow::Reflect(pf::Reflector& r) {
    r.Field("glow", glow);
    r.Field("light", light);
    r.Field("dayStrength", dayStrength);
    r.Field("nightStrength", nightStrength);
}
