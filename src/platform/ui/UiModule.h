#pragma once
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiDrawList.h"

namespace pf {

class UiRenderer;

/// The interface backend: each frame it turns pf::Input's pointers (and synthetic ones queued by
/// automation) into pointer events, moves the focus, and it fills the interface draw list when the
/// renderer asks. Created by CreateUiModule; one per engine.
class UiModule final : public EngineModule {
public:
    UiModule();
    ~UiModule() override;
    static UiModule* current();

    void BeginFrame() override;
    void SceneUnloading(Scene& scene) override;
    void SceneBuilt(Scene& scene) override;
    void SetRenderer(std::unique_ptr<UiRenderer> r);
    void Fill(UiDrawList& out, int widthPx, int heightPx);

    /// A synthetic finger goes down at `at` in the next frame and up in the one after.
    void QueueTap(Vector2 at);
    /// Down at `from` next frame, moved to `to` the frame after, up the frame after that.
    void QueueDrag(Vector2 from, Vector2 to);
    /// Goes down next frame and stays down; returns its pointer id for `QueueUp`.
    int QueueDown(Vector2 at);
    /// Releases a held synthetic pointer in the next frame; false when there is none.
    bool QueueUp(int id);
    static int SyntheticId(int slot);

private:
    struct Synthetic {
        enum Step { Down, Move, Held, Up, Done };
        int id;
        Vector2 from, to;
        Step step;
        bool release;
    };
    int NextId();

    EventSystem _events;
    std::unique_ptr<UiRenderer> _renderer;
    std::vector<Pointer> _pointers;
    std::vector<Synthetic> _synthetic;
    int _nextSlot = 0;
};

} // namespace pf
