#pragma once
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {

class AudioSource;
class Clock;

/// Gives a source the clip `clipName` once it is made and starts it then. A scene's music is made
/// a slice a frame (`AudioClips::MakeSome`), a few milliseconds of each, from a few frames into the
/// scene on: the music starts a moment later instead of holding the scene's first frame back. A
/// clip already made starts at once.
class PlayWhenMade final : public Component {
    PF_COMPONENT(PlayWhenMade)
public:
    std::string clipName;
    Ref<AudioSource> source;
    /// A clip the next scene plays (the race's music, for the menu's), made ahead the same way once
    /// this one is made (`AudioClips::MakeAhead`), so that scene starts it at once instead of making
    /// it on top of its own load. Empty for none.
    std::string aheadClipName;

    /// Adds one to `source`'s object, for the clip of that name.
    static PlayWhenMade* Attach(AudioSource& source, std::string clipName);

    void OnEnable() override;
    void Update() override;
    void Reflect(Reflector& r) override;

    /// A scene's first frames (its uploads, the driver's shader compiles) are its memory's peak
    /// and its longest: the making's scratch buffers, several times the clip, wait until they are
    /// over.
    static constexpr int kFramesBeforeMaking = 12;
    /// The real time a frame gives the making: a quarter of a 60 Hz frame.
    static constexpr double kBudgetSeconds = 0.004;
    /// Where that time is read: the wall clock, or `clock` (tests; nullptr for the wall clock
    /// again). Not the engine's clock, which fixed-step runs (automation, benchmarks) hold still.
    static void SetBudgetClock(Clock* clock);

private:
    void PlayMade(AudioClipPtr clip);
    bool _waiting = false;
    bool _aheadMade = false;
    int _framesToWait = 0;
};

} // namespace pf
