/*
 * Reads the steady clock and answers the static time queries from the engine's TimeState, fetched
 * anew through Engine::Get() on each call.
 */
#include "platform/core/Time.h"

#include <chrono>

#include "platform/core/Engine.h"

namespace pf {

double SystemClock::NowSeconds() {
    using namespace std::chrono;
    // The epoch is arbitrary, so only differences between readings mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {
TimeState& T() {
    return Engine::Get().time();
}
} // namespace

float Time::deltaTime() {
    return T().inFixed ? float(kFixedStepSeconds) : float(T().scaledDelta);
}
float Time::unscaledDeltaTime() {
    return float(T().realDelta);
}
double Time::time() {
    return T().gameTime;
}
double Time::unscaledTime() {
    return T().realTime;
}
float Time::timeSinceLevelLoad() {
    // Subtracts as doubles before narrowing, which keeps small differences exact when game time is
    // large.
    return float(T().gameTime - T().levelLoadGameTime);
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, so -0.5 stops game time.
    T().timeScale = scale < 0.0f ? 0.0f : scale;
}
uint64_t Time::frameCount() {
    return T().frame;
}
bool Time::inFixedTimeStep() {
    return T().inFixed;
}

} // namespace pf
