// Engine core costs: copying a template tree, and one frame of lifecycle dispatch.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/prefs/Prefs.h"

using namespace pf;

namespace {

class Spinner : public Component {
    PF_COMPONENT(Spinner)
public:
    float angle = 0;
    Ref<GameObject> target;
    void Update() override { angle += 1.0f; }
    void Reflect(Reflector& r) override {
        r.Field("angle", angle);
        r.Field("target", target);
    }
};

// Together with Spinner this covers the three per-frame callbacks. A frame with one fixed step
// adds 1 + 2 = 3 to ticks.
class Ticker : public Component {
    PF_COMPONENT(Ticker)
public:
    int ticks = 0;
    void FixedUpdate() override { ++ticks; }
    void LateUpdate() override { ticks += 2; }
};

// A car-sized template: 50 objects, each with two components, references crossing the tree.
GameObject* BuildFiftyObjectTemplate() {
    GameObject* root = TemplateLibrary::Create("BenchCar");
    std::vector<GameObject*> all{root};
    for (int i = 1; i < 50; ++i) {
        // Gives each object up to three children: parts 1 to 3 hang from the root, part 4 from
        // part 1, part 49 from part 16. The parent's index is always below i, so it already
        // exists.
        GameObject* parent = all[size_t(i - 1) / 3];
        all.push_back(parent->CreateChild("Part" + std::to_string(i)));
    }
    for (size_t i = 0; i < all.size(); ++i) {
        // 7 and 50 share no factor, so each object is the target of exactly one Spinner. Object 8
        // points at 56 % 50 = 6, while 0 and 25 point at themselves.
        all[i]->AddComponent<Spinner>()->target = Ref<GameObject>(all[(i * 7) % all.size()]);
        all[i]->AddComponent<Ticker>();
    }
    return root;
}

void BM_CopyFiftyObjectTemplate(benchmark::State& state) {
    Prefs::SetBackend(std::make_unique<MemoryPrefs>());
    Engine engine(std::make_unique<ManualClock>());
    engine.AddScene("Bench", [](Scene&) {});
    engine.LoadSceneImmediate(0);
    GameObject* tmpl = BuildFiftyObjectTemplate();
    for (auto _ : state) {
        GameObject* copy = Instantiate(*tmpl, nullptr, &engine.activeScene());
        benchmark::DoNotOptimize(copy);
        // Only Instantiate is timed. The copy is removed off the clock, and in each iteration, so
        // that the scene does not grow as the run goes on.
        state.PauseTiming();
        Destroy(copy);
        engine.Frame(0.0); // the destruction is deferred to the end of a frame
        state.ResumeTiming();
    }
    // The library benchmark may call this function several times while it settles on an iteration
    // count, and each call builds its own BenchCar.
    TemplateLibrary::Clear();
}
BENCHMARK(BM_CopyFiftyObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_FrameDispatchTenThousandComponents(benchmark::State& state) {
    Prefs::SetBackend(std::make_unique<MemoryPrefs>());
    Engine engine(std::make_unique<ManualClock>());
    engine.AddScene("Bench", [](Scene& s) {
        // 5000 objects with two components each make the ten thousand. Their callbacks do next to
        // nothing, so the time is mostly the engine's own dispatch.
        for (int i = 0; i < 5000; ++i) {
            GameObject* go = s.CreateObject("O" + std::to_string(i));
            go->AddComponent<Spinner>();
            go->AddComponent<Ticker>();
        }
    });
    engine.LoadSceneImmediate(0);
    for (int i = 0; i < 10; ++i)
        engine.Frame(1.0 / 60.0); // warm: starts done, buffers grown
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // Opened inside the loop and read right after the frame, so allocations made outside the
        // frame stay out of the figure.
        bench::AllocationScope scope;
        engine.Frame(1.0 / 50.0); // one physics step per frame
        allocations += scope.count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
}
BENCHMARK(BM_FrameDispatchTenThousandComponents)->Unit(benchmark::kMillisecond);

// A component that starts a short routine every frame, as a gear change or a pop-up does.
class Shifter : public Component {
    PF_COMPONENT(Shifter)
public:
    int shifts = 0;
    void Update() override { StartRoutine(Shift()); }
    // The routine runs on the component's own this pointer after it resumes, so the component has
    // to outlive the wait.
    Routine Shift() {
        co_await NextFixedStep();
        ++shifts;
    }
};

void BM_FrameStartingRoutines(benchmark::State& state) {
    Prefs::SetBackend(std::make_unique<MemoryPrefs>());
    Engine engine(std::make_unique<ManualClock>());
    engine.AddScene("Bench", [](Scene& s) {
        for (int i = 0; i < 40; ++i)
            s.CreateObject("Car" + std::to_string(i))->AddComponent<Shifter>();
    });
    engine.LoadSceneImmediate(0);
    // 60 frames of 1/50 s are 1.2 s of game time, run before counting so that first-time growth is
    // not charged to the measured frames.
    for (int i = 0; i < 60; ++i)
        engine.Frame(1.0 / 50.0);
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        // With one physics step per frame, the routines waiting on a step can finish at the rate
        // they are started, 40 a frame. If nothing else allocates, 40 allocations per frame would
        // mean one per routine.
        engine.Frame(1.0 / 50.0);
        allocations += scope.count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
}
BENCHMARK(BM_FrameStartingRoutines)->Unit(benchmark::kMicrosecond);

} // namespace
