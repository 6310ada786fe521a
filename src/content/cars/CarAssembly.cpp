#include "content/cars/CarAssembly.h"

#include "content/meshes/GeneratedMeshes.h"
#include "content/race/RaceLook.h"
#include "platform/core/GameObject.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/DRV_WheelCollider.h"

namespace zx {

pf::MeshRenderer* AddCarBody(pf::GameObject& root, const CarMeshes& parts, const pf::Material& paint) {
    pf::GameObject* look = root.CreateChild("Body");
    pf::MeshRenderer* painted = AddRenderer(look->CreateChild("Paint"), parts.body, paint, true);
    AddRenderer(look->CreateChild("Glass"), parts.glass, Lit(pf::Color::Hex(0x1A222C), 0.95f), true);
    AddRenderer(look->CreateChild("Trim"), parts.trim, Lit(pf::Color::White(), 0.3f), true);
    AddRenderer(look->CreateChild("Lamps"), parts.lamps, Glow(), false);
    return painted;
}

DRV_WheelCollider* AddCarWheel(pf::GameObject& colliders, pf::GameObject& models, const CarWheelFit& fit,
                               const std::shared_ptr<const pf::Mesh>& mesh) {
    pf::GameObject* w = colliders.CreateChild(fit.name);
    w->SetLocalPosition({fit.x, fit.radius + fit.suspensionDistance * 0.5f, fit.z});
    auto* wc = w->AddComponent<pf::WheelCollider>();
    wc->radius = fit.radius;
    wc->suspensionDistance = fit.suspensionDistance;
    wc->suspensionSpring.spring = fit.spring;
    wc->suspensionSpring.damper = fit.damper;
    wc->suspensionSpring.targetPosition = 0.5f;
    wc->mass = 20.0f;
    // Arcade grip: stiff sideways so lane changes are crisp; the forward curve allows some spin.
    wc->forwardFriction = {0.4f, 1.0f, 0.8f, 0.75f, 1.5f};
    wc->sidewaysFriction = {0.2f, 1.0f, 0.5f, 0.8f, 1.6f};

    auto* d = w->AddComponent<DRV_WheelCollider>();
    d->canPower = fit.powered;
    d->canSteer = fit.front;
    d->canBrake = true;
    d->brakingMultiplier = fit.front ? 1.0f : 0.6f;
    d->canHandbrake = !fit.front;

    pf::GameObject* model = models.CreateChild(fit.name);
    model->SetLocalPosition({fit.x, fit.radius, fit.z});
    // The wheel mesh's rim faces +x: the left-hand ones are turned round inside the model, so the
    // model itself keeps the car's axes for the wheel pose.
    pf::GameObject* look = model->CreateChild("Wheel");
    if (fit.x < 0.0f) look->SetLocalRotation(pf::Quaternion::Euler(0, 180, 0));
    AddRenderer(look, mesh, Lit(pf::Color::White(), 0.45f, 0.35f), true);
    d->wheelModel = model;
    return d;
}

} // namespace zx
