#include "platform/audio/AudioClip.h"

#include <algorithm>

#include "platform/audio/ClipPacking.h"
#include "platform/core/FreedMemory.h"
#include "platform/core/Log.h"

namespace pf {

namespace {
struct Entry {
    std::string name;
    AudioClipPtr clip;
    AudioClips::Generator generator;
};
std::vector<Entry>& Library() {
    static std::vector<Entry> v;
    return v;
}
Entry* FindEntry(std::string_view name) {
    for (auto& e : Library())
        if (e.name == name) return &e;
    return nullptr;
}
} // namespace

void AudioClips::Register(std::string name, AudioClipPtr clip) {
    if (Entry* e = FindEntry(name)) {
        e->clip = std::move(clip);
        e->generator = nullptr;
        return;
    }
    Library().push_back(Entry{std::move(name), std::move(clip), nullptr});
}

void AudioClips::RegisterLazy(std::string name, Generator generator) {
    if (Entry* e = FindEntry(name)) {
        e->clip.reset();
        e->generator = std::move(generator);
        return;
    }
    Library().push_back(Entry{std::move(name), nullptr, std::move(generator)});
}

void AudioClips::Provide(std::string name, AudioClipPtr clip) {
    Entry* e = FindEntry(name);
    if (!e || !e->generator) {
        Register(std::move(name), std::move(clip));
        return;
    }
    e->clip = std::move(clip);
}

AudioClipPtr AudioClips::Find(std::string_view name) {
    Entry* e = FindEntry(name);
    if (!e) return nullptr;
    if (!e->clip && e->generator) {
        auto clip = std::make_shared<AudioClip>(e->generator());
        if (clip->name.empty()) clip->name = e->name;
        if (clip->channels < 1 || clip->channels > 2 || clip->sampleRate <= 0) {
            Log::Error("Audio", "Clip " + e->name + " has an unplayable format; it is left silent");
            clip->channels = 1;
            clip->sampleRate = 22050;
            clip->samples.clear();
            clip->packed.clear();
        }
        PackLongClip(*clip);
        e->clip = std::move(clip); // the generator stays, to make it again once let go
        // Making a clip, a music loop above all, takes several times its size in scratch buffers,
        // which a race would carry to its peak (2 MB by night).
        ReturnFreedMemory();
    }
    return e->clip;
}

int AudioClips::ReleaseUnused(size_t minBytes) {
    int released = 0;
    for (auto& e : Library()) {
        if (!e.generator || !e.clip || e.clip.use_count() > 1) continue;
        if (e.clip->pcmBytes() < minBytes) continue;
        e.clip.reset();
        ++released;
    }
    return released;
}

bool AudioClips::Has(std::string_view name) {
    return FindEntry(name) != nullptr;
}

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> out;
    for (auto& e : Library())
        out.push_back(e.name);
    return out;
}

} // namespace pf
