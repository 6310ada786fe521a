#pragma once
#include <optional>

#include "support/EngineFixture.h"

#include "app/Bot.h"
#include "app/RaceSummary.h"
#include "content/BuildList.h"
#include "platform/prefs/Prefs.h"

namespace zxtest {

/// Headless races of the whole game with the autopilot at the wheel, race summaries watched from
/// a clean slate, past the tutorial so scene 2 is a regular race.
class BotRaceFixture : public EngineFixture {
protected:
    void StartBotRaces(bool keepRacing = false) {
        zx::InstallGame(*engine, true);
        zx::EnableBot(*engine, keepRacing);
        zx::WatchRaceSummaries();
        while (zx::TakeRaceSummary()) {
        }
        pf::Prefs::SetInt("XTutorialState", 2); // a regular race, not the tutorial run
    }
    void TearDown() override {
        zx::SetRunSelection(std::nullopt, std::nullopt);
        EngineFixture::TearDown();
    }
};

} // namespace zxtest
