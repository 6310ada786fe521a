/*
 * Checks what the game keeps between runs and how it is encoded: coins, best scores, owned cars,
 * per-car upgrades, colours and switches. The fixture puts a two-car catalogue into the resource
 * cache, and the tests write through VX_API or DRV_PrefsX and then read the raw preference keys,
 * so the stored names and formats are covered as well as the values. The tests after it use no
 * fixture and load the settings and catalogue from their shipped assets or from JSON text.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Resources.h"
#include "session/VX_API.h"
#include "session/VX_PlayerCars.h"
#include "session/VX_PrefKeys.h"
#include "session/VX_VelodashProperties.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV_PrefsX.h"
#include <nlohmann/json.hpp>

using namespace pf;

namespace {

class ProgressStore : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto cars = std::make_unique<VX_PlayerCars>();
        for (const char* name : {"Kestrel", "Mako"}) {
            VX_PlayerCars::Cars c;
            c.playerCar = name;
            cars->cars.push_back(c);
        }
        // The order fixes the indices used below: Kestrel is 0 and Mako is 1. Resources takes over
        // ownership.
        Resources::Put("VX_PlayerCars", std::move(cars));
    }
    void TearDown() override {
        // The cache outlives a test, so the small catalogue is removed before another test can
        // pick it up instead of the shipped one.
        Resources::Forget<VX_PlayerCars>("VX_PlayerCars");
        EngineFixture::TearDown();
    }
};

TEST_F(ProgressStore, AFreshInstallReadsTheDefaults) {
    using namespace VX_PrefKeys;
    EXPECT_EQ(VX_API::GetCurrency(), 0);
    EXPECT_EQ(VX_API::GetHighScores(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Prefs::GetInt(kSelectedPlayerCarIndex), 0);
    EXPECT_EQ(Prefs::GetInt(kSelectedModeIndex), 0);
    EXPECT_EQ(Prefs::GetInt(kTutorialState), 0);
    // The default is supplied by the caller on each read and not stored, so each reader of these
    // keys has to pass the same constant.
    EXPECT_FLOAT_EQ(Prefs::GetFloat(kMasterVolume, kMasterVolumeDefault), 1.0f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(kMusicVolume, kMusicVolumeDefault), 0.35f);
    EXPECT_EQ(Prefs::GetInt(kDrawDistance, kDrawDistanceDefault), 300);
    EXPECT_TRUE(DRV_PrefsX::GetBool(kAntiAliasing, kAntiAliasingDefault));
    EXPECT_FALSE(DRV_PrefsX::GetBool(kShadows, kShadowsDefault));
    EXPECT_TRUE(VX_API::UnlockedVehicles().empty());
}

TEST_F(ProgressStore, CoinsAreNotCheckedAndEveryChangeIsAnnounced) {
    int raised = 0;
    VX_API::OnPlayerCoinsChanged.Add(this, [&] { ++raised; });
    VX_API::AddCurrency(300);
    VX_API::ConsumeCurrency(500);
    VX_API::OnPlayerCoinsChanged.Remove(this);
    // 300 - 500 is stored as it is. Spending never refuses, so a caller has to compare the price
    // with the balance first.
    EXPECT_EQ(Prefs::GetInt("Currency"), -200);
    EXPECT_EQ(raised, 2);
}

// A balance at the edge of 32 bits saturates instead of overflowing to the other sign.
TEST_F(ProgressStore, CoinsSaturateAtTheEdgesOfTheirRange) {
    // The lowest int is written as a subtraction because 2147483648 by itself does not fit an int.
    constexpr int kMax = 2147483647, kMin = -2147483647 - 1;
    struct Case {
        int start;
        bool add;
        int amount;
        int expected;
    };
    // The cases reach the edges from both directions. Subtracting kMin from 0 is the awkward one:
    // the true result, 2147483648, is one more than kMax, and negating kMin in 32 bits would
    // itself overflow.
    const Case cases[] = {
        {kMax, true, 2300, kMax},      {kMax - 5, true, 5, kMax}, {kMax - 5, true, 4, kMax - 1},
        {kMin + 10, false, 500, kMin}, {0, false, kMin, kMax},    {kMin, true, -1, kMin},
        {300, false, 500, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.add ? " + " : " - ") + std::to_string(c.amount));
        Prefs::SetInt("Currency", c.start);
        if (c.add)
            VX_API::AddCurrency(c.amount);
        else
            VX_API::ConsumeCurrency(c.amount);
        EXPECT_EQ(VX_API::GetCurrency(), c.expected);
    }
}

TEST_F(ProgressStore, OwnedCarsUseTheTemplateNameAndScoresTheModeOrder) {
    EXPECT_EQ(VX_API::OwnedKey(1), "MakoOwned");
    VX_API::UnlockVehice(1);
    EXPECT_EQ(Prefs::GetInt("MakoOwned"), 1);
    EXPECT_TRUE(VX_API::OwnedVehicle(1));
    EXPECT_FALSE(VX_API::OwnedVehicle(0));
    EXPECT_EQ(VX_API::UnlockedVehicles(), std::vector<int>{1});
    VX_API::LockVehice(1);
    // Locking removes the key instead of storing 0, so a locked car looks like one that was never
    // bought.
    EXPECT_FALSE(Prefs::HasKey("MakoOwned"));

    // The array is in mode order, with one-way first and bomb last; a different order would mix up
    // the records of the modes.
    VX_API::SaveHighScores({10, 20, 30, 40});
    EXPECT_EQ(Prefs::GetInt("bestScoreOneWay"), 10);
    EXPECT_EQ(Prefs::GetInt("bestScoreBomb"), 40);
    EXPECT_EQ(VX_API::GetHighScores(), (std::array<int, 4>{10, 20, 30, 40}));
}

TEST_F(ProgressStore, PerCarKeysUseTheSpawnedCopysName) {
    // Garage and race both copy the catalogue template, so both see the same per-car key.
    TemplateLibrary::Register("Mako", [](GameObject&) {});
    LoadScene([](Scene&) {});
    GameObject* car = Instantiate(*VX_PlayerCars::Instance()->cars[1].PlayerCarTemplate(), nullptr, &scene());
    // Upgrade keys include the copy suffix, unlike the owned key, which uses the plain template
    // name. Renaming a spawned car before its keys are read would lose its upgrades.
    EXPECT_EQ(car->name + VX_PrefKeys::kEngineLevel, "Mako" + std::string(kCopySuffix) + "EngineLevel");
    // Registered templates are not part of the scene, so Mako has to be taken out by hand.
    TemplateLibrary::Clear();
}

TEST_F(ProgressStore, ColoursAndBooleansUseTheVehicleEncodings) {
    DRV_PrefsX::SetColor("BodyColor", Color(1, 0, 0, 1));
    // The exact text is compared because a changed encoding would leave colours already saved by
    // players unreadable.
    EXPECT_EQ(Prefs::GetString("BodyColor"), "AAAAgD8AAAAAAAAAAAAAgD8=");
    Color c = DRV_PrefsX::GetColor("BodyColor");
    EXPECT_EQ((std::array<float, 4>{c.r, c.g, c.b, c.a}), (std::array<float, 4>{1, 0, 0, 1}));

    struct Case {
        const char* stored;
        const char* message;
    };
    // The stored values fail in different ways: wrong length, wrong type tag and text that is not
    // base64. The log line names the key in each case.
    for (Case k : {Case{"AAAAgD8AAAAAAAAAAAAAgA==", "Corrupt preference file for Bad"}, // 16 bytes
                   Case{"BwAAgD8AAAAAAAAAAAAAgD8=", "Bad is not a Float array"},        // Color tag
                   Case{"not base64!", "Corrupt preference file for Bad"}}) {
        SCOPED_TRACE(k.stored);
        Prefs::SetString("Bad", k.stored);
        LogCapture capture;
        Color bad = DRV_PrefsX::GetColor("Bad", Color(0.5f, 0.5f, 0.5f, 1));
        EXPECT_TRUE(capture.Contains(k.message));
        // Damaged data gives a colour of four zeros, not the default passed in; that default is
        // used only when the key is absent.
        EXPECT_EQ((std::array<float, 4>{bad.r, bad.g, bad.b, bad.a}), (std::array<float, 4>{0, 0, 0, 0}));
    }
    Color absent = DRV_PrefsX::GetColor("Nothing", Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(absent.r, 0.5f);

    Prefs::SetInt("Flag", 2);
    // Only 1 reads as true. A stored 2 is false even with a default of true, since the default
    // applies to missing keys alone.
    EXPECT_FALSE(DRV_PrefsX::GetBool("Flag"));
    EXPECT_FALSE(DRV_PrefsX::GetBool("Flag", true));
    EXPECT_TRUE(DRV_PrefsX::GetBool("Missing", true));
    EXPECT_TRUE(DRV_PrefsX::SetBool("Flag", true));
    EXPECT_EQ(Prefs::GetInt("Flag"), 1);
}

TEST_F(ProgressStore, TheColourTextFormHasThreeDecimalsAndAPoint) {
    EXPECT_EQ(VX_PrefKeys::ColorText(Color(1, 0, 0, 1)), "RGBA(1.000, 0.000, 0.000, 1.000)");
    EXPECT_EQ(VX_PrefKeys::ColorText(Color(0.25f, 0.5f, 0.125f, 0.0f)), "RGBA(0.250, 0.500, 0.125, 0.000)");
}

} // namespace

namespace {

TEST(SettingsAssets, TheShippedAssetsLoadAndNameTheirLayerAndClips) {
    // Both are dropped from the cache first, so Instance has to load the real assets and cannot
    // return what an earlier test left behind.
    Resources::Forget<VX_VelodashProperties>("VX_VelodashProperties");
    Resources::Forget<VX_PlayerCars>("VX_PlayerCars");
    VX_VelodashProperties* p = VX_VelodashProperties::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, VX_VelodashProperties::Instance()) << "loaded once and cached";
    // The setting is a mask with the layer's bit set, not the layer's index, so the two must be
    // compared through a shift.
    EXPECT_EQ(p->trafficCarsLayer, 1 << Layers::NameToLayer("TrafficCar"));
    EXPECT_FALSE(p->gameplayClips.empty());
    EXPECT_TRUE(p->hornClip);
    VX_PlayerCars* cars = VX_PlayerCars::Instance();
    ASSERT_NE(cars, nullptr);
    EXPECT_FALSE(cars->cars.empty());
}

TEST(SettingsAssets, AnAssetMissingAFieldIsRefusedWithALogLine) {
    LogCapture capture;
    // One field is present, so the loader gets past it and names the next required one. A settings
    // asset is refused as a whole rather than filled in with defaults.
    auto j = nlohmann::json::parse(R"({"_minimumSpeedForGainScore": 80})");
    EXPECT_EQ(VX_VelodashProperties::FromJson(j), nullptr);
    EXPECT_TRUE(capture.Contains("missing field _minimumSpeedForHighSpeed"));
    // A catalogue entry gets the documented defaults for what it leaves out.
    auto cars = VX_PlayerCars::FromJson(nlohmann::json::parse(R"({"cars": [{"playerCar": "Mako"}]})"));
    ASSERT_NE(cars, nullptr);
    const VX_PlayerCars::Cars& c = cars->cars.at(0);
    EXPECT_EQ(c.vehicleName, "");
    EXPECT_FLOAT_EQ(c.maxSpeed, 200.0f);
    EXPECT_FLOAT_EQ(c.maxHandling, 4.0f);
    EXPECT_FLOAT_EQ(c.maxBraking, 4.0f);
    EXPECT_FALSE(c.unlocked);
    EXPECT_EQ(c.price, 25000);
}

} // namespace
