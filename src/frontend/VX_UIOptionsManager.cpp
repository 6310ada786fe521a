/*
 * Connects the option widgets to the stored preferences, the engine's quality level and the touch
 * controls. OnEnable() copies the settings into the widgets through non-notifying setters, so
 * filling the screen does not count as a change. A user's change arrives through one of the Set
 * methods, which writes the value and then raises the event. The event carries no argument, so
 * listeners have to read the settings themselves.
 */
#include "frontend/VX_UIOptionsManager.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSingleton.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "session/VX_PrefKeys.h"
#include "vehicle/DRV.h"
#include "vehicle/DRV_PrefsX.h"
#include "vehicle/DRV_Settings.h"

// Static, so a listener can subscribe before an options screen exists and is not tied to the
// lifetime of one.
pf::Event<> VX_UIOptionsManager::OnOptionsChanged;

namespace {
// Skips a toggle that is not set, and sends no change notification, so correcting one toggle does
// not run the handler of another.
void SetOn(const pf::Ref<pf::Toggle>& t, bool on) {
    if (pf::Toggle* toggle = t.Get()) toggle->SetIsOnWithoutNotify(on);
}
} // namespace

VX_UIOptionsManager* VX_UIOptionsManager::Instance() {
    return pf::SceneSingleton(_instance);
}

void VX_UIOptionsManager::Announce() {
    OnOptionsChanged.Raise();
}

void VX_UIOptionsManager::OnEnable() {
    using namespace VX_PrefKeys;
    // All three toggles must be set and touch controls enabled; otherwise the group stays as the
    // layout left it.
    if (touch && tilt && joystick && DRV_Settings::Instance()->mobileControllerEnabled) {
        switch (pf::Prefs::GetInt(kControllerType, 0)) {
        case 0:
            SetOn(touch, true), SetOn(tilt, false), SetOn(joystick, false);
            break;
        case 1:
            SetOn(touch, false), SetOn(tilt, true), SetOn(joystick, false);
            break;
        case 3:
            SetOn(touch, false), SetOn(tilt, false), SetOn(joystick, true);
            break;
        default:
            break; // the steering wheel has no toggle here
        }
    }
    const pf::Ref<pf::Toggle>* levels[] = {&low, &med, &high, &super};
    const int level = pf::QualitySettings::GetQualityLevel();
    // A level outside 0 to 3 leaves the four toggles alone. Level 2, for example, turns `high` on
    // and the other three off.
    if (level >= 0 && level < 4)
        for (int i = 0; i < 4; ++i)
            SetOn(*levels[i], i == level);

    // From here on each widget is handled by itself: one that is not set is skipped, and a key not
    // stored yet shows its default.
    if (pf::Toggle* t = antiAliasing.Get())
        t->SetIsOnWithoutNotify(DRV_PrefsX::GetBool(kAntiAliasing, kAntiAliasingDefault));
    if (pf::Toggle* t = shadows.Get())
        t->SetIsOnWithoutNotify(DRV_PrefsX::GetBool(kShadows, kShadowsDefault));
    if (pf::Slider* s = drawDistance.Get())
        s->SetValueWithoutNotify(float(pf::Prefs::GetInt(kDrawDistance, kDrawDistanceDefault)));
    if (pf::Slider* s = masterVolume.Get())
        s->SetValueWithoutNotify(pf::Prefs::GetFloat(kMasterVolume, kMasterVolumeDefault));
    if (pf::Slider* s = musicVolume.Get())
        s->SetValueWithoutNotify(pf::Prefs::GetFloat(kMusicVolume, kMusicVolumeDefault));
}

// The type is chosen by the name of the toggle's object, so renaming that object in a layout
// breaks the choice. An unknown name stores nothing but still announces; the early return for a
// toggle that is on does neither.
void VX_UIOptionsManager::SetControllerType(pf::Toggle* toggle) {
    if (!toggle) return;
    if (toggle->isOn()) {
        toggle->SetIsOnWithoutNotify(false);
        return;
    }
    using MC = DRV_Settings::MobileController;
    const std::string& name = toggle->gameObject()->name;
    // Writes the preference and switches the live controls together, so the two agree. The numbers
    // are those OnEnable() reads back: 0, 1 and 3 each select a toggle.
    auto choose = [&](int stored, MC type) {
        pf::Prefs::SetInt(VX_PrefKeys::kControllerType, stored);
        DRV::SetMobileController(type);
    };
    if (name == "Touchscreen") {
        choose(0, MC::TouchScreen);
        SetOn(touch, true), SetOn(tilt, false), SetOn(joystick, false);
    } else if (name == "Accelerometer") {
        choose(1, MC::Gyro);
        SetOn(touch, false), SetOn(tilt, true), SetOn(joystick, false);
    } else if (name == "SteeringWheel") {
        choose(2, MC::SteeringWheel);
    } else if (name == "Joystick") {
        choose(3, MC::Joystick);
        SetOn(touch, false), SetOn(tilt, false), SetOn(joystick, true);
    }
    Announce();
}

// Nothing goes to the preferences here: the level is handed to the engine, and OnEnable() reads it
// back from there.
void VX_UIOptionsManager::SetQuality(pf::Toggle* toggle) {
    if (!toggle) return;
    if (toggle->isOn()) {
        toggle->SetIsOnWithoutNotify(false);
        return;
    }
    const std::string& name = toggle->gameObject()->name;
    if (name == "Low") {
        pf::QualitySettings::SetQualityLevel(0);
        SetOn(high, false), SetOn(med, false), SetOn(super, false);
    } else if (name == "Medium") {
        pf::QualitySettings::SetQualityLevel(1);
        SetOn(low, false), SetOn(high, false), SetOn(super, false);
    } else if (name == "High") {
        pf::QualitySettings::SetQualityLevel(2);
        SetOn(low, false), SetOn(med, false), SetOn(high, true), SetOn(super, false);
    } else if (name == "Super") {
        pf::QualitySettings::SetQualityLevel(3);
        SetOn(low, false), SetOn(med, false), SetOn(high, false), SetOn(super, true);
    }
    Announce();
}

void VX_UIOptionsManager::SetMasterVolume(pf::Slider* slider) {
    if (!slider) return;
    pf::Prefs::SetFloat(VX_PrefKeys::kMasterVolume, slider->value());
    Announce();
}

void VX_UIOptionsManager::SetMusicVolume(pf::Slider* slider) {
    if (!slider) return;
    pf::Prefs::SetFloat(VX_PrefKeys::kMusicVolume, slider->value());
    Announce();
}

void VX_UIOptionsManager::SetDrawDistance(pf::Slider* slider) {
    if (!slider) return;
    // The preference is an integer, so 349.8 is stored as 349, and the slider shows 349 when the
    // screen is next enabled.
    pf::Prefs::SetInt(VX_PrefKeys::kDrawDistance, int(std::trunc(slider->value())));
    Announce();
}

// Common path of the on/off effects. It stores the toggle's state as it stands, so the toggle must
// already hold its new value when this runs. A null toggle neither stores nor announces.
void VX_UIOptionsManager::StoreSwitch(const char* key, pf::Toggle* toggle) {
    if (!toggle) return;
    DRV_PrefsX::SetBool(key, toggle->isOn());
    Announce();
}

void VX_UIOptionsManager::SetAntiAliasing(pf::Toggle* t) {
    StoreSwitch(VX_PrefKeys::kAntiAliasing, t);
}
void VX_UIOptionsManager::SetShadows(pf::Toggle* t) {
    StoreSwitch(VX_PrefKeys::kShadows, t);
}
// This key and those of the setters below are literals, not VX_PrefKeys constants, so code reading
// these switches has to spell them identically.
void VX_UIOptionsManager::SetLensFlare(pf::Toggle* t) {
    StoreSwitch("LensFlare", t);
}
void VX_UIOptionsManager::SetBloom(pf::Toggle* t) {
    StoreSwitch("Bloom", t);
}
void VX_UIOptionsManager::SetMotionBlur(pf::Toggle* t) {
    StoreSwitch("MotionBlur", t);
}
void VX_UIOptionsManager::SetAO(pf::Toggle* t) {
    StoreSwitch("AO", t);
}
void VX_UIOptionsManager::SetRTReflections(pf::Toggle* t) {
    StoreSwitch("RTReflections", t);
}
void VX_UIOptionsManager::SetSSR(pf::Toggle* t) {
    StoreSwitch("SSR", t);
}

void VX_UIOptionsManager::OnUpdate() {
    Announce();
}

void VX_UIOptionsManager::QuitGame() {
    pf::Engine::Get().Quit();
}

// The operations with no argument; the setters take their widget and are wired by the layout.
bool VX_UIOptionsManager::Call(std::string_view op) {
    // No widget comes with a named call, so the screen's own is passed. If that one is not set,
    // the setter returns without storing and Call() still reports true.
    if (op == "OnUpdate")
        OnUpdate();
    else if (op == "QuitGame")
        QuitGame();
    else if (op == "SetMasterVolume")
        SetMasterVolume(masterVolume.Get());
    else if (op == "SetMusicVolume")
        SetMusicVolume(musicVolume.Get());
    else if (op == "SetDrawDistance")
        SetDrawDistance(drawDistance.Get());
    else if (op == "SetAntiAliasing")
        SetAntiAliasing(antiAliasing.Get());
    else if (op == "SetShadows")
        SetShadows(shadows.Get());
    else
        return false;
    return true;
}

void VX_UIOptionsManager::Reflect(pf::Reflector& r) {
    r.Field("touch", touch);
    r.Field("tilt", tilt);
    r.Field("joystick", joystick);
    r.Field("low", low);
    r.Field("med", med);
    r.Field("high", high);
    r.Field("super", super);
    r.Field("antiAliasing", antiAliasing);
    r.Field("shadows", shadows);
    r.Field("drawDistance", drawDistance);
    r.Field("masterVolume", masterVolume);
    r.Field("musicVolume", musicVolume);
}
