/*
 * Starts one asynchronous scene load and shows its progress. The load methods pass the engine's
 * operation to `Begin`, which keeps it in `_async` and opens the loading screen; `Update` then
 * copies the progress to the bar and label. `_async` is never cleared here, so it also marks that
 * a load was already started.
 */
#include "localisation/XSceneLoadingScreen.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

void XSceneLoadingScreen::LoadScene() {
    if (loadByName) {
        if (sceneName.empty()) return;
        LoadByName(sceneName);
    } else {
        LoadByIndex(sceneBuildIndex);
    }
}

void XSceneLoadingScreen::LoadByName(const std::string& name) {
    if (_async) return; // one hand-over per scene; a second press would queue a second load
    Begin(pf::Engine::Get().LoadSceneAsync(name));
}

void XSceneLoadingScreen::LoadByIndex(int buildIndex) {
    if (_async) return;
    Begin(pf::Engine::Get().LoadSceneAsync(buildIndex));
}

void XSceneLoadingScreen::Begin(std::shared_ptr<pf::AsyncOperation> op) {
    // An index outside the build is dropped before `_async` is set: with 5 scenes, 0 to 4 pass. A
    // later trigger can therefore still start a load.
    if (op->buildIndex < 0 || op->buildIndex >= pf::Engine::Get().sceneCount())
        return; // logged by the engine
    _async = std::move(op);
    if (pf::GameObject* screen = loadingScreen.Get()) screen->SetActive(true);
    ShowProgress(0.0f);
}

void XSceneLoadingScreen::ShowProgress(float progress) {
    if (pf::Slider* bar = progressBar.Get()) bar->SetValueWithoutNotify(progress);
    // Rounds to the nearest whole percent, so 0.456 shows "46%" where a plain cast would give 45.
    if (pf::Text* label = progressText.Get())
        label->SetText(std::to_string(int(std::lround(progress * 100.0f))) + "%");
}

void XSceneLoadingScreen::Update() {
    if (_async && !_async->isDone) ShowProgress(_async->progress);
}

bool XSceneLoadingScreen::Call(std::string_view operation) {
    if (operation == "LoadScene") {
        LoadScene();
        return true;
    }
    return false;
}

void XSceneLoadingScreen::Reflect(pf::Reflector& r) {
    r.Field("loadByName", loadByName);
    r.Field("sceneName", sceneName);
    r.Field("sceneBuildIndex", sceneBuildIndex);
    r.Field("loadingScreen", loadingScreen);
    r.Field("progressBar", progressBar);
    r.Field("progressText", progressText);
}
