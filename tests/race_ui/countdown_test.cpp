/*
 * Steps a race scene through the start countdown and checks the figure shown, the word at the
 * start in the stored language, and the hiding afterwards. The session never starts by itself, so
 * the test ends the hold by setting gameStarted.
 */
#include <gtest/gtest.h>

#include "RaceUiFixture.h"
#include "race_ui/XCountDownDisplay.h"

namespace {

class CountDown : public zxtest::RaceUiFixture {
protected:
    XCountDownDisplay* display = nullptr;
    pf::Text* figure = nullptr;

    void Build() {
        BuildRace([&](pf::Scene& s) {
            pf::GameObject* go = s.CreateObject("CountDown");
            figure = go->AddComponent<pf::Text>();
            display = go->AddComponent<XCountDownDisplay>();
            display->label = figure;
        });
    }
};

TEST_F(CountDown, CountsTheHoldDownThenSaysGoInTheStoredLanguageAndHides) {
    struct Case {
        const char* language;
        const char* go;
    };
    for (const Case& c : {Case{"German", "LOS!"}, Case{"English", "GO!"}, Case{"Italian", "GO!"}}) {
        SCOPED_TRACE(c.language);
        // Stored before Build, so that the display created there finds this language.
        pf::Prefs::SetString("XOptionsLanguage", c.language);
        Build();
        StepSeconds(0.1);
        EXPECT_EQ(figure->text, "4");
        StepSeconds(2.0);
        EXPECT_EQ(figure->text, "2");
        // Now 4.6 seconds in, longer than the count lasts.
        StepSeconds(2.5);
        EXPECT_EQ(figure->text, "1") << "never below 1 while the car is held";
        session->gameStarted = true;
        StepFrames(1);
        EXPECT_EQ(figure->text, c.go);
        // The word stays for about a second: still there after 0.9, gone after 1.1.
        StepSeconds(0.9);
        EXPECT_TRUE(display->gameObject()->activeSelf());
        StepSeconds(0.2);
        EXPECT_FALSE(display->gameObject()->activeSelf());
    }
}

} // namespace
