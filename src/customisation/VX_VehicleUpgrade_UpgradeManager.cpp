/*
 * Sets up, finds and steps the five performance upgrades that sit on the manager's children. A
 * purchase takes one path: look up the parts, change one of them, then copy the state of all parts
 * back into the mirror fields. The parts own the state and the mirrors are overwritten from them
 * every frame, so writing to a mirror upgrades nothing.
 */
#include "customisation/VX_VehicleUpgrade_UpgradeManager.h"

#include "customisation/VX_VehicleUpgrade_Brake.h"
#include "customisation/VX_VehicleUpgrade_Engine.h"
#include "customisation/VX_VehicleUpgrade_Handling.h"
#include "customisation/VX_VehicleUpgrade_NOS.h"
#include "customisation/VX_VehicleUpgrade_Speed.h"
#include "platform/core/GameObject.h"

namespace {

template <class Part> void Fit(pf::GameObject& manager, const char* name) {
    pf::GameObject* child = nullptr;
    // The loop stops at the first exact name match. Running the set-up again adds nothing, because
    // a child found here is reused and its upgrade is added only when absent.
    for (size_t i = 0; i < manager.childCount() && !child; ++i)
        if (manager.GetChild(i)->name == name) child = manager.GetChild(i);
    if (!child) child = manager.CreateChild(name); // at the manager's origin, unrotated
    if (!child->GetComponent<Part>()) child->AddComponent<Part>();
}

template <class Part> void Find(pf::Ref<Part>& ref, const pf::Component& manager) {
    // Only an empty handle is searched for, so one that is already set is kept and the repeated
    // calls before each step stay cheap.
    if (!ref.Get()) ref = manager.GetComponentInChildren<Part>(true);
}

// A level step through the level property (a raise past 5 is ignored), then applied and stored.
template <class Part> bool Step(const pf::Ref<Part>& ref) {
    Part* part = ref.Get();
    if (!part) return false;
    // The level is read again after the step because the raise may be ignored: from 4 the part
    // reaches 5 and the result is true, from 5 it stays at 5 and the result is false.
    const int before = part->Level();
    part->SetLevel(before + 1);
    part->UpdateStats();
    return part->Level() != before;
}

} // namespace

void VX_VehicleUpgrade_UpgradeManager::CreateParts() {
    pf::GameObject& go = *gameObject();
    Fit<VX_VehicleUpgrade_Engine>(go, kPartNames[0]);
    Fit<VX_VehicleUpgrade_Brake>(go, kPartNames[1]);
    Fit<VX_VehicleUpgrade_Handling>(go, kPartNames[2]);
    Fit<VX_VehicleUpgrade_NOS>(go, kPartNames[3]);
    Fit<VX_VehicleUpgrade_Speed>(go, kPartNames[4]);
}

void VX_VehicleUpgrade_UpgradeManager::FindParts() {
    Find(engine, *this);
    Find(brake, *this);
    Find(handling, *this);
    Find(nos, *this);
    Find(speed, *this);
}

void VX_VehicleUpgrade_UpgradeManager::Start() {
    FindParts();
    // A car at level 0 leaves this block at level 2 in all four stepped categories. The results
    // are ignored, so a missing part is simply passed over.
    if (XIsTutorialCar) {
        UpgradeNOS();
        for (int i = 0; i < 2; ++i) {
            UpgradeEngine();
            UpgradeBrake();
            UpgradeHandling();
            UpgradeSpeed();
        }
    }
    // A car that is not the tutorial car has made no step here, so without this call its mirrors
    // would keep their initial values until the first `Update`.
    Mirror();
}

void VX_VehicleUpgrade_UpgradeManager::Update() {
    Mirror();
}

void VX_VehicleUpgrade_UpgradeManager::Mirror() {
    // A missing part leaves its mirror at the last value instead of resetting it.
    if (auto* e = engine.Get()) engineLevel = e->engineLevel();
    if (auto* b = brake.Get()) brakeLevel = b->brakeLevel();
    if (auto* h = handling.Get()) handlingLevel = h->handlingLevel();
    if (auto* n = nos.Get()) nosState = n->nosState;
    if (auto* s = speed.Get()) speedLevel = s->speedLevel();
}

// The mirrors follow a step at once, so the garage never offers a step that was just bought.
template <class Part> bool VX_VehicleUpgrade_UpgradeManager::StepLevel(const pf::Ref<Part>& part) {
    // `part` refers to one of this object's own handles, so the lookup fills the very handle that
    // `Step` reads next. That lets a step work even before `Start` has run.
    FindParts();
    const bool stepped = Step(part);
    Mirror();
    return stepped;
}

bool VX_VehicleUpgrade_UpgradeManager::UpgradeEngine() {
    return StepLevel(engine);
}

bool VX_VehicleUpgrade_UpgradeManager::UpgradeBrake() {
    return StepLevel(brake);
}

bool VX_VehicleUpgrade_UpgradeManager::UpgradeHandling() {
    return StepLevel(handling);
}

bool VX_VehicleUpgrade_UpgradeManager::UpgradeSpeed() {
    return StepLevel(speed);
}

bool VX_VehicleUpgrade_UpgradeManager::UpgradeNOS() {
    FindParts();
    VX_VehicleUpgrade_NOS* n = nos.Get();
    if (!n) return false;
    // Nitrous is a flag, not a level. Its stats are applied again even if it was already bought,
    // and only the result tells the two cases apart.
    const bool was = n->nosState;
    n->nosState = true;
    n->UpdateStats();
    Mirror();
    return !was;
}

void VX_VehicleUpgrade_UpgradeManager::Reflect(pf::Reflector& r) {
    r.Field("XIsTutorialCar", XIsTutorialCar);
    r.Field("engine", engine);
    r.Field("brake", brake);
    r.Field("handling", handling);
    r.Field("nos", nos);
    r.Field("speed", speed);
    r.Field("engineLevel", engineLevel);
    r.Field("brakeLevel", brakeLevel);
    r.Field("handlingLevel", handlingLevel);
    r.Field("nosState", nosState);
    r.Field("speedLevel", speedLevel);
}
