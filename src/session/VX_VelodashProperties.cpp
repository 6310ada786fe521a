/*
 * Builds the game-wide settings object from JSON and hands it out by name. FromJson is all or
 * nothing: the first missing, mistyped or invalid field discards the object, so a loaded one has
 * all the fields read here. Clips and the explosion effect are kept as names and looked up when
 * asked for, so a wrong name there does not fail the load.
 */
#include "session/VX_VelodashProperties.h"

#include <nlohmann/json.hpp>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/resources/Resources.h"

// An empty name means no clip and stays silent, while an unknown name logs a warning on each call.
// The lookup is repeated per call, so callers that need the clip often should keep the result.
pf::AudioClipPtr VX_VelodashProperties::Clip::get() const {
    if (name.empty()) return nullptr;
    pf::AudioClipPtr clip = pf::AudioClips::Find(name);
    if (!clip) pf::Log::Warn("Resources", "VX_VelodashProperties names a missing clip " + name);
    return clip;
}

pf::GameObject* VX_VelodashProperties::ExplosionEffectTemplate() const {
    return explosionEffect.empty() ? nullptr : pf::TemplateLibrary::Find(explosionEffect);
}

VX_VelodashProperties* VX_VelodashProperties::Instance() {
    // A named constant: looking the asset up must not build a string on every call (per-frame readers).
    static const std::string kName = "VX_VelodashProperties";
    // Callers must allow for null; the player's scoring code falls back to zeroed settings.
    return pf::Resources::Load<VX_VelodashProperties>(kName);
}

namespace {

// Every field must be in the asset: the type has no defaults, so a missing one is an asset fault.
template <class T> void Read(const nlohmann::json& j, const char* key, T& out) {
    // Tested first so that the log names the absent key. A value of the wrong type throws from the
    // JSON library instead, and FromJson catches both.
    if (!j.contains(key)) throw std::runtime_error(std::string("missing field ") + key);
    out = j.at(key).get<T>();
}

VX_VelodashProperties::Clip ReadClip(const nlohmann::json& j, const char* key) {
    std::string name;
    Read(j, key, name);
    return {name};
}

} // namespace

// Fields are read in order and the first fault ends the load, so the log reports one problem at a
// time. The half-filled object is freed on return.
std::unique_ptr<VX_VelodashProperties> VX_VelodashProperties::FromJson(const nlohmann::json& j) {
    auto p = std::make_unique<VX_VelodashProperties>();
    try {
        Read(j, "_minimumSpeedForGainScore", p->_minimumSpeedForGainScore);
        Read(j, "_minimumSpeedForHighSpeed", p->_minimumSpeedForHighSpeed);
        Read(j, "_minimumCollisionForGameOver", p->_minimumCollisionForGameOver);
        std::vector<float> c;
        Read(j, "_defaultBodyColor", c);
        // Must come before the indexing below, which does no bounds check of its own.
        if (c.size() != 4) throw std::runtime_error("_defaultBodyColor needs four channels");
        p->_defaultBodyColor = pf::Color(c[0], c[1], c[2], c[3]);
        Read(j, "_tiltCamera", p->_tiltCamera);
        Read(j, "_totalDistanceMoneyMP", p->_totalDistanceMoneyMP);
        Read(j, "_totalNearMissMoneyMP", p->_totalNearMissMoneyMP);
        Read(j, "_totalOverspeedMoneyMP", p->_totalOverspeedMoneyMP);
        Read(j, "_totalOppositeDirectionMP", p->_totalOppositeDirectionMP);
        Read(j, "_1MMoneyForTesting", p->_1MMoneyForTesting);
        Read(j, "selectablePlayerCars", p->selectablePlayerCars);
        Read(j, "upgradableWheels", p->upgradableWheels);
        Read(j, "explosionEffect", p->explosionEffect);
        std::vector<std::string> names;
        Read(j, "mainMenuClips", names);
        for (auto& n : names)
            p->mainMenuClips.push_back({n});
        // Reuses `names`; reading replaces the menu list, so no menu clip leaks into the race
        // list.
        Read(j, "gameplayClips", names);
        for (auto& n : names)
            p->gameplayClips.push_back({n});
        p->buttonClickAudioClip = ReadClip(j, "buttonClickAudioClip");
        p->nearMissAudioClip = ReadClip(j, "nearMissAudioClip");
        p->labelSlideAudioClip = ReadClip(j, "labelSlideAudioClip");
        p->countingPointsAudioClip = ReadClip(j, "countingPointsAudioClip");
        p->bombTimerAudioClip = ReadClip(j, "bombTimerAudioClip");
        p->hornClip = ReadClip(j, "hornClip");
        p->sirenAudioClip = ReadClip(j, "sirenAudioClip");
        std::string layer;
        Read(j, "trafficCarsLayer", layer);
        int index = pf::Layers::NameToLayer(layer);
        // A negative index must be refused here because the shift below would be undefined for it.
        if (index < 0) throw std::runtime_error("trafficCarsLayer names no layer: " + layer);
        // Stored as a mask with one bit set: layer index 9 becomes 512.
        p->trafficCarsLayer = 1 << index;
    } catch (const std::exception& e) {
        pf::Log::Error("Resources", std::string("VX_VelodashProperties cannot be used: ") + e.what());
        return nullptr;
    }
    return p;
}
