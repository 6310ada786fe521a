#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
struct AsyncOperation;
class GameObject;
class Slider;
class Text;
} // namespace pf

/// The scene-loading-screen package's scene-load component: loads one configured scene, by name or
/// by build index, behind its own loading screen with a progress bar. The start-up flow triggers it
/// through `LoadScene`; which scene it loads is scene data.
class XSceneLoadingScreen final : public pf::Component {
    PF_COMPONENT(XSceneLoadingScreen)
public:
    /// Load `sceneName` rather than `sceneBuildIndex`.
    bool loadByName = false;
    std::string sceneName;
    int sceneBuildIndex = 1;
    /// Shown while the scene loads (optional); hidden by the scene builder.
    pf::Ref<pf::GameObject> loadingScreen;
    /// Follows the load's progress, 0 to 1 (optional).
    pf::Ref<pf::Slider> progressBar;
    /// Shows the progress as a percentage (optional).
    pf::Ref<pf::Text> progressText;

    /// Triggers the configured load. By name with an empty name it does nothing at all.
    void LoadScene();
    /// The package's load operations: show the loading screen and load the scene in place of this one.
    void LoadByName(const std::string& name);
    void LoadByIndex(int buildIndex);
    /// The pending load, none before a trigger.
    const std::shared_ptr<pf::AsyncOperation>& pending() const { return _async; }

    void Update() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

private:
    void Begin(std::shared_ptr<pf::AsyncOperation> op);
    void ShowProgress(float progress);
    std::shared_ptr<pf::AsyncOperation> _async;
};
