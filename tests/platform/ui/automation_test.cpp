/*
 * Drives on-screen buttons through text commands and checks both the JSON replies and what the
 * widgets then do. A canvas with four buttons is built before each test. A command replies at once
 * with an ok flag, but the press it injects reaches a button only as frames are stepped, so the
 * tests step frames before they look at click counters or the pressed state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "platform/app/Automation.h"
#include "platform/app/CoreCommands.h"

namespace {

using namespace pf;
using nlohmann::json;

// Buy1 and Buy2 share a caption and a counter, so a search by caption is ambiguous where a path is
// not. The caption of Locked carries colour markup, which makes its raw text differ from what the
// player reads.
class UiAutomationTest : public zxtest::UiFixture {
protected:
    // json::parse throws on malformed text, so a reply that is not JSON fails the test.
    json Run(const std::string& line) { return json::parse(Automation::Execute(line)); }
    void SetUp() override {
        UiFixture::SetUp();
        LoadScene([&](Scene& s) {
            GameObject* canvas = MakeCanvas(s);
            play = MakeButton(canvas, "Play", {0, 100}, "Play", &playClicks);
            MakeButton(canvas, "Buy1", {-250, -100}, "Buy", &buyClicks);
            MakeButton(canvas, "Buy2", {250, -100}, "Buy", &buyClicks);
            locked = MakeButton(canvas, "Locked", {0, -250}, "<color=#FF0000>Locked</color>", &lockedClicks);
        });
        // The scene callback assigns the pointer, so this has to come after LoadScene.
        locked->interactable = false;
    }
    Button* play = nullptr;
    Button* locked = nullptr;
    int playClicks = 0, buyClicks = 0, lockedClicks = 0;
};

TEST_F(UiAutomationTest, TapTextFindsTheOneButtonWithThatCaption) {
    json a = Run("tap-text Play");
    ASSERT_TRUE(a["ok"]) << a;
    EXPECT_EQ(a["path"], "Canvas/Play");
    EXPECT_EQ(a["target"], "Canvas/Play");
    EXPECT_EQ(playClicks, 0) << "the tap is delivered by the frames that follow";
    StepFrames(2);
    EXPECT_EQ(playClicks, 1);

    // With two matches the command must refuse and give their number; the zero buyClicks further
    // down shows that it tapped neither.
    json many = Run("tap-text Buy");
    EXPECT_FALSE(many["ok"]);
    EXPECT_NE(many["error"].get<std::string>().find("2 buttons"), std::string::npos) << many;
    json none = Run("tap-text Race");
    EXPECT_FALSE(none["ok"]);
    // A locked button is no candidate, whether matched by what the player reads or by the raw text.
    EXPECT_FALSE(Run("tap-text Locked")["ok"]);
    StepFrames(2);
    EXPECT_EQ(buyClicks, 0);
    EXPECT_EQ(lockedClicks, 0);

    // An inactive object is no candidate either, although its caption still matches.
    play->gameObject()->SetActive(false);
    EXPECT_FALSE(Run("tap-text Play")["ok"]);
}

// Object names with spaces ("Main Menu") are reached by quoting the path, in every command.
TEST_F(UiAutomationTest, QuotedPathsMayHoldSpaces) {
    RegisterCoreCommands(1.0 / 60.0); // get and find
    MakeButton(scene().Find("Canvas"), "Main Play", {0, 250}, "Main", &playClicks);
    struct Case {
        const char* line;
        bool ok;
    } cases[] = {
        {"get \"Canvas/Main Play\" Button interactable", true},
        {"drag \"Canvas/Main Play\" 10 0", true},
        {"tap \"Canvas/Main Play\"", true},
        {"find \"Canvas/Main Play\"", true},
        {"get Canvas/Main Play Button", false},                // unquoted: the name is cut at its space
        {"get \"Canvas/Main Play Button interactable", false}, // an unclosed quote
    };
    for (const Case& c : cases) {
        const json a = Run(c.line);
        EXPECT_EQ(a["ok"], c.ok) << c.line << ": " << a;
        // Lets an injected drag or tap play out before the next row's command.
        StepFrames(2);
    }
    EXPECT_TRUE(Run("get \"Canvas/Main Play\" Button interactable")["value"]);
    EXPECT_EQ(playClicks, 2) << "the tap, and the drag that ended on the button";
}

TEST_F(UiAutomationTest, TapDownUpAndTextsGoThroughTheWidgets) {
    ASSERT_TRUE(Run("tap Canvas/Buy1")["ok"]);
    StepFrames(2);
    EXPECT_EQ(buyClicks, 1);

    ASSERT_TRUE(Run("down Canvas/Play")["ok"]);
    // Several frames pass to show that the press is held until an explicit up.
    StepFrames(3);
    EXPECT_TRUE(play->isPressed());
    // The button is already held, so a second down is refused, as is an up once nothing is held.
    EXPECT_FALSE(Run("down Canvas/Play")["ok"]);
    ASSERT_TRUE(Run("up Canvas/Play")["ok"]);
    StepFrames(1);
    EXPECT_FALSE(play->isPressed());
    EXPECT_EQ(playClicks, 1);
    EXPECT_FALSE(Run("up Canvas/Play")["ok"]);

    EXPECT_FALSE(Run("tap Canvas/Nothing")["ok"]);
    // Both offsets are required: 10 alone is refused, 10 -5 is accepted.
    EXPECT_FALSE(Run("drag Canvas/Play 10")["ok"]);
    EXPECT_TRUE(Run("drag Canvas/Play 10 -5")["ok"]);

    json t = Run("text Canvas/Play/Label");
    EXPECT_EQ(t["text"], "Play");
    // The caption belongs to the Label child, so the button's own path has no text to give.
    EXPECT_FALSE(Run("text Canvas/Play")["ok"]);
    json all = Run("texts");
    // One caption per button in creation order, which puts Locked at index 3 even though it cannot
    // be pressed.
    ASSERT_EQ(all["texts"].size(), 4u);
    EXPECT_EQ(all["texts"][3]["path"], "Canvas/Locked/Label");
}

} // namespace
