#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {

class AudioSource;

/// Gives a source the clip `clipName` once a worker has made it (AudioClips::Prefetch) and starts
/// it then: music for a scene is asked for as the scene comes, and starts a fraction of a second
/// into it instead of holding its first frame back. A clip already made starts at once.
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

private:
    bool waiting_ = false;
};

} // namespace pf
