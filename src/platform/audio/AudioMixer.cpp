/*
 * Provides three fixed groups, made on first use, and works out a group's gain by walking up its
 * parents.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>

namespace pf {

// With Master at 0.5 and Music at 0.4, Music plays at 0.2. Volumes are clamped here too, because
// the public field can be set past SetVolume.
float AudioMixerGroup::EffectiveVolume() const {
    float v = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent()) {
        if (g->mute) return 0.0f;
        v *= std::clamp(g->volume, 0.0f, 1.0f);
    }
    return v;
}

AudioMixerGroup* AudioMixer::Master() {
    static AudioMixerGroup master("Master", nullptr);
    return &master;
}
AudioMixerGroup* AudioMixer::Music() {
    // Calling Master() here ensures the parent exists before its child.
    static AudioMixerGroup music("Music", Master());
    return &music;
}
AudioMixerGroup* AudioMixer::Effects() {
    static AudioMixerGroup effects("Effects", Master());
    return &effects;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) {
    for (AudioMixerGroup* g : {Master(), Music(), Effects()})
        if (g->name() == name) return g;
    return nullptr;
}

bool AudioMixer::SetVolume(std::string_view group, float volume) {
    AudioMixerGroup* g = FindGroup(group);
    if (!g) return false;
    g->volume = std::clamp(volume, 0.0f, 1.0f);
    return true;
}

void AudioMixer::Reset() {
    for (AudioMixerGroup* g : {Master(), Music(), Effects()}) {
        g->volume = 1.0f;
        g->mute = false;
    }
}

} // namespace pf
