/*
 * Sends text command lines through the automation entry point and checks the JSON answers, then
 * reads the preferences back to see what was really stored. The fixture registers the core
 * commands before each test, since the lines run here rely on them. One test covers number
 * parsing, the other the spaces in string values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/app/Automation.h"
#include "platform/app/CoreCommands.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;

class AutomationNumbers : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pf::RegisterCoreCommands(1.0 / 60.0);
    }
    // An answer that isn't valid JSON makes parse throw, which fails the test.
    json Run(const std::string& line) { return json::parse(pf::Automation::Execute(line)); }
};

// A number the key cannot hold is an error answer and leaves the stored value alone: 1e39 used to
// be stored as an infinity that turned a car's position into NaN.
TEST_F(AutomationNumbers, NumbersAKeyCannotHoldAreRefused) {
    pf::Prefs::SetFloat("Spring", 35000.0f);
    pf::Prefs::SetInt("Currency", 5);
    const char* refused[] = {
        "pref set-float Spring 1e39",
        "pref set-float Spring -1e39",
        "pref set-float Spring inf",
        "pref set-float Spring nan",
        "pref set-float Spring 0x10",
        "pref set-float Spring 0x1p3",
        "pref set-int Currency 0x10",
        "pref set-int Currency 99999999999",
        "timescale nan",
        "wait 0x1",
    };
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        json a = Run(line);
        EXPECT_FALSE(a["ok"]) << a;
    }
    // Checked once after the whole list: no refused line writes 35000 or 5 back, so a stray store
    // by one would still show.
    EXPECT_FLOAT_EQ(pf::Prefs::GetFloat("Spring"), 35000.0f);
    EXPECT_EQ(pf::Prefs::GetInt("Currency"), 5);
    // Just under the largest float, about 3.4028e38, and with an explicit plus sign.
    EXPECT_TRUE(Run("pref set-float Spring +3.4e38")["ok"]);
    EXPECT_TRUE(Run("pref set-float Spring -2.5")["ok"]);
    EXPECT_FLOAT_EQ(pf::Prefs::GetFloat("Spring"), -2.5f);
}

TEST_F(AutomationNumbers, SetStringKeepsEverySpaceOfTheText) {
    // Of the two spaces after Name, the first ends the key and the second is stored; both trailing
    // spaces stay, and only the \r is dropped.
    json a = Run("pref set-string Name  Ana  Maria  \r");
    ASSERT_TRUE(a["ok"]) << a;
    EXPECT_EQ(a["value"], " Ana  Maria  ") << "the text starts after the one space that ends the key";
    EXPECT_TRUE(Run("pref get Name  ")["ok"]) << "other verbs still ignore trailing spaces";
}

} // namespace
