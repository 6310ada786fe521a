#include "content/garage/UpgradePanel.h"

#include "content/race_ui/RaceUiKit.h"
#include "customisation/VX_ModApplier.h"
#include "customisation/VX_ModHandler.h"
#include "customisation/VX_UIModificationUpgrade.h"
#include "customisation/VX_VehicleUpgrade_UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace zx {

using namespace zx::raceui;
using pf::Color;
using pf::GameObject;
using pf::ImageKind;
using pf::TextAnchor;
using Category = VX_UIModificationUpgrade::UpgradeClass;

namespace {

// As wide as the item panels at their narrowest, so the car stays in view on a 4:3 screen too.
constexpr pf::Vector2 kPanelSize{334, 470};
constexpr pf::Vector2 kRowSize{310, 66};
// The caption rides on the upper half of a row, the level on the lower; the price on the right.
constexpr float kLevelY = -14.0f;
constexpr float kCoinX = 188.0f;
constexpr float kFirstRowY = -66.0f;
constexpr float kRowStep = 76.0f;
constexpr float kPip = 15.0f;
constexpr float kPipGap = 4.0f;
constexpr Color kPipOff = Color::Hex(0xFFFFFF, 0.18f);

// Lights one pip per level of its row's category on the car on show.
class XUpgradePips final : public pf::Component {
    PF_COMPONENT(XUpgradePips)
public:
    pf::Ref<VX_UIModificationUpgrade> button;
    pf::Ref<pf::Image> pips[5];

    void Update() override {
        const VX_UIModificationUpgrade* b = button.Get();
        VX_ModApplier* applier = b ? b->applier.Get() : nullptr;
        const VX_VehicleUpgrade_UpgradeManager* m = applier ? applier->upgradeManager() : nullptr;
        const int level = m ? VX_UIModificationUpgrade::MirroredLevel(*m, b->upgradeClass) : 0;
        if (level == _shown) return;
        _shown = level;
        for (int i = 0; i < 5; ++i)
            if (pf::Image* pip = pips[i].Get()) pip->color = i < level ? kAccent : kPipOff;
    }
    void Reflect(pf::Reflector& r) override {
        r.Field("button", button);
        r.Field("pips", pips);
    }

private:
    int _shown = -1;
};

struct Row {
    const char* name;
    const char* id;
    const char* text;
    Category category;
};

constexpr Row kRows[5] = {
    {"Power", "XUpgradePower", "POWER", Category::Engine},
    {"Handling", "XUpgradeHandling", "HANDLING", Category::Handling},
    {"Brakes", "XUpgradeBrakes", "BRAKES", Category::Brake},
    {"Top Speed", "XUpgradeTopSpeed", "TOP SPEED", Category::Speed},
    {"Nitrous", "XUpgradeNitrous", "NITROUS", Category::NOS},
};

void BuildRow(GameObject& panel, const Row& row, int index, VX_ModHandler& mods) {
    pf::Button* b = MenuButton(&panel, std::string(row.name) + " Upgrade", {0.5f, 1}, kRowSize,
                               {0, kFirstRowY - kRowStep * float(index)}, row.id, row.text, nullptr);
    GameObject* go = b->gameObject();
    // The caption names the row above its level; the price takes the right.
    if (GameObject* label = go->Find("Label")) {
        label->GetComponent<pf::RectTransform>()->StretchToParent(18, 30, 130, 4);
        auto* t = label->GetComponent<pf::Text>();
        t->alignment = TextAnchor::MiddleLeft;
        t->fontSize = kBody - 4;
        t->minFontSize = t->fontSize * 0.55f;
    }

    auto* upgrade = go->AddComponent<VX_UIModificationUpgrade>();
    upgrade->upgradeClass = row.category;
    upgrade->upgradePrice = kUpgradePrices[index];
    // The price label sits inside the coin's object: the coin is the image the button hides.
    GameObject* coin = Rect(go, "Coin", {0, 0.5f}, {30, 30}, {kCoinX, 0});
    Shape(coin, ImageKind::Coin, kAccent)->raycastTarget = false;
    upgrade->priceLabel =
        Label(Rect(coin, "Price", {0, 0.5f}, {84, 40}, {34, 0}), "", kBody - 4, TextAnchor::MiddleLeft, true);
    pf::Ref<VX_UIModificationUpgrade> self(upgrade);
    b->onClick.AddListener([self] {
        if (VX_UIModificationUpgrade* u = self.Get()) u->OnClick();
    });

    if (row.category == Category::NOS) {
        // The garage's nitrous label: the handler writes "ON" or "OFF" into it.
        mods.nosUpgradeLevel = Label(Rect(go, "State", {0, 0.5f}, {90, 28}, {18, kLevelY}), "OFF", kBody - 6,
                                     TextAnchor::MiddleLeft, true, kNitro);
    } else {
        auto* pips = go->AddComponent<XUpgradePips>();
        pips->button = upgrade;
        for (int i = 0; i < 5; ++i) {
            GameObject* pip = Rect(go, "Pip " + std::to_string(i + 1), {0, 0.5f}, {kPip, kPip},
                                   {18.0f + float(i) * (kPip + kPipGap), kLevelY});
            pf::Image* img = Shape(pip, ImageKind::Rounded, kPipOff, 4.0f);
            img->raycastTarget = false;
            pips->pips[i] = img;
        }
    }
}

} // namespace

void BuildUpgradePanel(GameObject& panel, VX_ModHandler& mods) {
    if (auto* rt = panel.GetComponent<pf::RectTransform>()) rt->sizeDelta = kPanelSize;
    for (int i = 0; i < 5; ++i)
        BuildRow(panel, kRows[i], i, mods);
}

} // namespace zx
