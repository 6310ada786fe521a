// Frames per second of the showcase scene and of a race in a real window, per quality level. Needs a display
// (run under `xvfb-run -a -s "-screen 0 1280x720x24"`, and `taskset -c 0,1` with LP_NUM_THREADS=2
// to match the target machine); skipped without one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <sys/resource.h>

#include "AllocCounter.h"
#include "HeadlessGame.h"
#include "content/Showcase.h"
#include "customisation/VX_VehicleUpgrade_Decal.h"
#include "customisation/VX_VehicleUpgrade_Paint.h"
#include "customisation/VX_VehicleUpgrade_Siren.h"
#include "customisation/VX_VehicleUpgrade_Spoiler.h"
#include "customisation/VX_Wheels.h"
#include "customisation/XNeonGlow.h"
#include "platform/app/Backends.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderCommands.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_Customization.h"
#include "vehicle/DRV_WheelCollider.h"

namespace {

// CPU seconds of every thread of this process (main thread and the rasteriser's workers): on a
// shared machine a steadier figure than wall time, and what the frame really costs two cores.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

bool HaveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

void BM_ShowcaseFrame(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    pf::Log::SetQuiet(true);
    pf::Engine engine;
    const int quality = int(state.range(0));
    const bool night = state.range(1) != 0;
    auto video = pf::CreateVideoModule({false, 1280, 720, false, quality});
    if (!video) {
        state.SkipWithError("no window could be opened");
        return;
    }
    engine.AddModule(std::move(video));
    engine.AddModule(pf::CreateUiModule());
    engine.AddScene("Showcase", zx::BuildShowcase);
    engine.LoadSceneImmediate(0);
    engine.StepFrames(10); // uploads and first-frame work stay out of the figures
    if (night)
        if (auto* look = engine.activeScene().FindObjectOfType<zx::ShowcaseLook>()) look->SetNight(true);
    engine.StepFrames(5);

    std::vector<double> frameSeconds;
    frameSeconds.reserve(size_t(state.max_iterations));
    uint64_t allocs = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        uint64_t a0 = bench::AllocationCount();
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0 / 60.0);
        double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += bench::AllocationCount() - a0;
        state.SetIterationTime(dt);
        frameSeconds.push_back(dt);
    }
    const double cpuPerFrame = (ProcessCpuSeconds() - cpu0) / double(frameSeconds.size());
    std::sort(frameSeconds.begin(), frameSeconds.end());
    double median = frameSeconds[frameSeconds.size() / 2];
    state.counters["fps_median"] = 1.0 / median;
    // Software drivers may let a frame queue behind the next, so single frames alternate between
    // near zero and double length and their median can mislead; the mean rate cannot.
    double total = 0;
    for (double s : frameSeconds)
        total += s;
    state.counters["fps_mean"] = double(frameSeconds.size()) / total;
    state.counters["cpu_ms_per_frame"] = cpuPerFrame * 1e3;
    state.counters["allocs_per_frame"] = double(allocs) / double(frameSeconds.size());
    state.SetLabel(pf::Window::rendererName() + ", " + pf::QualitySettings::LevelName(quality) +
                   (night ? ", night" : ", day"));
}

// The frame-rate figures of a windowed race, filled in from the frames' wall times.
void ReportFrames(benchmark::State& state, std::vector<double>& frameSeconds, double cpuSeconds) {
    double total = 0;
    for (double s : frameSeconds)
        total += s;
    std::sort(frameSeconds.begin(), frameSeconds.end());
    state.counters["fps_median"] = 1.0 / frameSeconds[frameSeconds.size() / 2];
    state.counters["fps_mean"] = double(frameSeconds.size()) / total;
    state.counters["cpu_ms_per_frame"] = cpuSeconds / double(frameSeconds.size()) * 1e3;
}

// The day (2) or night (3) highway with the autopilot driving, from 8 s into the run, when the
// countdown is over and traffic is on the road; a run that ends is started again, untimed. The
// car is the stock first car of the list (car:0) or the same car with every upgrade and a part of
// every kind (car:1), the race a player who has bought it all sees.
void BM_RaceWindowed(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int quality = int(state.range(0));
    const int scene = int(state.range(1));
    auto video = pf::CreateVideoModule({false, 1280, 720, false, quality});
    if (!video) {
        state.SkipWithError("no window could be opened");
        return;
    }
    auto engine = bench::MakeGame(11, std::move(video));
    if (state.range(2) != 0) bench::FitEveryPart();
    bench::EnableBotRaces(*engine);
    bench::StartBotRun(*engine, scene);
    std::vector<double> frameSeconds, scales;
    frameSeconds.reserve(size_t(state.max_iterations));
    scales.reserve(size_t(state.max_iterations));
    int64_t draws = 0, triangles = 0;
    const double cpu0 = ProcessCpuSeconds();
    double pausedCpu = 0;
    for (auto _ : state) {
        if (bench::RunOver()) {
            double c = ProcessCpuSeconds();
            bench::StartBotRun(*engine, scene);
            pausedCpu += ProcessCpuSeconds() - c;
        }
        auto t0 = std::chrono::steady_clock::now();
        engine->Frame(1.0 / 60.0);
        double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(dt);
        frameSeconds.push_back(dt);
        if (const pf::RenderStats* s = pf::CurrentRenderStats()) {
            scales.push_back(s->sceneScale);
            draws += s->drawCalls;
            triangles += s->triangles;
        }
    }
    // What the run put on screen: a car that drives another run meets other traffic.
    state.counters["draws"] = double(draws) / double(frameSeconds.size());
    state.counters["triangles"] = double(triangles) / double(frameSeconds.size());
    if (!scales.empty()) {
        // Where the frame rate decides the scene's resolution, how sharp the frames it held were.
        std::sort(scales.begin(), scales.end());
        state.counters["scale_median"] = scales[scales.size() / 2];
        state.counters["scale_min"] = scales.front();
    }
    ReportFrames(state, frameSeconds, ProcessCpuSeconds() - cpu0 - pausedCpu);
    state.SetLabel(pf::Window::rendererName() + ", " + pf::QualitySettings::LevelName(quality) +
                   (scene == 3 ? ", night" : ", day") + (state.range(2) != 0 ? ", customised" : ", stock"));
}

// What each cosmetic part costs a race frame to draw, on a fixed path: the stock car's run (its
// physics, and so the bot's run and the traffic, the same whatever is shown) with the parts in the
// `parts` mask fitted, shown and hidden in turns of a few frames. The host's load drifts over
// seconds, far slower than the turns, so the two halves of one run meet the same load and their
// ratio (`cost_pct`, the shown frames' mean time over the hidden ones', less one) holds where
// frame rates of separate runs scatter by a third. Paint is the control: it only changes a colour
// and reads zero within the method's noise. The wheels are fitted with the stock wheels' radius
// kept; the neon's glow and its light are measured apart.
enum PartShown : int {
    kNeonGlow = 1,
    kNeonLight = 2,
    kSiren = 4,
    kWheels = 8,
    kDecals = 16,
    kSpoiler = 32,
    kPaint = 64,
    kAllParts = 127,
};

// Stores the cosmetic choices of the fully customised car for the parts in `parts`.
void StoreShownParts(int parts) {
    auto fits = [parts](const std::string& key) {
        if (key.find("Decal") != std::string::npos) return (parts & kDecals) != 0;
        if (key.find("Spoiler") != std::string::npos) return (parts & kSpoiler) != 0;
        if (key.find("Siren") != std::string::npos) return (parts & kSiren) != 0;
        if (key.find("Neon") != std::string::npos) return (parts & (kNeonGlow | kNeonLight)) != 0;
        return false; // upgrades and wheels change the run
    };
    for (const auto& [key, value] : bench::FullyCustomisedCarKeys())
        if (fits(key)) pf::Prefs::SetInt(key, value);
}

// The race car's parts of a mask, switched between shown and hidden (as on the stock car).
class PartSwitch {
public:
    // Fits what the store cannot without changing the run (other wheels on the stock radius, the
    // paint) and collects what shows each part.
    PartSwitch(pf::GameObject& car, int parts) {
        if (parts & kWheels) FitWheels(car);
        if (parts & kPaint)
            if (auto* p = car.GetComponentInChildren<VX_VehicleUpgrade_Paint>())
                if (pf::MeshRenderer* r = p->bodyRenderer.Get()) {
                    _body = r;
                    _stockPaint = r->material.color();
                    _shownPaint = pf::Color::Hex(0xD81E2C) * VX_VehicleUpgrade_Paint::kShownShade;
                }
        for (XNeonGlow* n : car.GetComponentsInChildren<XNeonGlow>()) {
            if (pf::MeshRenderer* g = n->glow.Get()) (parts & kNeonGlow ? _renderers : _off).push_back(g);
            if (pf::Light* l = n->light.Get(); l && l->enabled())
                (parts & kNeonLight ? _lights : _unlit).push_back(l);
        }
        if (parts & kSiren)
            for (auto* s : car.GetComponentsInChildren<VX_VehicleUpgrade_Siren>())
                _objects.push_back(s->gameObject());
        if (parts & kSpoiler)
            for (auto* s : car.GetComponentsInChildren<VX_VehicleUpgrade_Spoiler>())
                _objects.push_back(s->gameObject());
        if (parts & kDecals)
            for (auto* d : car.GetComponentsInChildren<VX_VehicleUpgrade_Decal>())
                if (pf::MeshRenderer* r = d->decal.Get(); r && r->enabled()) _renderers.push_back(r);
        for (pf::MeshRenderer* r : _off)
            r->SetEnabled(false);
        for (pf::Light* l : _unlit)
            l->SetEnabled(false);
    }

    void Show(bool on) {
        for (pf::MeshRenderer* r : _renderers)
            r->SetEnabled(on);
        for (pf::MeshRenderer* r : _standIns)
            r->SetEnabled(!on);
        for (pf::GameObject* g : _objects)
            g->SetActive(on);
        for (pf::Light* l : _lights)
            l->SetEnabled(on);
        if (_body) _body->material.SetBaseColor(on ? _shownPaint : _stockPaint);
    }

private:
    void FitWheels(pf::GameObject& car) {
        const VX_Wheels* wheels = VX_Wheels::Instance();
        auto* controller = car.GetComponent<DRV_CarControllerV3>();
        if (!wheels || wheels->wheels.size() <= 4 || !controller) return;
        DRV_Customization::ChangeWheels(controller, wheels->wheels[4].WheelTemplate(), false);
        std::vector<DRV_WheelCollider*> colliders;
        controller->GetWheels(colliders);
        for (DRV_WheelCollider* w : colliders)
            if (pf::GameObject* model = w->wheelModel.Get()) {
                if (auto* stock = model->GetComponent<pf::MeshRenderer>()) _standIns.push_back(stock);
                for (size_t i = 0; i < model->childCount(); ++i)
                    if (pf::GameObject* copy = model->GetChild(i); copy->name.ends_with(pf::kCopySuffix)) {
                        // On the car's layer, as the garage's fitting puts them: the car's lights
                        // light that layer.
                        copy->SetLayerRecursively(model->layer());
                        _objects.push_back(copy);
                    }
            }
    }

    std::vector<pf::MeshRenderer*> _renderers, _standIns, _off;
    std::vector<pf::GameObject*> _objects;
    std::vector<pf::Light*> _lights, _unlit;
    pf::MeshRenderer* _body = nullptr;
    pf::Color _stockPaint, _shownPaint;
};

pf::GameObject* RaceCar() {
    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    VX_PlayerHandler* player = session ? session->player.Get() : nullptr;
    return player ? player->gameObject() : nullptr;
}

void BM_RacePartsCost(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int quality = int(state.range(0));
    const int scene = int(state.range(1));
    const int parts = int(state.range(2));
    auto video = pf::CreateVideoModule({false, 1280, 720, false, quality});
    if (!video) {
        state.SkipWithError("no window could be opened");
        return;
    }
    auto engine = bench::MakeGame(11, std::move(video));
    StoreShownParts(parts);
    bench::EnableBotRaces(*engine);
    std::unique_ptr<PartSwitch> parts_;
    auto start = [&] {
        parts_.reset();
        bench::StartBotRun(*engine, scene);
        if (pf::GameObject* car = RaceCar()) parts_ = std::make_unique<PartSwitch>(*car, parts);
    };
    start();
    // Turns of kTurn frames; the first kSettle of a turn are not counted, for a driver that lets
    // one frame's work run into the next.
    constexpr int kTurn = 6, kSettle = 2;
    std::vector<double> shown, hidden;
    shown.reserve(size_t(state.max_iterations));
    hidden.reserve(size_t(state.max_iterations));
    int64_t frame = 0, restarts = 0;
    for (auto _ : state) {
        if (bench::RunOver()) {
            state.PauseTiming();
            start();
            ++restarts;
            state.ResumeTiming();
        }
        const int64_t turn = frame / kTurn;
        // A B B A A B ...: neither half always follows the other.
        const bool on = ((turn + turn / 2) & 1) == 0;
        if (frame % kTurn == 0 && parts_) parts_->Show(on);
        auto t0 = std::chrono::steady_clock::now();
        engine->Frame(1.0 / 60.0);
        double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(dt);
        if (frame % kTurn >= kSettle) (on ? shown : hidden).push_back(dt);
        ++frame;
    }
    auto mean = [](const std::vector<double>& v) {
        double t = 0;
        for (double x : v)
            t += x;
        return v.empty() ? 0.0 : t / double(v.size());
    };
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double shownMean = mean(shown), hiddenMean = mean(hidden);
    state.counters["fps_shown"] = shownMean > 0 ? 1.0 / shownMean : 0.0;
    state.counters["fps_hidden"] = hiddenMean > 0 ? 1.0 / hiddenMean : 0.0;
    state.counters["cost_pct"] = hiddenMean > 0 ? (shownMean / hiddenMean - 1.0) * 100.0 : 0.0;
    const double shownMedian = median(shown), hiddenMedian = median(hidden);
    state.counters["cost_pct_median"] = hiddenMedian > 0 ? (shownMedian / hiddenMedian - 1.0) * 100.0 : 0.0;
    state.counters["restarts"] = double(restarts);
    state.SetLabel(pf::QualitySettings::LevelName(quality) + (scene == 3 ? ", night" : ", day"));
}

} // namespace

BENCHMARK(BM_RaceWindowed)
    ->ArgsProduct({{0, 1, 2, 3}, {2, 3}, {0, 1}})
    ->ArgNames({"quality", "scene", "car"})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Each part alone, and all of them.
BENCHMARK(BM_RacePartsCost)
    ->ArgsProduct({{0, 1},
                   {2, 3},
                   {kNeonGlow, kNeonLight, kSiren, kWheels, kDecals, kSpoiler, kPaint, kAllParts}})
    ->ArgNames({"quality", "scene", "parts"})
    ->Iterations(2400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ShowcaseFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"quality", "night"})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
