#pragma once
#include <cstdint>

namespace pf {

/// A source of real time in seconds. The engine reads it once per frame; tests and `--fixed-dt`
/// runs inject a manual clock so every timed behaviour is reproducible.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double NowSeconds() = 0;
};

/// The wall clock (steady).
class SystemClock final : public Clock {
public:
    double NowSeconds() override;
};

/// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    double NowSeconds() override { return _now; }
    void Advance(double seconds) { _now += seconds; }

private:
    double _now = 0.0;
};

/// The engine's time, read through static accessors by game code (one engine per process).
class Time {
public:
    /// Fixed physics step in game seconds.
    static constexpr double kFixedStepSeconds = 0.02;
    /// At most this many physics steps run in one frame; the rest of a long frame is dropped.
    static constexpr int kMaxStepsPerFrame = 10;
    /// A frame longer than this (a stall, a debugger) counts as this long.
    static constexpr double kMaxFrameSeconds = 0.2;

    /// Scaled frame time; inside a physics step it is the fixed step.
    static float deltaTime();
    /// Real frame time, ignoring the time scale.
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return float(kFixedStepSeconds); }
    /// Game seconds since the engine started (scaled).
    static double time();
    /// Real seconds since the engine started.
    static double unscaledTime();
    /// Game seconds since the current scene was loaded.
    static float timeSinceLevelLoad();
    static float timeScale();
    /// Sets the global time scale; 0 stops physics steps and game-time waits.
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
    /// True while physics-step hooks run.
    static bool inFixedTimeStep();
};

/// The state behind `Time`, owned by the engine.
struct TimeState {
    double realDelta = 0.0;
    double scaledDelta = 0.0;
    double gameTime = 0.0;
    double realTime = 0.0;
    double levelLoadGameTime = 0.0;
    double physicsAccumulator = 0.0;
    float timeScale = 1.0f;
    uint64_t frame = 0;
    uint64_t fixedSteps = 0;
    bool inFixed = false;
};

} // namespace pf
