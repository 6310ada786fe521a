#include "localisation/LoadController.h"

#include "platform/core/Engine.h"

pf::Routine LoadController::LoadRoutine() {
    co_await pf::WaitSeconds(3.0);
    auto op = pf::Engine::Get().LoadSceneAsync(kSceneName);
    // A scene that is not in the build list never loads; there is nothing to wait for.
    if (op->buildIndex < 0) co_return;
    op->allowSceneActivation = false;
    while (!op->isDone) {
        if (op->progress == 0.9f) op->allowSceneActivation = true;
        co_await pf::NextFrame();
    }
}
