#include "world/VX_LightBox.h"

#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

void VX_LightBox::Awake() {
    _light = GetComponent<pf::Light>();
    boxRenderer = GetComponentInChildren<pf::MeshRenderer>(true);
}

void VX_LightBox::Update() {
    pf::Light* light = _light.Get();
    pf::MeshRenderer* box = boxRenderer.Get();
    if (!light || !box) return;
    const pf::Color c = light->color * light->intensity; // alpha too, as the lit material expects
    pf::Material& m = box->material;
    // A lamp mostly holds its colour for many frames; setting it again by name costs more than
    // looking.
    if (m.color() == c && m.emissionColor() == c) return;
    m.SetColor("_BaseColor", c);
    m.SetColor("_EmissionColor", c);
}

void VX_LightBox::Reflect(pf::Reflector& r) {
    r.Field("_light", _light);
    r.Field("boxRenderer", boxRenderer);
}
