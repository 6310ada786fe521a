/*
 * Watches the active player's z and, at the limit, moves the playing field back in one step. The
 * objects are gathered under a temporary parent, the parent is moved, and they are released again.
 * Listeners are told last, when the new positions already hold.
 */
#include "world/VX_FixFloatingOrigin.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "world/VX_CarCamera.h"
#include "world/VX_RoadPooling.h"
#include "world/VX_TrafficPooling.h"

void VX_FixFloatingOrigin::Update() {
    const DRV_CarControllerV3* player = DRV_SceneManager::ActivePlayer();
    if (player && player->gameObject()->position().z >= zLimit) ResetBack();
}

void VX_FixFloatingOrigin::ResetBack() {
    shiftTargets = {};
    if (VX_TrafficPooling* traffic = VX_TrafficPooling::Instance())
        shiftTargets.push_back(traffic->container);
    if (VX_RoadPooling* road = VX_RoadPooling::Instance()) shiftTargets.push_back(road->allRoads);
    if (DRV_CarControllerV3* player = DRV_SceneManager::ActivePlayer())
        shiftTargets.push_back(player->gameObject());
    pf::Scene& scene = *gameObject()->scene();
    if (VX_CarCamera* cam = scene.FindObjectOfType<VX_CarCamera>(true))
        shiftTargets.push_back(cam->gameObject());

    pf::GameObject* parent = scene.CreateObject("Parent");
    // Parenting with world poses kept lets a single move shift everything equally: a car at z
    // 1003.5 lands on 3.5 and the gaps stay the same.
    for (auto& t : shiftTargets)
        if (pf::GameObject* g = t.Get()) g->SetParent(parent, true);
    const pf::Vector3 shift{0.0f, 0.0f, -zLimit};
    parent->SetPosition(parent->position() + shift);
    // Released before the parent is destroyed, since its children would go with it. They end up at
    // the scene's top level.
    for (auto& t : shiftTargets)
        if (pf::GameObject* g = t.Get()) g->SetParent(nullptr, true);
    pf::Destroy(parent);
    OnOriginShifted.Raise(shift);
}

void VX_FixFloatingOrigin::Reflect(pf::Reflector& r) {
    r.Field("zLimit", zLimit);
    r.Field("shiftTargets", shiftTargets);
}
