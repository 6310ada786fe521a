#include "platform/app/Backends.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace pf {

namespace {

class UiModule final : public EngineModule {
public:
    void BeginFrame() override {
        if (!Engine::Exists()) return;
        Scene& scene = Engine::Get().activeScene();
        pointers_.clear();
        for (int i = 0; i < Input::pointerCount(); ++i) pointers_.push_back(Input::GetPointer(i));
        events_.Process(scene, pointers_.data(), int(pointers_.size()));
        events_.ProcessNavigation(scene);
    }
    void SceneUnloading(Scene&) override { events_.Reset(); }

private:
    EventSystem events_;
    std::vector<Pointer> pointers_;
};

} // namespace

std::unique_ptr<EngineModule> CreateUiModule() { return std::make_unique<UiModule>(); }

} // namespace pf
