#include "content/LanguagePanel.h"

#include <optional>
#include <string>
#include <vector>

#include "localisation/XLanguage.h"
#include "localisation/XTexterR5.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace zx {

namespace {

// The labels read the stored language when they are shown, so each cell is shown with its own
// language stored; the player's choice is put back afterwards.
class LanguagePanelSheet final : public pf::Component {
    PF_COMPONENT(LanguagePanelSheet)
public:
    /// One per cell of "Grid", in order; "" shows the texts with nothing stored.
    std::vector<std::string> languages;

    void Start() override {
        std::optional<std::string> saved;
        if (pf::Prefs::HasKey(XLanguage::kPrefKey)) saved = XLanguage::Stored();
        pf::GameObject* grid = gameObject()->Find("Grid");
        for (size_t i = 0; grid && i < grid->childCount() && i < languages.size(); ++i) {
            if (languages[i].empty())
                pf::Prefs::DeleteKey(XLanguage::kPrefKey);
            else
                XLanguage::Store(languages[i]);
            if (pf::GameObject* texts = grid->GetChild(i)->Find("Texts")) texts->SetActive(true);
        }
        if (saved)
            XLanguage::Store(*saved);
        else
            pf::Prefs::DeleteKey(XLanguage::kPrefKey);
    }
};

pf::GameObject* UiObject(pf::GameObject* parent, std::string name) {
    pf::GameObject* go = parent->CreateChild(std::move(name));
    go->AddComponent<pf::RectTransform>();
    return go;
}

// A text placed along the top of its cell: `top` and `height` in canvas units from the cell's top.
pf::Text* Label(pf::GameObject* parent, std::string name, float top, float height, float size,
                pf::TextAnchor alignment) {
    pf::GameObject* go = UiObject(parent, std::move(name));
    auto* rt = go->GetComponent<pf::RectTransform>();
    rt->anchorMin = {0.0f, 1.0f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->pivot = {0.5f, 1.0f};
    rt->sizeDelta = {-20.0f, height};
    rt->anchoredPosition = {0.0f, -top};
    auto* text = go->AddComponent<pf::Text>();
    text->fontSize = size;
    text->alignment = alignment;
    return text;
}

void Localised(pf::Text* text, const char* id) {
    text->text = "?"; // shows up if the catalogue lacks the id
    text->gameObject()->AddComponent<XTexterR5>()->XId = id;
}

} // namespace

void BuildLanguagePanel(pf::Scene& scene) {
    pf::GameObject* canvasGo = scene.CreateObject("Canvas");
    canvasGo->AddComponent<pf::RectTransform>();
    canvasGo->AddComponent<pf::Canvas>();
    auto* sheet = canvasGo->AddComponent<LanguagePanelSheet>();

    // The sheet is interface only: a full-screen backdrop stands in for a camera's clear colour.
    pf::GameObject* backdrop = UiObject(canvasGo, "Backdrop");
    backdrop->GetComponent<pf::RectTransform>()->StretchToParent();
    backdrop->AddComponent<pf::Image>()->color = pf::Color::Hex(0x0B0F16);

    pf::GameObject* grid = UiObject(canvasGo, "Grid");
    grid->GetComponent<pf::RectTransform>()->StretchToParent();

    std::vector<std::string> choices(XLanguage::kNames.begin(), XLanguage::kNames.end());
    choices.push_back("");
    sheet->languages = choices;

    constexpr int kColumns = 4;
    constexpr float kCellW = 312.0f, kCellH = 232.0f, kGap = 8.0f;
    constexpr float kLeft = (1280.0f - kColumns * kCellW - (kColumns - 1) * kGap) * 0.5f;
    constexpr float kTop = (720.0f - 3 * kCellH - 2 * kGap) * 0.5f;
    for (size_t i = 0; i < choices.size(); ++i) {
        const std::string& language = choices[i];
        pf::GameObject* cell =
            UiObject(grid, "Cell " + (language.empty() ? std::string("(none)") : language));
        float x = kLeft + static_cast<float>(i % kColumns) * (kCellW + kGap);
        float y = kTop + static_cast<float>(i / kColumns) * (kCellH + kGap);
        auto* rt = cell->GetComponent<pf::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.0f, 1.0f};
        rt->pivot = {0.0f, 1.0f};
        rt->sizeDelta = {kCellW, kCellH};
        rt->anchoredPosition = {x, -y};
        auto* bg = cell->AddComponent<pf::Image>();
        bg->kind = pf::ImageKind::Rounded;
        bg->cornerRadius = 10.0f;
        bg->color = pf::Color::Hex(0x1A2130);

        pf::Text* name = Label(cell, "Language", 6, 18, 13, pf::TextAnchor::UpperLeft);
        name->text = language.empty() ? "(nothing stored)" : language;
        name->color = pf::Color::Hex(0x8A94A8);

        // Built hidden: the sheet shows each cell's texts with that cell's language stored.
        pf::GameObject* texts = UiObject(cell, "Texts");
        texts->GetComponent<pf::RectTransform>()->StretchToParent();
        texts->SetActive(false);

        Localised(Label(texts, "Title", 20, 54, 22, pf::TextAnchor::UpperCenter), "XGameTitle");
        pf::Text* menu = Label(texts, "MainMenu", 78, 24, 18, pf::TextAnchor::MiddleCenter);
        Localised(menu, "XMAIN MENU");
        pf::Text* done = Label(texts, "TutorialComplete", 102, 22, 16, pf::TextAnchor::MiddleCenter);
        done->color = pf::Color::Hex(0x7CE38B);
        Localised(done, "XTutorialCompleteText");
        pf::Text* perf = Label(texts, "Performance", 128, 98, 12, pf::TextAnchor::UpperLeft);
        perf->color = pf::Color::Hex(0xC9D1E0);
        perf->bestFit = true;
        perf->minFontSize = 9.0f;
        Localised(perf, "XPerformanceText");
    }
}

} // namespace zx
