/*
 * Keeps the enabled listeners in the order they were enabled; the front one is active, and the
 * next takes over when it leaves.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace pf {

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

namespace {
std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> v;
    return v;
}
} // namespace

AudioListener::~AudioListener() {
    // A listener destroyed while still listed would leave Active() a dangling pointer.
    std::erase(Listeners(), this);
}

AudioListener* AudioListener::Active() {
    return Listeners().empty() ? nullptr : Listeners().front();
}

void AudioListener::OnEnable() {
    // Enabling one already listed keeps its place in the order.
    if (std::find(Listeners().begin(), Listeners().end(), this) == Listeners().end())
        Listeners().push_back(this);
}

void AudioListener::OnDisable() {
    std::erase(Listeners(), this);
}

} // namespace pf
