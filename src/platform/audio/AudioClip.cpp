#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <mutex>
#include <thread>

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

// A generator's clip made playable: named, and silent (with a message) when its format is not.
AudioClipPtr Finish(const std::string& name, std::shared_ptr<AudioClip> clip) {
    if (clip->name.empty()) clip->name = name;
    if (clip->channels < 1 || clip->channels > 2 || clip->sampleRate <= 0) {
        Log::Error("Audio", "Clip " + name + " has an unplayable format; it is left silent");
        clip->channels = 1;
        clip->sampleRate = 22050;
        clip->samples.clear();
        clip->packed.clear();
    }
    return clip;
}

// Clips being made on workers, one thread each (a scene asks for one or two). Made once the
// library's own tables are, so it is torn down first at exit, its threads joined.
struct Prefetches {
    struct Job {
        std::string name;
        std::shared_ptr<AudioClip> clip; ///< set by the worker, under the lock
        bool done = false;
        // Not a jthread: the browser build's standard library has none.
        std::thread thread;
        ~Job() {
            if (thread.joinable()) thread.join(); // before the rest of the job goes
        }
    };
    std::mutex mutex;
    std::vector<std::unique_ptr<Job>> jobs;

    static Prefetches& Get() {
        Library();
        static Prefetches p;
        return p;
    }
    Job* Of(std::string_view name) {
        for (auto& j : jobs)
            if (j->name == name) return j.get();
        return nullptr;
    }
};

// The clip a worker made for `e`, handed to the library; nullptr when none is being made, or,
// without `wait`, while it is still being made.
AudioClipPtr TakeMade(Entry& e, bool wait) {
    Prefetches& p = Prefetches::Get();
    std::unique_ptr<Prefetches::Job> job;
    {
        std::lock_guard lock(p.mutex);
        for (auto it = p.jobs.begin(); it != p.jobs.end(); ++it)
            if ((*it)->name == e.name) {
                if (!(*it)->done && !wait) return nullptr;
                job = std::move(*it);
                p.jobs.erase(it);
                break;
            }
    }
    if (!job) return nullptr;
    job->thread.join(); // finished or about to: only its stack goes
    // Unless the clip was registered anew meanwhile, with other samples.
    if (e.generator && !e.clip && job->clip) e.clip = Finish(e.name, std::move(job->clip));
    ReturnFreedMemory();
    return e.clip;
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
    if (!e->clip)
        if (AudioClipPtr made = TakeMade(*e, true)) return made; // a worker made it, or is about to
    if (!e->clip && e->generator) {
        auto clip = std::make_shared<AudioClip>(e->generator());
        PackLongClip(*clip);
        e->clip = Finish(e->name, std::move(clip)); // the generator stays, to make it again once let go
        // Making a clip, a music loop above all, takes several times its size in scratch buffers,
        // which a race would carry to its peak (2 MB by night).
        ReturnFreedMemory();
    }
    return e->clip;
}

void AudioClips::Prefetch(std::string_view name) {
    Entry* e = FindEntry(name);
    if (!e || e->clip || !e->generator) return;
    Prefetches& p = Prefetches::Get();
    std::lock_guard lock(p.mutex);
    if (p.Of(name)) return;
    auto job = std::make_unique<Prefetches::Job>();
    job->name = std::string(name);
    Prefetches::Job* j = job.get();
    j->thread = std::thread([&p, j, generator = e->generator] {
        auto clip = std::make_shared<AudioClip>(generator());
        PackLongClip(*clip); // here, not on the main thread
        std::lock_guard done(p.mutex);
        j->clip = std::move(clip);
        j->done = true;
    });
    p.jobs.push_back(std::move(job));
}

AudioClipPtr AudioClips::FindMade(std::string_view name) {
    Entry* e = FindEntry(name);
    if (!e) return nullptr;
    return e->clip ? e->clip : TakeMade(*e, false);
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

bool AudioClips::Has(std::string_view name) { return FindEntry(name) != nullptr; }

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> out;
    for (auto& e : Library()) out.push_back(e.name);
    return out;
}

} // namespace pf
