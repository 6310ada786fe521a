#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/math/Color.h"

namespace pf {
class GameObject;
}

/// The game-wide settings asset, loaded by name ("VX_VelodashProperties") on first use and kept for
/// the process. Every value comes from the asset; the type has no defaults of its own.
class VX_VelodashProperties {
public:
    /// A clip named in the asset, made (or generated) on first use so loading the asset stays cheap.
    struct Clip {
        std::string name;
        pf::AudioClipPtr get() const;
        explicit operator bool() const { return !name.empty(); }
    };

    int _minimumSpeedForGainScore = 0;    ///< km/h
    int _minimumSpeedForHighSpeed = 0;    ///< km/h
    int _minimumCollisionForGameOver = 0; ///< impulse magnitude / 1000
    pf::Color _defaultBodyColor;
    bool _tiltCamera = false;
    int _totalDistanceMoneyMP = 0;     ///< coins per km
    int _totalNearMissMoneyMP = 0;     ///< coins per near miss
    int _totalOverspeedMoneyMP = 0;    ///< coins per second
    int _totalOppositeDirectionMP = 0; ///< coins per second
    bool _1MMoneyForTesting = false;
    std::vector<std::string> selectablePlayerCars; ///< template names; not read by the game
    std::vector<std::string> upgradableWheels;     ///< template names; not read by the game
    std::string explosionEffect;                   ///< template name
    std::vector<Clip> mainMenuClips;
    std::vector<Clip> gameplayClips;
    Clip buttonClickAudioClip;
    Clip nearMissAudioClip;
    Clip labelSlideAudioClip;
    Clip countingPointsAudioClip;
    Clip bombTimerAudioClip;
    Clip hornClip;
    Clip sirenAudioClip;
    int trafficCarsLayer = 0; ///< layer mask (one bit) of traffic car bodies

    /// The explosion template, built on first use; nullptr when unknown.
    pf::GameObject* ExplosionEffectTemplate() const;

    /// The cached asset, loaded on first access; nullptr when it cannot be loaded.
    static VX_VelodashProperties* Instance();
    static std::unique_ptr<VX_VelodashProperties> FromJson(const nlohmann::json& j);
};
