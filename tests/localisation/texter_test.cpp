/*
 * Checks that labels take their text from the catalogue in the language stored under
 * XOptionsLanguage, and when they do so. BuildPanel makes a scene with a panel of labels and a
 * separate selector object, Press sends the selector an operation that stores a language, and
 * Shown reads a label back. A label picks up its text when its panel is shown, so a test stores
 * the language before building the panel, or shows the panel again afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "localisation/XLanguage.h"
#include "localisation/XLanguageSelector.h"
#include "localisation/XTexterR5.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

class Texter : public zxtest::EngineFixture {
protected:
    // A panel with one localised label per id; each label starts with the scene's own text.
    pf::GameObject* BuildPanel(std::initializer_list<const char*> ids, bool active = true) {
        pf::GameObject* panel = nullptr;
        LoadScene([&](pf::Scene& s) {
            panel = s.CreateObject("Panel");
            // Set before the labels are created, so that with active false they never come up
            // shown and keep the scene text.
            panel->SetActive(active);
            for (const char* id : ids) {
                pf::GameObject* label = panel->CreateChild(id);
                label->AddComponent<pf::Text>()->text = "scene text";
                label->AddComponent<XTexterR5>()->XId = id;
            }
            // Kept outside the panel so that it can still take messages while the panel is hidden.
            s.CreateObject("Languages")->AddComponent<XLanguageSelector>();
        });
        return panel;
    }
    std::string Shown(const char* id) {
        return scene().Find(std::string("Panel/") + id)->GetComponent<pf::Text>()->text;
    }
    void Press(const char* operation) {
        // A failed assert leaves only Press; the calling test goes on.
        ASSERT_TRUE(scene().Find("Languages")->SendMessage(operation)) << operation;
    }
};

TEST_F(Texter, WithoutAStoredLanguageLabelsShowTheFallbackTexts) {
    BuildPanel({"XMAIN MENU", "XTutorialCompleteText", "Xultra"});
    EXPECT_EQ(Shown("XMAIN MENU"), "MAIN MENU");
    EXPECT_EQ(Shown("XTutorialCompleteText"), "TUTORIAL COMPLETE");
    EXPECT_EQ(Shown("Xultra"), "ULTRA");
    // The texter also keeps the language it read; an empty string stands for none stored.
    EXPECT_EQ(scene().Find("Panel/Xultra")->GetComponent<XTexterR5>()->XOptionsLanguage, "");
}

TEST_F(Texter, LanguageValuesWithoutTextsOfTheirOwnReadEnglish) {
    struct Case {
        const char* language;
        const char* complete;
        const char* ultra;
    };
    for (const Case& c :
         {Case{"English", "TUTORIAL COMPLETE!", "ultra"}, Case{"Italian", "TUTORIAL COMPLETE", "ULTRA"},
          Case{"german", "TUTORIAL COMPLETE", "ULTRA"}, Case{"GERMAN", "TUTORIAL COMPLETE", "ULTRA"},
          Case{"Klingon", "TUTORIAL COMPLETE", "ULTRA"}}) {
        pf::Prefs::SetString("XOptionsLanguage", c.language);
        BuildPanel({"XMAIN MENU", "XTutorialCompleteText", "Xultra"});
        EXPECT_EQ(Shown("XMAIN MENU"), "MAIN MENU") << c.language;
        EXPECT_EQ(Shown("XTutorialCompleteText"), c.complete) << c.language;
        EXPECT_EQ(Shown("Xultra"), c.ultra) << c.language;
        EXPECT_EQ(scene().Find("Panel/Xultra")->GetComponent<XTexterR5>()->XOptionsLanguage, c.language);
    }
}

TEST_F(Texter, ALanguageStoredAsANumberReadsAsNone) {
    pf::Prefs::SetInt("XOptionsLanguage", 4);
    BuildPanel({"Xultra"});
    EXPECT_EQ(Shown("Xultra"), "ULTRA");
}

TEST_F(Texter, UnknownOrEmptyIdsLeaveTheWidgetAsTheSceneSetIt) {
    pf::Prefs::SetString("XOptionsLanguage", "German");
    BuildPanel({"XNoSuchText", "", "XMAIN MENU"});
    EXPECT_EQ(Shown("XNoSuchText"), "scene text");
    // Looked up by position, as the path that Shown builds would end in an empty name. Index 1 is
    // the second id in the list.
    EXPECT_EQ(scene().Find("Panel")->GetChild(1)->GetComponent<pf::Text>()->text, "scene text");
    EXPECT_EQ(Shown("XMAIN MENU"), "Hauptmenü");
}

TEST_F(Texter, CopyThisEmptiesItsWidgetInEveryLanguage) {
    for (std::string_view language : XLanguage::kNames) {
        pf::Prefs::SetString("XOptionsLanguage", language);
        BuildPanel({"XCopyThis"});
        EXPECT_EQ(Shown("XCopyThis"), "") << language;
    }
    // The blank text is also expected with no language stored, when the fallback is read.
    pf::Prefs::DeleteKey("XOptionsLanguage");
    BuildPanel({"XCopyThis"});
    EXPECT_EQ(Shown("XCopyThis"), "");
}

TEST_F(Texter, AVisiblePanelKeepsItsLanguageUntilShownAgain) {
    pf::GameObject* panel = BuildPanel({"XMAIN MENU", "XNextButtonText"});
    Press("XSelectGerman");
    // Frames are run to show that a visible label does not follow the stored language later by
    // itself.
    StepFrames(3);
    EXPECT_EQ(pf::Prefs::GetString("XOptionsLanguage"), "German");
    EXPECT_EQ(Shown("XMAIN MENU"), "MAIN MENU");
    Press("XUpdateTexts"); // the button does nothing
    EXPECT_EQ(Shown("XNextButtonText"), "NEXT");

    // Hiding and showing the panel is what makes its labels read the language again.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(Shown("XMAIN MENU"), "Hauptmenü");
    EXPECT_EQ(Shown("XNextButtonText"), "NÄCHSTES");
}

TEST_F(Texter, AHiddenPanelPicksUpTheLanguageWhenFirstShown) {
    pf::GameObject* panel = BuildPanel({"XNextButtonText"}, /*active=*/false);
    EXPECT_EQ(Shown("XNextButtonText"), "scene text");
    Press("XSelectKorean");
    panel->SetActive(true);
    EXPECT_EQ(Shown("XNextButtonText"), "다음");
}

TEST_F(Texter, EverySelectorOperationStoresItsName) {
    // No labels are needed, as the selector alone is tested.
    BuildPanel({});
    for (std::string_view language : XLanguage::kNames) {
        Press(("XSelect" + std::string(language)).c_str());
        EXPECT_EQ(pf::Prefs::GetString("XOptionsLanguage"), language);
    }
    // A known value is stored first, so the last check shows that the two unknown operations
    // changed nothing.
    pf::Prefs::SetString("XOptionsLanguage", "French");
    EXPECT_FALSE(scene().Find("Languages")->SendMessage("XSelectKlingon"));
    EXPECT_FALSE(scene().Find("Languages")->SendMessage("XSelect"));
    EXPECT_EQ(pf::Prefs::GetString("XOptionsLanguage"), "French");
}

TEST_F(Texter, ALabelWithoutATextWidgetIsLoggedNotFatal) {
    pf::LogCapture log;
    LoadScene([](pf::Scene& s) { s.CreateObject("Bare")->AddComponent<XTexterR5>()->XId = "XBUY"; });
    EXPECT_EQ(log.Count("Bare has no text widget for 'XBUY'"), 1);
}

} // namespace
