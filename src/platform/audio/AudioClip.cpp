#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <utility>

#include "platform/audio/ClipPacking.h"
#include "platform/core/FreedMemory.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace pf {

namespace {

// A clip being made by slices: first its maker's, then the packer's.
struct Making {
    std::unique_ptr<ClipMaker> maker;
    std::shared_ptr<AudioClip> clip; ///< once made, while it is packed
    ClipPacker packer;
};

struct Entry {
    std::string name;
    AudioClipPtr clip;
    AudioClips::Generator generator;
    AudioClips::MakerFactory factory;
    std::unique_ptr<Making> making;
    bool ahead = false; ///< made for the next scene: kept over the next switch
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

// A generator's clip made playable: named, and silent (with a message) when its format is not.
void MakePlayable(const std::string& name, AudioClip& clip) {
    if (clip.name.empty()) clip.name = name;
    if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) {
        Log::Error("Audio", "Clip " + name + " has an unplayable format; it is left silent");
        clip.channels = 1;
        clip.sampleRate = 22050;
        clip.samples.clear();
        clip.packed.clear();
    }
}

// One more slice of the clip's making; true once it is made and packed.
bool MakeSlice(Entry& e) {
    Making& m = *e.making;
    if (m.maker) {
        if (!m.maker->Step()) return false;
        m.clip = std::make_shared<AudioClip>(m.maker->Take());
        m.maker.reset();
        MakePlayable(e.name, *m.clip);
        return !m.packer.Begin(*m.clip);
    }
    return m.packer.Step();
}

// The made clip takes the making's place. Making it took several times its size in scratch
// buffers, which a race would carry to its peak.
AudioClipPtr Made(Entry& e) {
    e.clip = std::move(e.making->clip); // the generator stays, to make it again once let go
    e.making.reset();
    ReturnFreedMemory();
    return e.clip;
}

} // namespace

void AudioClips::Register(std::string name, AudioClipPtr clip) {
    if (Entry* e = FindEntry(name)) {
        e->clip = std::move(clip);
        e->generator = nullptr;
        e->factory = nullptr;
        e->making.reset();
        e->ahead = false;
        return;
    }
    Library().push_back(Entry{std::move(name), std::move(clip), nullptr, nullptr, nullptr, false});
}

void AudioClips::RegisterLazy(std::string name, Generator generator) {
    if (Entry* e = FindEntry(name)) {
        e->clip.reset();
        e->generator = std::move(generator);
        e->factory = nullptr;
        e->making.reset();
        e->ahead = false;
        return;
    }
    Library().push_back(Entry{std::move(name), nullptr, std::move(generator), nullptr, nullptr, false});
}

void AudioClips::RegisterSliced(std::string name, MakerFactory factory) {
    // Made whole, it is all the slices at once.
    Generator whole = [factory] {
        std::unique_ptr<ClipMaker> maker = factory();
        while (!maker->Step()) {
        }
        return maker->Take();
    };
    RegisterLazy(name, std::move(whole));
    FindEntry(name)->factory = std::move(factory);
}

void AudioClips::Provide(std::string name, AudioClipPtr clip) {
    Entry* e = FindEntry(name);
    if (!e || !e->generator) {
        Register(std::move(name), std::move(clip));
        return;
    }
    e->clip = std::move(clip);
    e->making.reset();
}

AudioClipPtr AudioClips::Find(std::string_view name) {
    Entry* e = FindEntry(name);
    if (!e) return nullptr;
    if (!e->clip && e->making) {
        // Wanted now: the rest of what is under way, rather than all of it again.
        while (!MakeSlice(*e)) {
        }
        return Made(*e);
    }
    if (!e->clip && e->generator) {
        auto clip = std::make_shared<AudioClip>(e->generator());
        MakePlayable(e->name, *clip);
        PackLongClip(*clip);
        e->clip = std::move(clip); // the generator stays, to make it again once let go
        // Making a clip, a music loop above all, takes several times its size in scratch buffers,
        // which a race would carry to its peak (2 MB by night).
        ReturnFreedMemory();
    }
    return e->clip;
}

AudioClipPtr AudioClips::MakeSome(std::string_view name, double budgetSeconds, Clock& clock) {
    Entry* e = FindEntry(name);
    if (!e) return nullptr;
    if (e->clip || !e->factory) return Find(name);
    if (!e->making) {
        e->making = std::make_unique<Making>();
        e->making->maker = e->factory();
    }
    const double until = clock.NowSeconds() + budgetSeconds;
    do {
        if (MakeSlice(*e)) return Made(*e);
    } while (clock.NowSeconds() < until);
    return nullptr;
}

AudioClipPtr AudioClips::MakeAhead(std::string_view name, double budgetSeconds, Clock& clock) {
    Entry* e = FindEntry(name);
    if (!e) return nullptr;
    e->ahead = true;
    return MakeSome(name, budgetSeconds, clock);
}

AudioClipPtr AudioClips::FindMade(std::string_view name) {
    Entry* e = FindEntry(name);
    return e ? e->clip : nullptr;
}

int AudioClips::ReleaseUnused(size_t minBytes) {
    int released = 0;
    for (auto& e : Library()) {
        e.making.reset(); // its scratch is the size of a few clips
        // Made ahead, it is what the scene coming in plays; it goes with the scene after that.
        if (std::exchange(e.ahead, false) && e.clip) continue;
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
