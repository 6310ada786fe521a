#include "app/BotCommand.h"

#include <memory>

#include "app/Bot.h"
#include "platform/app/Automation.h"
#include "platform/app/AutomationArgs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace zx {

namespace {

// The autopilot puts one object of this name into every race scene it is enabled for.
constexpr const char* kAutopilotObject = "Autopilot";

/// Keeps the autopilot objects of the race scenes in line with the switch. The autopilot can only
/// be added to an engine, never taken out, so "off" parks the object it puts into each race scene.
/// Added right after the autopilot, so its scene hook runs once that object is there.
class BotSwitch final : public pf::EngineModule {
public:
    bool on = true;

    void Apply(pf::Scene& scene) const {
        if (pf::GameObject* pilot = scene.Find(kAutopilotObject)) pilot->SetActive(on);
    }
    void SceneBuilt(pf::Scene& scene) override { Apply(scene); }
};

} // namespace

void RegisterBotCommand(pf::Engine& engine) {
    pf::Automation::Register("bot", [&engine](std::string_view args) {
        BotSwitch* state = engine.GetModule<BotSwitch>();
        if (args == "on" || args == "off") {
            const bool on = args == "on";
            if (on && !state) {
                EnableBot(engine, false);
                state = engine.AddModule(std::make_unique<BotSwitch>());
            }
            if (state) {
                state->on = on;
                state->Apply(pf::ActiveScene());
            }
        } else if (!args.empty()) {
            pf::automation::Fail("usage: bot [on|off]");
        }
        return nlohmann::json{{"bot", state && state->on}};
    });
}

} // namespace zx
