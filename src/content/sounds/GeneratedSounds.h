#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace zx {

/// Registers the game's sound library with `pf::AudioClips`. Cheap: each clip is rendered on its
/// first `Find`, and the music can be made a slice a frame (`AudioClips::MakeSome`). Safe to call
/// more than once. Names:
///   engine loops "EngineIdle", "EngineLow", "EngineHigh" (seamless, mono, for pitch shifting),
///   "TrafficEngine" (loop), "EngineStart", "Horn" (loop), "Siren" (loop), "BombBeep",
///   "ButtonClick", "LabelWhoosh", "CountTick" (loop), "NearMiss", "Crash", "NitrousHiss" (loop),
///   "BlowOff", "Purchase" (the garage's purchase chime), and the music loops "Music1" .. "Music6" (stereo,
///   sixteen bars each).
/// Every effect is mono, so it can be placed in the world.
void RegisterGeneratedSounds();

/// Names of the generated sounds, in the order above.
const std::vector<std::string>& GeneratedSoundNames();

/// Renders one generated sound afresh (benchmarks, inspection); an empty clip for unknown names.
pf::AudioClip GenerateSound(std::string_view name);

} // namespace zx
