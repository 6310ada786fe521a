#pragma once
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

/// The quit button's operation: asks the platform to end the application.
class XQuitGame final : public pf::Component {
    PF_COMPONENT(XQuitGame)
public:
    void XQuitGamePressed() { pf::Engine::Get().Quit(); }

    bool Call(std::string_view operation) override {
        if (operation != "XQuitGamePressed") return false;
        XQuitGamePressed();
        return true;
    }
};
