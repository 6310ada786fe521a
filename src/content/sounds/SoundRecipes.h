#pragma once
#include <memory>

#include "platform/audio/AudioClip.h"

// The recipes behind the generated sound library; each call renders one clip from scratch.
namespace zx::sounds {

inline constexpr int kEffectRate = 22050;
inline constexpr int kMusicRate = 22050;

/// A seamless engine loop: `firingHz` ignitions per second (even, so the half-order rumble
/// loops too), `load` 0..1 from muffled to bright, `seed` for the character.
pf::AudioClip EngineLoop(float firingHz, float load, float rumble, unsigned seed);
pf::AudioClip EngineStart();
pf::AudioClip Horn();
pf::AudioClip Siren();
pf::AudioClip BombBeep();
pf::AudioClip ButtonClick();
pf::AudioClip LabelWhoosh();
pf::AudioClip CountTick();
pf::AudioClip NearMiss();
pf::AudioClip Crash();
pf::AudioClip NitrousHiss();
pf::AudioClip BlowOff();
/// The garage's purchase chime.
pf::AudioClip Purchase();

/// Music loop `index` 0..5: stereo, at least sixteen bars, seamless; as 16-bit samples.
pf::AudioClip MusicLoop(int index);
/// The same loop made a slice at a time: each step a bar of one voice, a phrase of the lead, a
/// stretch of the mix or its packing, a few milliseconds on a slow core. It comes out packed (the
/// stream PackLongClip makes of MusicLoop's samples, which it holds to the bit), having been
/// packed as its last pass was mixed, so its samples are never held whole.
std::unique_ptr<pf::ClipMaker> MakeMusicLoop(int index);
inline constexpr int kMusicLoopCount = 6;

} // namespace zx::sounds
