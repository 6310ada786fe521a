#pragma once
#include <string>
#include <string_view>

namespace pf {

/// A bus that sources are routed to. Its volume scales every source routed to it and every group
/// below it. Groups live for the life of the process, so sources may keep plain pointers to them.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, AudioMixerGroup* parent) : _name(std::move(name)), _parent(parent) {}
    const std::string& name() const { return _name; }
    AudioMixerGroup* parent() const { return _parent; }
    /// Linear gain 0..1 of this group alone.
    float volume = 1.0f;
    bool mute = false;
    /// Product of the volumes up to "Master" (0 when any of them is muted).
    float EffectiveVolume() const;

private:
    std::string _name;
    AudioMixerGroup* _parent;
};

/// The game's mixer: "Master" with "Music" and "Effects" below it. A source without a group plays
/// straight into "Master".
class AudioMixer {
public:
    static AudioMixerGroup* Master();
    static AudioMixerGroup* Music();
    static AudioMixerGroup* Effects();
    /// A group by name ("Master", "Music", "Effects"), or nullptr.
    static AudioMixerGroup* FindGroup(std::string_view name);
    /// Sets a group's linear volume (clamped to 0..1); false when there is no such group.
    static bool SetVolume(std::string_view group, float volume);
    /// Volume back to 1 and unmuted on every group (tests).
    static void Reset();
};

} // namespace pf
