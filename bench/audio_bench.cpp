#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "content/sounds/GeneratedSounds.h"
#include "content/sounds/SoundRecipes.h"
#include "platform/app/Backends.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipPacking.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

// Start-up cost of the sound library: registration only (clips are made on first use).
void BM_RegisterGeneratedSounds(benchmark::State& state) {
    for (auto _ : state)
        zx::RegisterGeneratedSounds();
}
BENCHMARK(BM_RegisterGeneratedSounds);

// Rendering every effect once (what a first race touches), then one music loop.
void BM_GenerateAllEffects(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : zx::GeneratedSoundNames())
            if (name.rfind("Music", 0) != 0) benchmark::DoNotOptimize(zx::GenerateSound(name));
}
BENCHMARK(BM_GenerateAllEffects)->Unit(benchmark::kMillisecond);

void BM_GenerateMusicLoop(benchmark::State& state) {
    std::string name = "Music" + std::to_string(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(zx::GenerateSound(name));
}
BENCHMARK(BM_GenerateMusicLoop)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// Making a loop a slice at a time, as a scene does over its first frames: the slices it takes and
// the longest of them (`longest_slice_ms`), which is what one frame can be held back by beyond its
// budget; the packing's slices included.
void BM_MusicLoopSlices(benchmark::State& state) {
    double longest = 0.0;
    int slices = 0;
    for (auto _ : state) {
        std::unique_ptr<pf::ClipMaker> maker = zx::sounds::MakeMusicLoop(int(state.range(0)) - 1);
        pf::AudioClip clip;
        pf::ClipPacker packer;
        slices = 0;
        longest = 0.0;
        bool packing = false, done = false;
        while (!done) {
            const auto t0 = std::chrono::steady_clock::now();
            if (!packing) {
                if (maker->Step()) {
                    clip = maker->Take();
                    packing = packer.Begin(clip);
                    done = !packing;
                }
            } else {
                done = packer.Step();
            }
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            ++slices;
        }
        benchmark::DoNotOptimize(clip.packed.data());
    }
    state.counters["slices"] = slices;
    state.counters["longest_slice_ms"] = longest;
}
BENCHMARK(BM_MusicLoopSlices)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// Packing a made loop in one go; `packed_pct` is what it keeps of the samples.
void BM_PackMusicLoop(benchmark::State& state) {
    const pf::AudioClip loop = zx::GenerateSound("Music" + std::to_string(state.range(0)));
    size_t packed = 0;
    for (auto _ : state) {
        pf::AudioClip clip = loop;
        pf::PackLongClip(clip);
        packed = clip.packed.size();
    }
    state.counters["packed_pct"] = 100.0 * double(packed) / double(loop.pcmBytes());
}
BENCHMARK(BM_PackMusicLoop)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// One streamed chunk of a packed loop (16384 frames, 0.74 s of music), unpacked on the main
// thread as the music plays; the seam's wrap and seek back to the start included.
void BM_StreamPackedMusicChunk(benchmark::State& state) {
    pf::AudioClip clip = zx::GenerateSound("Music1");
    pf::PackLongClip(clip);
    pf::ClipReader reader;
    reader.Open(clip);
    std::vector<int16_t> chunk(16384 * 2);
    for (auto _ : state) {
        if (reader.position() >= clip.frames()) reader.Seek(0);
        benchmark::DoNotOptimize(reader.Read(chunk.data(), 16384));
    }
}
BENCHMARK(BM_StreamPackedMusicChunk)->Unit(benchmark::kMicrosecond);

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// What rendering and packing one music loop adds to the resident set at its peak (a race renders
// its loop as it starts), and how much of that is the packed clip that stays. Measured in a
// forked child, where the peak can be reset and big buffers go straight back to the system when
// freed.
void BM_MusicLoopPeakResident(benchmark::State& state) {
    std::string name = "Music" + std::to_string(state.range(0));
    long result[2] = {-1, -1};
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            mallopt(M_MMAP_THRESHOLD, 64 * 1024);
            malloc_trim(0);
            long out[2] = {-1, -1};
            if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
                std::fputs("5", f); // resets the peak to the current resident set
                std::fclose(f);
                long before = StatusKb("VmRSS:");
                // As the library makes it: a slice at a time, packed as its last pass is mixed.
                std::unique_ptr<pf::ClipMaker> maker = zx::sounds::MakeMusicLoop(int(state.range(0)) - 1);
                while (!maker->Step()) {
                }
                pf::AudioClip clip = maker->Take();
                pf::PackLongClip(clip); // a loop the encoder refused to pack as it was mixed
                out[0] = StatusKb("VmHWM:") - before;
                const size_t kept = clip.isPacked() ? clip.packed.size() : clip.pcmBytes();
                out[1] = long(kept / 1024);
            }
            ssize_t written = write(fds[1], out, sizeof out);
            _exit(written == sizeof out ? 0 : 1);
        }
        close(fds[1]);
        if (child < 0 || read(fds[0], result, sizeof result) != sizeof result) result[0] = -1;
        close(fds[0]);
        if (child > 0) waitpid(child, nullptr, 0);
    }
    if (result[0] < 0) {
        state.SkipWithError("the peak resident set could not be read");
        return;
    }
    state.counters["peak_MB"] = double(result[0]) / 1024.0;
    state.counters["clip_MB"] = double(result[1]) / 1024.0;
}
BENCHMARK(BM_MusicLoopPeakResident)->DenseRange(1, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

// One frame of the audio module with 50 positional, moving sources on OpenAL's null device
// (headless), the load of a busy race.
void BM_AudioModuleUpdate50Sources(benchmark::State& state) {
    pf::Engine engine(std::make_unique<pf::ManualClock>());
    auto* audio = static_cast<pf::AudioModule*>(engine.AddModule(pf::CreateAudioModule(true)));
    zx::RegisterGeneratedSounds();
    pf::AudioClipPtr clip = pf::AudioClips::Find("TrafficEngine");
    std::vector<pf::GameObject*> cars;
    int index = engine.AddScene("Bench", [&](pf::Scene& s) {
        s.CreateObject("Camera")->AddComponent<pf::AudioListener>();
        for (int i = 0; i < 50; ++i) {
            pf::GameObject* car = s.CreateObject("Car" + std::to_string(i));
            car->SetPosition({float(i % 4) * 3.5f, 0.5f, float(i) * 8.0f});
            auto* src = car->AddComponent<pf::AudioSource>();
            src->clip = clip;
            src->loop = true;
            src->spatialBlend = 1.0f;
            src->minDistance = 2.0f;
            src->maxDistance = 60.0f;
            src->pitch = 1.5f;
            cars.push_back(car);
        }
    });
    engine.LoadSceneImmediate(index);
    for (auto* c : cars)
        c->GetComponent<pf::AudioSource>()->Play();
    float z = 0.0f;
    for (auto _ : state) {
        z += 0.4f;
        for (auto* c : cars)
            c->Translate({0.0f, 0.0f, 0.3f});
        audio->Update(1.0f / 60.0f);
    }
    state.counters["voices"] = audio->voicesInUse();
    state.counters["device"] = audio->deviceOpen() ? 1 : 0;
}
BENCHMARK(BM_AudioModuleUpdate50Sources)->Unit(benchmark::kMicrosecond);

} // namespace
