/*
 * Copies stored preferences into the live camera, the audio listener and the menu music. Start
 * does this once, and a callback registered while the component is enabled repeats it. Both go
 * through Check, which rereads the preferences and keeps no copy. The music source is reached by
 * type name and one reflected field.
 */
#include "frontend/VX_QualitySettingsApplier.h"

#include <cstring>

#include "frontend/VX_UIOptionsManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSingleton.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "session/VX_PrefKeys.h"

namespace {

// The main-menu handler lives with the garage code; it is reached through its listed fields so
// the options do not depend on the garage.
class SoundtrackField final : public pf::Reflector {
public:
    pf::AudioSource* found = nullptr;
    void VisitRef(const char* name, pf::RefBase& ref) override {
        // The cast leaves null when the reference holds something other than an audio source.
        if (std::strcmp(name, "mainMenuSoundtrack") == 0)
            found = dynamic_cast<pf::AudioSource*>(ref.GetObject());
    }
};

pf::Component* FindByTypeName(const pf::GameObject& go, std::string_view type) {
    if (pf::Component* c = go.GetComponentByName(type)) return c;
    for (size_t i = 0; i < go.childCount(); ++i)
        if (pf::Component* c = FindByTypeName(*go.GetChild(i), type)) return c;
    return nullptr;
}

// The first handler found ends the search even if its soundtrack is empty, so null means either no
// handler or no music.
pf::AudioSource* MainMenuSoundtrack(const pf::Scene& scene) {
    for (size_t i = 0; i < scene.rootCount(); ++i)
        if (pf::Component* handler = FindByTypeName(*scene.GetRoot(i), "VX_MainMenuHandler")) {
            SoundtrackField f;
            handler->Reflect(f);
            return f.found;
        }
    return nullptr;
}

} // namespace

VX_QualitySettingsApplier* VX_QualitySettingsApplier::Instance() {
    return pf::SceneSingleton(_instance);
}

void VX_QualitySettingsApplier::OnEnable() {
    // The callback captures this, so OnDisable has to remove it under the same key.
    VX_UIOptionsManager::OnOptionsChanged.Add(this, [this] { OptionsManager_OnOptionsChanged(); });
}

void VX_QualitySettingsApplier::OnDisable() {
    VX_UIOptionsManager::OnOptionsChanged.Remove(this);
}

void VX_QualitySettingsApplier::Start() {
    Check();
}

void VX_QualitySettingsApplier::Check() {
    using namespace VX_PrefKeys;
    // Without a main camera the draw distance is skipped, yet the volumes below still apply.
    if (pf::Camera* cam = pf::Camera::main())
        cam->farClipPlane = float(pf::Prefs::GetInt(kDrawDistance, kDrawDistanceDefault));
    pf::AudioListener::volume = pf::Prefs::GetFloat(kMasterVolume, kMasterVolumeDefault);
    if (pf::Scene* scene = gameObject()->scene())
        if (pf::AudioSource* music = MainMenuSoundtrack(*scene))
            music->volume = pf::Prefs::GetFloat(kMusicVolume, kMusicVolumeDefault);
}

bool VX_QualitySettingsApplier::Call(std::string_view op) {
    if (op != "Check") return false;
    Check();
    return true;
}
