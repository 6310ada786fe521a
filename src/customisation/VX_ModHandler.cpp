/*
 * Connects the garage's panels to the car on show. ShowApplier selects the car, and Update then
 * reads its managers and controller to enable category buttons and refresh the level texts and
 * stat bars. Button handlers go the other way, switching panels, steering the showroom camera or
 * passing a decal slot to the car. References to widgets, cameras and parts are checked before
 * use, so an absent one skips its step.
 */
#include "customisation/VX_ModHandler.h"

#include <algorithm>
#include <string>

#include "customisation/VX_ModApplier.h"
#include "customisation/VX_VehicleUpgrade_DecalManager.h"
#include "customisation/VX_VehicleUpgrade_UpgradeManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "world/VX_ShowroomCamera.h"

namespace {

pf::Image* ImageOf(const pf::Ref<pf::Button>& button) {
    pf::Button* b = button.Get();
    return b ? b->GetComponent<pf::Image>() : nullptr;
}

void SetUsable(const pf::Ref<pf::Button>& button, bool usable) {
    if (pf::Button* b = button.Get()) b->interactable = usable;
}

// Update calls this with the current text each time, so comparing first avoids setting a label
// that already shows it.
void SetLabel(const pf::Ref<pf::Text>& label, std::string text) {
    if (pf::Text* t = label.Get())
        if (t->text != text) t->SetText(std::move(text));
}

// Sets the bar without notifying, because this displays a car's value and is not a player moving
// the slider.
void SetBar(const pf::Ref<pf::Slider>& bar, float value) {
    if (pf::Slider* s = bar.Get())
        if (s->value() != value) s->SetValueWithoutNotify(value);
}

// Looked up on each call, so the controls follow whichever camera is main at that moment. A main
// camera without the showroom component makes them do nothing.
VX_ShowroomCamera* ShowroomCamera() {
    pf::Camera* cam = pf::Camera::main();
    return cam ? cam->GetComponent<VX_ShowroomCamera>() : nullptr;
}

} // namespace

// Maps 0..full onto 0.1..1, so even a zero stat shows a sliver of bar. Torque of 500 against 1000
// gives 0.1 + 0.9 * 0.5 = 0.55, and anything above full stays at 1. full must not be zero.
float VX_ModHandler::BarValue(float value, float full) {
    float t = std::clamp(value / full, 0.0f, 1.0f);
    return 0.1f + 0.9f * t;
}

void VX_ModHandler::Awake() {
    // Must be read before any button is highlighted, since CheckButtonColors restores this colour.
    // The one sample serves all the buttons it resets; without a body paint image the field keeps
    // the value it had.
    if (pf::Image* image = ImageOf(bodyPaintButton)) orgButtonColor = image->color;
}

void VX_ModHandler::ChooseClass(pf::GameObject* panel) {
    // Hiding comes before showing because the requested panel may be one of these. Passing null
    // just closes them.
    for (auto* cls : {&colorClass, &wheelClass, &upgradesClass, &neonsClass})
        if (pf::GameObject* go = cls->Get()) go->SetActive(false);
    if (panel) panel->SetActive(true);
    // This clears the highlight, so a caller that wants its button lit has to call
    // CheckButtonColors with it after ChooseClass, not before.
    CheckButtonColors(nullptr);
}

void VX_ModHandler::CheckButtonColors(pf::Button* button) {
    // Resetting first means that moving from one of these buttons to another leaves only the new
    // one tinted.
    for (auto* b : {&bodyPaintButton, &rimButton, &upgradeButton, &neonsButton})
        if (pf::Image* image = ImageOf(*b)) image->color = orgButtonColor;
    if (button)
        if (auto* image = button->GetComponent<pf::Image>()) image->color = kSelectedButtonColor;
}

void VX_ModHandler::ToggleAutoRotation(bool state) {
    if (auto* cam = ShowroomCamera()) cam->orbitingNow = state;
}

void VX_ModHandler::SetHorizontal(float hor) {
    if (auto* cam = ShowroomCamera()) cam->orbitX = hor;
}

void VX_ModHandler::SetVertical(float ver) {
    if (auto* cam = ShowroomCamera()) cam->orbitY = ver;
}

void VX_ModHandler::SetDecalIndex(int index) {
    VX_ModApplier* applier = currentApplier.Get();
    if (!applier) return;
    // Only records which decal slot is selected; no decal is applied here.
    if (auto* decals = applier->decalManager()) decals->selectedIndex = index;
}

void VX_ModHandler::ShowApplier(VX_ModApplier* applier) {
    // A car without an applier leaves the last one in place, so the panels never point at nothing.
    if (applier) currentApplier = applier;
}

void VX_ModHandler::Update() {
    VX_ModApplier* applier = currentApplier.Get();
    // With no car chosen yet, buttons, labels and bars keep their present state.
    if (!applier) return;

    // These accessors search the car's tree again for any manager they have not found, so a part
    // added while the car is on show enables its button on the next Update.
    VX_VehicleUpgrade_UpgradeManager* upgrades = applier->upgradeManager();
    SetUsable(upgradeButton, upgrades != nullptr);
    SetUsable(neonsButton, applier->neonManager() != nullptr);
    SetUsable(rimButton, applier->wheelManager() != nullptr);
    SetUsable(bodyPaintButton, applier->paintManager() != nullptr);
    // The later categories follow the same rule, so no panel opens on parts a car lacks.
    SetUsable(decalsButton, applier->decalManager() != nullptr);
    SetUsable(spoilersButton, applier->spoilerManager() != nullptr);
    SetUsable(sirensButton, applier->sirenManager() != nullptr);

    // A car without an upgrade manager leaves the previous level texts standing; its upgrade
    // button was disabled above.
    if (upgrades) {
        SetLabel(engineUpgradeLevel, std::to_string(upgrades->engineLevel));
        SetLabel(handlingUpgradeLevel, std::to_string(upgrades->handlingLevel));
        SetLabel(brakeUpgradeLevel, std::to_string(upgrades->brakeLevel));
        SetLabel(speedUpgradeLevel, std::to_string(upgrades->speedLevel));
        SetLabel(nosUpgradeLevel, upgrades->nosState ? "ON" : "OFF");
    }

    const DRV_CarControllerV3* car = applier->carController();
    // A car without a controller counts as zero in each stat, which BarValue turns into the
    // minimum 0.1 bar. The divisors below are the values at which each bar is full.
    float torque = car ? car->maxEngineTorque : 0.0f;
    float grip = car ? car->steerHelperAngularVelStrength : 0.0f;
    float brakes = car ? car->brakeTorque : 0.0f;
    float top = car ? car->maxspeed : 0.0f;
    SetBar(engine, BarValue(torque, 1000.0f));
    SetBar(handling, BarValue(grip, 1.0f));
    SetBar(brake, BarValue(brakes, 6000.0f));
    SetBar(speed, BarValue(top, 400.0f));
}

void VX_ModHandler::Reflect(pf::Reflector& r) {
    r.Field("currentApplier", currentApplier);
    r.Field("colorClass", colorClass);
    r.Field("wheelClass", wheelClass);
    r.Field("modificationClass", modificationClass);
    r.Field("upgradesClass", upgradesClass);
    r.Field("decalsClass", decalsClass);
    r.Field("neonsClass", neonsClass);
    r.Field("spoilerClass", spoilerClass);
    r.Field("sirenClass", sirenClass);
    r.Field("bodyPaintButton", bodyPaintButton);
    r.Field("rimButton", rimButton);
    r.Field("customizationButton", customizationButton);
    r.Field("upgradeButton", upgradeButton);
    r.Field("decalsButton", decalsButton);
    r.Field("neonsButton", neonsButton);
    r.Field("spoilersButton", spoilersButton);
    r.Field("sirensButton", sirensButton);
    r.Field("orgButtonColor", orgButtonColor);
    r.Field("engineUpgradeLevel", engineUpgradeLevel);
    r.Field("handlingUpgradeLevel", handlingUpgradeLevel);
    r.Field("brakeUpgradeLevel", brakeUpgradeLevel);
    r.Field("nosUpgradeLevel", nosUpgradeLevel);
    r.Field("speedUpgradeLevel", speedUpgradeLevel);
    r.Field("engine", engine);
    r.Field("handling", handling);
    r.Field("brake", brake);
    r.Field("speed", speed);
}
