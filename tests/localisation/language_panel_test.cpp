/*
 * Builds the language panel's scene with a language already stored, then without one, and reads
 * single labels after two frames. Cells must show texts of the language they are named after, not
 * of the stored one, and building the panel must neither change a stored choice nor create one.
 */
#include <gtest/gtest.h>

#include "content/LanguagePanel.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

class LanguagePanel : public zxtest::EngineFixture {
protected:
    std::string Shown(const std::string& cell, const char* label) {
        pf::GameObject* go = scene().Find("Canvas/Grid/Cell " + cell + "/Texts/" + label);
        // A path that leads to no object gives a marker, so the comparison fails with a readable
        // text.
        return go ? go->GetComponent<pf::Text>()->text : "<missing>";
    }
};

TEST_F(LanguagePanel, ShowsEachCellInItsLanguageAndKeepsThePlayersChoice) {
    pf::Prefs::SetString("XOptionsLanguage", "Turkish");
    LoadScene(zx::BuildLanguagePanel);
    StepFrames(2);
    EXPECT_EQ(Shown("German", "MainMenu"), "Hauptmenü");
    EXPECT_EQ(Shown("English", "TutorialComplete"), "TUTORIAL COMPLETE!");
    EXPECT_EQ(Shown("Italian", "TutorialComplete"), "TUTORIAL COMPLETE");
    EXPECT_EQ(Shown("(none)", "MainMenu"), "MAIN MENU");
    EXPECT_EQ(pf::Prefs::GetString("XOptionsLanguage"), "Turkish");

    pf::Prefs::DeleteKey("XOptionsLanguage");
    LoadScene(zx::BuildLanguagePanel, "Again");
    StepFrames(2);
    EXPECT_FALSE(pf::Prefs::HasKey("XOptionsLanguage"));
}

} // namespace
