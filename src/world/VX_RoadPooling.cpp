/*
 * Builds a fixed chain of road clones and keeps it ahead of the camera by moving pieces that fall
 * behind. Awake fills roadLength first, because CreateRoads uses it to space the clones. The same
 * template order then lets AnimateRoads find each clone's length by counting through roadLength.
 * The clones share one parent, so the whole road can be moved at once.
 */
#include "world/VX_RoadPooling.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSingleton.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "world/VX_SetLightmapsManually.h"

VX_RoadPooling* VX_RoadPooling::Instance() {
    return pf::SceneSingleton(instance);
}

void VX_RoadPooling::Awake() {
    roadLength.clear();
    for (const RoadObjects& ro : roadObjects) {
        const pf::GameObject* t = ro.roadObject.Get();
        // A missing template still gets an entry, so the indices match roadObjects.
        roadLength.push_back(automaticRoadLength && t ? GetRoadLength(*t) : manualRoadLength);
    }
    CreateRoads();
}

float VX_RoadPooling::GetRoadLength(const pf::GameObject& roadTemplate) const {
    pf::GameObject* copy = pf::Instantiate(roadTemplate, pf::Vector3::Zero(), pf::Quaternion::Identity());
    if (!copy) return manualRoadLength;
    std::vector<pf::MeshRenderer*> renderers;
    copy->GetComponentsInChildren(renderers, true);
    float length = 0.0f;
    if (!renderers.empty()) {
        pf::Bounds box = renderers.front()->bounds();
        for (pf::MeshRenderer* r : renderers) {
            if (r->gameObject() == copy) continue;
            // The layer's bit has to equal the whole mask: layer 8 matches 256, but a mask with
            // two bits set matches no layer.
            if ((1u << unsigned(r->gameObject()->layer())) == asphaltLayer) box.Encapsulate(r->bounds());
        }
        length = box.Size().z;
    }
    // The copy is only a measuring stick: hide it now, it goes at the end of the frame.
    copy->SetActive(false);
    pf::Destroy(copy);
    return length;
}

void VX_RoadPooling::CreateRoads() {
    pf::Scene& scene = pf::ActiveScene();
    pf::GameObject* all = scene.CreateObject("All Roads");
    allRoads = all;
    roads.clear();
    const size_t n = roadObjects.size();
    for (int k = 0; k < roadAmountInPool; ++k) {
        for (size_t t = 0; t < n; ++t) {
            pf::GameObject* tmpl = roadObjects[t].roadObject.Get();
            if (!tmpl) continue;
            // Clones are moved every few seconds; this engine has no static-batching flag to clear.
            pf::GameObject* clone = pf::Instantiate(*tmpl, tmpl->position(), tmpl->rotation());
            roads.push_back(clone);
            VX_SetLightmapsManually::AlignLightmaps(*tmpl, *clone);
            clone->SetParent(all, true);
        }
    }
    // Each piece starts where the one before it ends, and the first keeps its template's place.
    // Template lengths 60 and 40, starting at z 0, give 0, 60, 100, 160.
    for (size_t i = 1; i < roads.size(); ++i) {
        pf::GameObject* prev = roads[i - 1].Get();
        pf::GameObject* piece = roads[i].Get();
        const float prevLength = n ? roadLength[(i - 1) % n] : manualRoadLength;
        piece->SetPosition({0.0f, piece->position().y, prev->position().z + prevLength});
    }
    // Done after cloning, so the clones are copied from templates that are still active.
    for (const RoadObjects& ro : roadObjects)
        if (pf::GameObject* t = ro.roadObject.Get(); t && t->activeSelf()) t->SetActive(false);
    index = 0;
}

void VX_RoadPooling::AnimateRoads() {
    const pf::Camera* cam = pf::Camera::main();
    if (!cam || roadLength.empty()) return;
    const float camZ = cam->gameObject()->position().z;
    const float pieces = float(roads.size());
    for (auto& ref : roads) {
        const float length = roadLength[size_t(index)];
        // Advances before the null check, so a lost piece still uses up its turn and later pieces
        // keep their own lengths.
        if (++index >= int(roadLength.size())) index = 0;
        pf::GameObject* piece = ref.Get();
        if (!piece) continue;
        const pf::Vector3 p = piece->position();
        // With five pieces of length 60, the one at z 0 moves once the camera is past 120. It
        // lands on 300, right after the piece at 240.
        if (camZ > p.z + 2.0f * length) piece->SetPosition({0.0f, p.y, p.z + length * pieces});
    }
    index = 0;
}

void VX_RoadPooling::Update() {
    AnimateRoads();
}

void VX_RoadPooling::Reflect(pf::Reflector& r) {
    r.Field("roadAmountInPool", roadAmountInPool);
    r.Field("automaticRoadLength", automaticRoadLength);
    r.Field("manualRoadLength", manualRoadLength);
    r.Field("asphaltLayer", asphaltLayer);
    r.Field("roadLength", roadLength);
    r.Field("roads", roads);
    r.Field("allRoads", allRoads);
    r.Field("index", index);
}
