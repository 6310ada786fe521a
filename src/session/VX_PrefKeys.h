#pragma once
#include <string>

#include "platform/math/Color.h"
#include "platform/text/XNumberFormat.h"

/// The preference keys every part of the game shares, with the value their readers assume when the
/// key is absent. Per-car keys are the car's name followed by the suffix given here.
namespace VX_PrefKeys {

inline constexpr const char* kCurrency = "Currency";
inline constexpr const char* kOwnedSuffix = "Owned"; ///< after the template name
inline constexpr const char* kSelectedPlayerCarIndex = "SelectedPlayerCarIndex";
inline constexpr const char* kSelectedModeIndex = "SelectedModeIndex";
inline constexpr const char* kTutorialState = "XTutorialState";
inline constexpr const char* kMasterVolume = "MasterVolume";
inline constexpr float kMasterVolumeDefault = 1.0f;
inline constexpr const char* kMusicVolume = "MusicVolume";
inline constexpr float kMusicVolumeDefault = 0.35f;
inline constexpr const char* kDrawDistance = "DrawDistance";
inline constexpr int kDrawDistanceDefault = 300;
inline constexpr const char* kControllerType = "ControllerType";
inline constexpr const char* kAntiAliasing = "AntiAliasing"; ///< bool, absent reads true
inline constexpr bool kAntiAliasingDefault = true;
inline constexpr const char* kShadows = "Shadows"; ///< bool, absent reads false
inline constexpr bool kShadowsDefault = false;
inline constexpr const char* kLanguage = "XOptionsLanguage";
inline constexpr const char* kMusicOnOff = "XMusicOnOff";

inline constexpr const char* kOwnedWheelPrefix = "OwnedWheel"; ///< + wheel index
inline constexpr const char* kDecalPrefix = "Decal_";          ///< + decal index

// After `<car>`, the spawned car's root object name.
inline constexpr const char* kEngineLevel = "EngineLevel";
inline constexpr const char* kBrakeLevel = "BrakeLevel";
inline constexpr const char* kHandlingLevel = "HandlingLevel";
inline constexpr const char* kSpeedLevel = "SpeedLevel";
inline constexpr const char* kNOS = "NOS";
inline constexpr const char* kBodyColor = "BodyColor";
inline constexpr const char* kSelectedWheel = "SelectedWheel";     ///< absent reads -1
inline constexpr const char* kSelectedSpoiler = "SelectedSpoiler"; ///< absent reads -1
inline constexpr const char* kSelectedSiren = "SelectedSiren";     ///< absent reads -1
inline constexpr const char* kSelectedNeon = "SelectedNeon";       ///< absent reads -1

/// The colour text form "RGBA({0}, {1}, {2}, {3})": each channel with exactly three decimals and a
/// point, whatever the machine's locale (it is part of stored key names).
inline std::string ColorText(const pf::Color& c) {
    std::string out = "RGBA(";
    const float channels[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        XNumberFormat::AppendFixed(out, channels[i], 3);
        out += i < 3 ? ", " : ")";
    }
    return out;
}

} // namespace VX_PrefKeys
