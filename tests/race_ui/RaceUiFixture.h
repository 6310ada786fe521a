#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"
#include "support/EngineFixture.h"

namespace zxtest {

/// A race scene reduced to what the interface reads: a session handler that never starts (so it
/// spawns nothing, but holds the mode and toggles pause) and a player's scoring component on a
/// bare object, whose figures the tests set by hand.
class RaceUiFixture : public EngineFixture {
protected:
    VX_GamePlayHandler* session = nullptr;
    VX_PlayerHandler* player = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        pf::Input::Reset();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        pf::Input::Reset();
    }

    /// Builds the scene: `ui` adds the interface under test, then the player is created (its
    /// spawned event reaches the interface as it does in a race).
    template <class Fn>
    void BuildRace(Fn ui, VX_GamePlayHandler::Mode mode = VX_GamePlayHandler::Mode::OneWay) {
        pf::Prefs::SetInt("SelectedModeIndex", int(mode));
        LoadScene([&](pf::Scene& s) {
            pf::GameObject* go = s.CreateObject("GamePlayHandler");
            session = go->AddComponent<VX_GamePlayHandler>();
            session->SetEnabled(false);
            session->mode = mode;
            ui(s);
            player = s.CreateObject("Player")->AddComponent<VX_PlayerHandler>();
        });
        session->mode = mode;
    }

    static pf::RectTransform* Rect(pf::GameObject* parent, const char* name, pf::Vector2 pos = {}) {
        pf::GameObject* go = parent->CreateChild(name);
        auto* rt = go->AddComponent<pf::RectTransform>();
        rt->anchoredPosition = pos;
        return rt;
    }
    static pf::Text* Label(pf::GameObject* parent, const char* name, const char* text = "") {
        pf::RectTransform* rt = Rect(parent, name);
        auto* t = rt->gameObject()->AddComponent<pf::Text>();
        t->text = text;
        return t;
    }
    /// A badge image at `pos` holding a figure text.
    static pf::Text* Badge(pf::GameObject* parent, const char* name, pf::Vector2 pos) {
        pf::RectTransform* rt = Rect(parent, name, pos);
        rt->gameObject()->AddComponent<pf::Image>();
        return Label(rt->gameObject(), "Value");
    }
};

} // namespace zxtest
