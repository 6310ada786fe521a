/*
 * Registers three automation commands that let a script inspect and steer rendering, each
 * answering with JSON. The handlers capture nothing and work on program-wide state, so a change
 * outlasts the command that made it. Quality and render-ui share a pattern: an optional first word
 * changes the setting, further words are ignored, and the reply reports the state read back
 * afterwards. The stats command takes no notice of its arguments and changes nothing.
 */
#include "platform/render/RenderCommands.h"

#include "platform/app/Automation.h"
#include "platform/app/AutomationArgs.h"
#include "platform/app/Window.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/QualitySettings.h"

namespace pf {

void RegisterRenderCommands() {
    Automation::Register("quality", [](std::string_view args) {
        auto words = automation::Words(args);
        if (!words.empty()) {
            long long level = automation::ParseInt(words[0], "quality level");
            // Checked while still a long long: 4294967297 narrowed to int would typically pass as
            // level 1. SetQualityLevel would clamp a bad level with just a log line, whereas this
            // reports it through Fail.
            if (level < 0 || level >= QualitySettings::kLevelCount)
                automation::Fail("quality level must be 0 to 3");
            QualitySettings::SetQualityLevel(int(level));
        }
        // Read after any change, so the reply names the level in force, and the command without
        // arguments is a plain query.
        int q = QualitySettings::GetQualityLevel();
        return nlohmann::json{{"level", q}, {"name", QualitySettings::LevelName(q)}};
    });
    Automation::Register("render-ui", [](std::string_view args) {
        auto words = automation::Words(args);
        if (!words.empty()) {
            if (words[0] != "on" && words[0] != "off") automation::Fail("render-ui takes on or off");
            SetInterfaceDrawn(words[0] == "on");
        }
        return nlohmann::json{{"drawn", InterfaceDrawn()}};
    });
    Automation::Register("render-stats", [](std::string_view) {
        nlohmann::json j{{"renderer", Window::rendererName()},
                         {"quality", QualitySettings::GetQualityLevel()}};
        // The pointer can be null, in which case the reply holds only the renderer and quality
        // fields, so scripts must not count on the others.
        if (const RenderStats* s = CurrentRenderStats()) {
            j["drawCalls"] = s->drawCalls;
            j["triangles"] = s->triangles;
            j["culled"] = s->culled;
            j["pixelLights"] = s->pixelLights;
            j["vertexLights"] = s->vertexLights;
            j["uiOccluders"] = s->uiOccluders;
            j["uiRedrawnPixels"] = s->uiRedrawnPixels;
            j["uiCopiedPixels"] = s->uiCopiedPixels;
            j["shadows"] = s->shadows;
            j["sceneScale"] = s->sceneScale;
            j["litPrograms"] = s->litPrograms;
            j["offscreenBytes"] = s->offscreenBytes;
        }
        return j;
    });
}

} // namespace pf
