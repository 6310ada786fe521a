/*
 * Opens one of three message panels and hides it again after a delay. ShowInfo picks the panel and
 * its text by type, then starts CloseDelayed, which hides all three panels. The close button
 * reaches CloseInfo by name through Call.
 */
#include "race_ui/VX_UIInfoDisplayer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSingleton.h"
#include "platform/ui/Text.h"

namespace {
void Show(const pf::Ref<pf::GameObject>& go, bool on) {
    if (pf::GameObject* g = go.Get()) g->SetActive(on);
}
} // namespace

VX_UIInfoDisplayer* VX_UIInfoDisplayer::Instance() {
    return pf::SceneSingleton(_instance);
}

void VX_UIInfoDisplayer::ShowInfo(const std::string&, const std::string& description, InfoType type) {
    infoType = type;
    pf::Ref<pf::GameObject>* panel = nullptr;
    pf::Text* desc = nullptr;
    switch (type) {
    case InfoType::NotEnoughMoney:
        panel = &notEnoughMoney, desc = notEnoughMoneyDescText.Get();
        break;
    case InfoType::Rewarded:
        panel = &reward, desc = rewardDescText.Get();
        break;
    case InfoType::Info:
        panel = &info, desc = infoDescText.Get();
        break;
    default:
        // An unknown type opens nothing and starts no timer, though infoType has already been
        // recorded. Past the switch, panel is therefore never null.
        return;
    }
    Show(*panel, true);
    if (desc) desc->SetText(description);
    StartRoutine(CloseDelayed());
}

pf::Routine VX_UIInfoDisplayer::CloseDelayed() {
    // Each ShowInfo call has its own wait: messages opened at 0 s and 2 s are both hidden at 3 s.
    co_await pf::WaitSeconds(kCloseSeconds);
    Show(notEnoughMoney, false);
    Show(reward, false);
    Show(info, false);
}

void VX_UIInfoDisplayer::CloseInfo() {
    // The routine started by ShowInfo is not stopped here and still runs to its end.
    Show(notEnoughMoney, false);
}

bool VX_UIInfoDisplayer::Call(std::string_view op) {
    if (op != "CloseInfo") return false;
    CloseInfo();
    return true;
}

void VX_UIInfoDisplayer::Reflect(pf::Reflector& r) {
    r.Field("infoType", infoType);
    r.Field("notEnoughMoney", notEnoughMoney);
    r.Field("reward", reward);
    r.Field("info", info);
    r.Field("notEnoughMoneyDescText", notEnoughMoneyDescText);
    r.Field("rewardDescText", rewardDescText);
    r.Field("infoDescText", infoDescText);
    r.Field("close", close);
}
