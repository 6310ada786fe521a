#include "content/cars/WheelDesigns.h"

#include "content/meshes/GeneratedMeshes.h"
#include "customisation/XRaceMesh.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace zx {

const std::array<WheelDesign, 10>& WheelDesigns() {
    // A row added here needs the array size raised in both files; a row too few still compiles and
    // leaves a null templateName at the end.
    static const std::array<WheelDesign, 10> designs = {{
        {"Wheel_Stock5", 0.34f, 0.24f, 5, 0xC9CDD2},
        {"Wheel_Twin10", 0.34f, 0.24f, 10, 0xE0E3E6},
        {"Wheel_Mesh14", 0.35f, 0.25f, 14, 0xB8BCC2},
        {"Wheel_Blade6", 0.35f, 0.26f, 6, 0x2A2D31},
        {"Wheel_Turbine12", 0.36f, 0.26f, 12, 0xD4AF37},
        {"Wheel_Star3", 0.34f, 0.25f, 3, 0x1C1E21},
        {"Wheel_Split8", 0.36f, 0.27f, 8, 0xB22222},
        {"Wheel_Deep4", 0.37f, 0.28f, 4, 0x8A9099},
        {"Wheel_Race7", 0.35f, 0.27f, 7, 0x1E6FD9},
        {"Wheel_Offroad9", 0.40f, 0.30f, 9, 0x3B3F45},
    }};
    return designs;
}

void RegisterWheelDesigns() {
    for (const WheelDesign& d : WheelDesigns()) {
        if (pf::TemplateLibrary::Has(d.templateName)) continue;
        pf::TemplateLibrary::Register(d.templateName, [d](pf::GameObject& root) {
            // A fitted wheel is mirrored on the car's right-hand side, so the model is a left-hand
            // wheel: its rim faces -x.
            pf::GameObject* rim = root.CreateChild("Rim");
            rim->SetLocalRotation(pf::Quaternion::Euler(0, 180, 0));
            auto* r = rim->AddComponent<pf::MeshRenderer>();
            r->mesh = MakeWheel(d.radius, d.width, d.spokes);
            // At race distance a fitted wheel costs no more to draw than the stock one.
            auto* lod = rim->AddComponent<XRaceMesh>();
            lod->fullMesh = r->mesh;
            lod->raceMesh = MakeRaceWheel(d.radius, d.width, d.spokes);
            pf::Material m(pf::Material::Kind::Opaque, pf::Color::Hex(d.rim));
            m.smoothness = 0.6f;
            m.metallic = 0.6f;
            r->material = m;
        });
    }
}

} // namespace zx
