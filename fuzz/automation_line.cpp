// The automation protocol on arbitrary lines, against the real game's commands on a headless
// engine: every line gets one JSON answer with "ok", and nothing crashes. Commands that run frames
// are capped at a few frames so a fuzzed "frames 1000000" costs what any other line does.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "app/BotCommand.h"
#include "content/BuildList.h"
#include "content/sounds/GeneratedSounds.h"
#include "platform/app/Automation.h"
#include "platform/app/AutomationArgs.h"
#include "platform/app/CoreCommands.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"

namespace {

struct Game {
    std::unique_ptr<pf::Engine> engine;
    Game() {
        zxfuzz::QuietLog();
        setenv("ALSOFT_DRIVERS", "null", 0);
        engine = std::make_unique<pf::Engine>(std::make_unique<pf::ManualClock>());
        zx::InstallGame(*engine, true);
        // Short silent clips in place of the generated sounds: rendering music takes seconds under
        // coverage instrumentation, on every race load, and is not what is being fuzzed.
        for (const std::string& name : zx::GeneratedSoundNames()) {
            auto clip = std::make_shared<pf::AudioClip>();
            clip->name = name;
            clip->channels = name.rfind("Music", 0) == 0 ? 2 : 1;
            clip->samples.assign(size_t(2205 * clip->channels), 0);
            pf::AudioClips::Register(name, std::move(clip));
        }
        pf::RegisterCoreCommands(1.0 / 60.0);
        zx::RegisterBotCommand(*engine);
        using pf::automation::ParseInt;
        using pf::automation::ParseNumber;
        using pf::automation::Words;
        auto few = [this](long long n) {
            for (long long i = 0; i < std::min(n, 3LL); ++i)
                engine->Frame(1.0 / 60.0);
            return nlohmann::json{{"frame", pf::Time::frameCount()}};
        };
        pf::Automation::Register("frames", [few](std::string_view a) {
            auto w = Words(a);
            if (w.size() != 1) pf::automation::Fail("usage: frames N");
            return few(ParseInt(w[0], "frame count"));
        });
        for (const char* wait : {"wait", "wait-real"})
            pf::Automation::Register(wait, [few](std::string_view a) {
                auto w = Words(a);
                if (w.size() != 1) pf::automation::Fail("usage: wait S");
                return few(ParseNumber(w[0], "seconds") > 0 ? 3 : 0);
            });
        engine->LoadSceneImmediate(0);
    }
};

Game* game = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game = new Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pf::Prefs::DeleteAll(); // fuzzed writes must not pile up across inputs
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        size_t end = std::min(input.find('\n'), input.size());
        std::string_view line = input.substr(0, std::min<size_t>(end, 4096));
        input.remove_prefix(std::min(end + 1, input.size()));
        nlohmann::json answer = nlohmann::json::parse(pf::Automation::Execute(line), nullptr, false);
        zxfuzz::Require(answer.is_object() && answer.contains("ok"), "every line gets a JSON answer with ok");
    }
    return 0;
}
