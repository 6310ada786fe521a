#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"

namespace zxtest {

/// A headless engine on a manual clock with an in-memory preferences store: the base fixture of
/// scene tests. `LoadScene` builds and activates a one-off scene from a lambda.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Prefs::SetBackend(std::make_unique<pf::MemoryPrefs>());
        pf::Random::InitState(1234);
        engine = std::make_unique<pf::Engine>(std::make_unique<pf::ManualClock>());
    }
    void TearDown() override { engine.reset(); }

    /// Adds a scene to the build list and loads it at once.
    pf::Scene& LoadScene(pf::SceneBuilder builder, std::string name = "Test") {
        int index = engine->AddScene(std::move(name), std::move(builder));
        engine->LoadSceneImmediate(index);
        return engine->activeScene();
    }
    pf::Scene& scene() { return engine->activeScene(); }
    void StepSeconds(double s, double frame = 1.0 / 60.0) { engine->StepSeconds(s, frame); }
    void StepFrames(int n, double frame = 1.0 / 60.0) { engine->StepFrames(n, frame); }
    void StepRealSeconds(double s, double frame = 1.0 / 60.0) { engine->StepRealSeconds(s, frame); }

    std::unique_ptr<pf::Engine> engine;
};

} // namespace zxtest
