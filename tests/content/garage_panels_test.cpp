/*
 * Opens the installed game's garage at several screen sizes and checks the customisation panels by
 * their screen rectangles and captions. Set-up writes the preferences, sizes the screen, loads the
 * scene and presses Customize, so each test starts with the customisation card open. A separate
 * test needs no scene and compares the cosmetic catalogue with the game's text table.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/BuildList.h"
#include "content/garage/CosmeticCatalogue.h"
#include "localisation/XLanguage.h"
#include "localisation/XTextCatalogue.h"
#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using pf::GameObject;

// Half a unit of slack absorbs rounding in the layout: against an outer edge at 0, an inner edge
// at -0.4 still counts as inside and one at -0.6 does not.
bool Inside(const pf::Rect& inner, const pf::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
           inner.yMax() <= outer.yMax() + 0.5f;
}
// Here the slack works the other way: boxes that touch, or cut into each other by up to half a
// unit, do not overlap. With a ending at 100, b starting at 99.5 is clear and b starting at 99 is
// not.
bool Overlap(const pf::Rect& a, const pf::Rect& b) {
    return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
}
pf::Rect ScreenRect(const GameObject* go) {
    return go->GetComponent<pf::RectTransform>()->ScreenRect();
}

// The real garage, headless, at the three screen shapes the game is drawn for.
class GaragePanels : public zxtest::EngineFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        zx::InstallGame(*engine, true);
        // The preferences and the screen size are set before the scene loads, so the garage finds
        // them in place when it starts.
        pf::Prefs::SetString("XOptionsLanguage", "English");
        pf::Prefs::SetInt("XTutorialState", 2);
        pf::Prefs::SetInt("KestrelOwned", 1);
        pf::Screen::SetSize(GetParam().first, GetParam().second);
        engine->LoadSceneImmediate(1);
        StepFrames(3);
        Press("Canvas/Down Bar/Car Selection/Owned Car/Customize");
    }
    void TearDown() override {
        // The screen size is shared by the whole process, so it is put back for the tests that run
        // afterwards.
        pf::Screen::SetSize(1280, 720);
        EngineFixture::TearDown();
    }
    void Press(const std::string& path) {
        GameObject* go = scene().Find(path);
        // A missing object ends this helper, not its caller: in SetUp the failure keeps the test
        // body from running, but a test that calls Press carries on.
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<pf::Button>()->Press();
        StepFrames(2);
    }
};

// Each name builds two paths, the button on the card and its "<name> Panel" on the canvas, so both
// objects must keep to this naming.
const char* const kCategories[] = {"Paint", "Rims", "Engine", "Neons", "Decals", "Spoilers", "Sirens"};

// Each category opens its panel alone; the panels and their buttons stay on screen, clear of the
// customisation card and of each other, and every button reads a caption no other one does.
TEST_P(GaragePanels, EachCategoryOpensOnePanelLaidOutOnScreen) {
    const auto [w, h] = GetParam();
    const pf::Rect screen{0, 0, float(w), float(h)};
    GameObject* card = scene().Find("Canvas/Customization");
    ASSERT_TRUE(card->activeInHierarchy());
    ASSERT_TRUE(Inside(ScreenRect(card), screen));
    for (const char* category : kCategories) {
        SCOPED_TRACE(category);
        Press(std::string("Canvas/Customization/") + category);
        for (const char* other : kCategories)
            EXPECT_EQ(scene().Find(std::string("Canvas/") + other + " Panel")->activeSelf(),
                      other == category)
                << other;
        GameObject* panel = scene().Find(std::string("Canvas/") + category + " Panel");
        const pf::Rect box = ScreenRect(panel);
        EXPECT_TRUE(Inside(box, screen));
        EXPECT_FALSE(Overlap(box, ScreenRect(card)));

        std::vector<pf::Rect> tiles;
        std::set<std::string> captions;
        std::vector<pf::Button*> buttons;
        // Buttons come from the whole canvas, so a caption in the open panel may not repeat one on
        // the card either.
        scene().Find("Canvas")->GetComponentsInChildren(buttons);
        for (pf::Button* b : buttons) {
            if (!b->interactable) continue;
            const GameObject* caption = b->gameObject()->Find("Caption");
            // The text sits in a child called Caption or, failing that, Label; a button with
            // neither is left out of the checks.
            if (!caption) caption = b->gameObject()->Find("Label");
            if (!caption) continue;
            const std::string text = caption->GetComponent<pf::Text>()->text;
            EXPECT_TRUE(captions.insert(text).second) << "two buttons read " << text;
            // Buttons elsewhere count for the caption check only; the layout checks below are for
            // direct children of the open panel.
            if (b->gameObject()->parent() != panel) continue;
            const pf::Rect r = ScreenRect(b->gameObject());
            EXPECT_TRUE(Inside(r, box)) << text;
            // Comparing each button with those before it covers every pair once.
            for (const pf::Rect& t : tiles)
                EXPECT_FALSE(Overlap(r, t)) << text;
            tiles.push_back(r);
        }
    }
}

// The shapes are 16:9, 20:9 and 4:3.
INSTANTIATE_TEST_SUITE_P(Screens, GaragePanels,
                         ::testing::Values(std::pair{1280, 720}, std::pair{2400, 1080},
                                           std::pair{1024, 768}));

TEST(CosmeticCaptions, EveryItemCaptionHasARowInEveryLanguage) {
    std::vector<const zx::cosmetics::Item*> items = {&zx::cosmetics::kNone};
    for (const auto& s : zx::cosmetics::kSwatches)
        items.push_back(&s.item);
    for (const auto& s : zx::cosmetics::kNeons)
        items.push_back(&s.item);
    // These two lists can share a loop because a braced list needs elements of one type.
    for (const auto* list : {&zx::cosmetics::kDecalSlots, &zx::cosmetics::kSirens})
        for (const auto& i : *list)
            items.push_back(&i);
    for (const auto& i : zx::cosmetics::kSpoilers)
        items.push_back(&i);
    for (const auto& i : zx::cosmetics::kDecals)
        items.push_back(&i);
    for (const auto* item : items) {
        const auto* row = XTextCatalogue::Game().Find(item->id);
        ASSERT_NE(row, nullptr) << item->id;
        // The table's fallback text must equal the catalogue's caption, so rewording an item means
        // changing both.
        EXPECT_EQ(row->fallback, item->caption);
    }
}

} // namespace
