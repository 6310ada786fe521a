#pragma once
#include <string>

#include "platform/app/Backends.h"
#include "platform/app/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace zxtest {

/// Stands in for the video module's device pump: turns injected input into this frame's state.
class InputPump final : public pf::EngineModule {
public:
    void BeginFrame() override { pf::Input::NewFrame(); }
};

/// A headless engine with input and the interface module, on a 1280×720 screen.
class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pf::Input::Reset();
        pf::Screen::SetSize(1280, 720);
        engine->AddModule(std::make_unique<InputPump>());
        engine->AddModule(pf::CreateUiModule());
    }
    void TearDown() override {
        pf::Input::Reset();
        EngineFixture::TearDown();
    }

    static pf::GameObject* MakeCanvas(pf::Scene& s, std::string name = "Canvas") {
        pf::GameObject* go = s.CreateObject(std::move(name));
        go->AddComponent<pf::RectTransform>();
        go->AddComponent<pf::Canvas>();
        return go;
    }
    /// A child rectangle anchored at one point of its parent (canvas units, y up).
    static pf::GameObject* MakeRect(pf::GameObject* parent, std::string name, pf::Vector2 anchor,
                                    pf::Vector2 size, pf::Vector2 pos = {}) {
        pf::GameObject* go = parent->CreateChild(std::move(name));
        go->AddComponent<pf::RectTransform>()->SetAnchored(anchor, size, pos);
        return go;
    }
    /// A button with an image and a caption child; counts its clicks into `clicks`.
    static pf::Button* MakeButton(pf::GameObject* parent, std::string name, pf::Vector2 pos,
                                  std::string caption, int* clicks = nullptr) {
        pf::GameObject* go = MakeRect(parent, std::move(name), {0.5f, 0.5f}, {200, 80}, pos);
        go->AddComponent<pf::Image>();
        auto* b = go->AddComponent<pf::Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        pf::GameObject* label = go->CreateChild("Label");
        label->AddComponent<pf::RectTransform>()->StretchToParent();
        label->AddComponent<pf::Text>()->text = std::move(caption);
        return b;
    }
    static pf::Vector2 Centre(pf::GameObject* go) {
        return go->GetComponent<pf::RectTransform>()->ScreenRect().center();
    }
};

} // namespace zxtest
