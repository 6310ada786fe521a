#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {

class AudioSource;

/// Gives a source the clip `clipName` once a worker has made it (AudioClips::Prefetch) and starts
/// it then: music for a scene is asked for a few frames into the scene, and starts a fraction of a
/// second later instead of holding its first frame back. A clip already made starts at once.
class PlayWhenMade final : public Component {
    PF_COMPONENT(PlayWhenMade)
public:
    std::string clipName;
    Ref<AudioSource> source;

    /// Adds one to `source`'s object, asking for the clip.
    static PlayWhenMade* Attach(AudioSource& source, std::string clipName);

    void OnEnable() override;
    void Update() override;
    void Reflect(Reflector& r) override;

    /// A scene's first frames (its uploads, the driver's shader compiles) are its memory's peak;
    /// a render's scratch buffers, several times the clip, wait until they are over.
    static constexpr int kFramesBeforeAsking = 12;

private:
    bool waiting_ = false;
    int framesToAsk_ = 0;
};

} // namespace pf
