/*
 * Puts the game on an engine: the interface, physics and audio modules first, then the generated
 * sounds and the list of scenes.
 */
#include "content/BuildList.h"

#include "content/LanguagePanel.h"
#include "content/MainMenuScene.h"
#include "content/RaceScenes.h"
#include "content/Showcase.h"
#include "content/StartupScene.h"
#include "content/TestTrack.h"
#include "content/sounds/GeneratedSounds.h"
#include "platform/app/Backends.h"
#include "platform/core/Engine.h"

namespace zx {

// The order of the calls sets the build indices. The main menu looks for race locations from index
// 2 on, so the first two scenes must stay in front.
void RegisterBuildList(pf::Engine& engine) {
    engine.AddScene("Startup", BuildStartupScene);
    engine.AddScene("MainMenu", BuildMainMenuScene);
    RegisterRaceScenes(engine);
    engine.AddScene("TestTrack", BuildTestTrack);
    engine.AddScene("Showcase", BuildShowcase);
    engine.AddScene("LanguagePanel", BuildLanguagePanel);
}

void InstallGame(pf::Engine& engine, bool silentAudio) {
    engine.AddModule(pf::CreateUiModule());
    engine.AddModule(pf::CreatePhysicsModule());
    engine.AddModule(pf::CreateAudioModule(silentAudio));
    RegisterGeneratedSounds();
    RegisterBuildList(engine);
}

} // namespace zx
