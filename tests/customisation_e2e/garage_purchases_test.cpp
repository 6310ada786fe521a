// A player with coins to spend buys an engine step, nitrous, a paint, a spoiler, a neon, a decal and a
// wheel in the garage by the captions on screen, races the car, starts the game again and finds every
// part still on it; a purchase the balance cannot pay for changes nothing and says what is missing.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/ZorvexSession.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The first car of the list, the one a player who has done the tutorial finds on show.
const std::string kCar = "Kestrel(Copy)";

// What the car wears, read off the car object at `car` (the garage's display copy or `@player`).
struct Fitted {
    float torque = 0;
    bool nitrous = false;
    bool wing = false;       // spoiler 2, the wing
    bool yellowNeon = false; // neon 3
    int leftDecal = -2;
    int wheel = -2;
    json paint; // the body renderer's colour
};

Fitted Read(zxe2e::ZorvexSession& game, const std::string& car) {
    Fitted f;
    f.torque = game.Value(car, "DRV_CarControllerV3", "maxEngineTorque").get<float>();
    f.nitrous = game.Value(car, "DRV_CarControllerV3", "useNOS").get<bool>();
    f.wing = game.Active(car + "/Modifications/Spoilers/Spoiler_3");
    f.yellowNeon = game.Active(car + "/Modifications/Neons/Neon_YELLOW");
    f.leftDecal =
        game.Value(car + "/Modifications/Decals/DecalLeft", "VX_VehicleUpgrade_Decal", "lastSelected")
            .get<int>();
    f.wheel =
        game.Value(car + "/Modifications/Wheels", "VX_VehicleUpgrade_WheelManager", "_fitted").get<int>();
    f.paint = game.Value(car + "/Body/Paint", "MeshRenderer", "color");
    return f;
}

// Through the welcome (the language is stored) into the garage's customisation screen.
void OpenCustomisation(zxe2e::ZorvexSession& game) {
    ASSERT_TRUE(game.RunUntil([&] { return game.SceneIndex() == 1; }, 15));
    game.Ok("frames 5");
    game.TapText("CUSTOMIZE");
}

void RaceOneWay(zxe2e::ZorvexSession& game) {
    game.TapText("BACK");
    game.TapText("PLAY");
    game.TapText("ONE WAY");
    game.TapText("DAY HIGHWAY");
    ASSERT_TRUE(game.RunUntil([&] { return game.SceneIndex() == 2; }, 10)) << game.ScreenTexts();
    // A physics step after the car is enabled its wheels are restored.
    game.Ok("wait 0.5");
}

void ExpectBlue(const json& paint, float dim) {
    ASSERT_TRUE(paint.is_array() && paint.size() == 4) << paint.dump();
    EXPECT_LT(paint[0].get<float>(), paint[2].get<float>())
        << "blue, not the red it came in: " << paint.dump();
    EXPECT_NEAR(paint[3].get<float>(), dim, 1e-4) << "the body is drawn at " << dim << " of the swatch";
}

// `seen` wears all that `bought` does, its body drawn at 0.7 of the paint: a car shown again.
void ExpectWorn(const Fitted& seen, const Fitted& bought, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_FLOAT_EQ(seen.torque, bought.torque);
    EXPECT_TRUE(seen.nitrous);
    EXPECT_TRUE(seen.wing);
    EXPECT_TRUE(seen.yellowNeon);
    EXPECT_EQ(seen.leftDecal, bought.leftDecal);
    EXPECT_EQ(seen.wheel, bought.wheel);
    ExpectBlue(seen.paint, 0.7f);
}

class GaragePurchases : public ::testing::Test {
protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);
        _dir = fs::temp_directory_path() / ("zorvex-e2e-garage-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    fs::path store() const { return _dir / "prefs.sqlite"; }
    fs::path _dir;
};

TEST_F(GaragePurchases, WhatIsBoughtIsWhatTheRaceCarWearsAfterARestartToo) {
    Fitted garage;
    {
        zxe2e::ZorvexSession game({"--seed", "3"}, store());
        // A player back from the tutorial, with the coins given.
        game.Ok("pref set-string XOptionsLanguage English");
        game.Ok("pref set-int XTutorialState 2");
        game.Ok("pref set-int Currency 100000");
        OpenCustomisation(game);
        const float baseTorque = game.Value(kCar, "DRV_CarControllerV3", "maxEngineTorque").get<float>();
        EXPECT_FALSE(game.Value(kCar, "DRV_CarControllerV3", "useNOS").get<bool>()) << "nitrous is bought";

        int coins = 100000;
        auto paid = [&](const std::string& what) {
            const int now = game.PrefInt("Currency", -1);
            EXPECT_LT(now, coins) << what << " was not paid for";
            coins = now;
        };
        game.TapText("ENGINE");
        game.TapText("POWER");
        paid("the engine step");
        EXPECT_GT(game.Value(kCar, "DRV_CarControllerV3", "maxEngineTorque").get<float>(), baseTorque);
        game.TapText("NITROUS");
        paid("nitrous");
        EXPECT_EQ(game.TextAt("Canvas/Engine Panel/Nitrous Upgrade/State"), "ON");

        game.TapText("PAINT");
        game.TapText("BLUE");
        paid("the paint");
        game.TapText("SPOILERS");
        game.TapText("WING");
        paid("the spoiler");
        game.TapText("NEONS");
        game.TapText("YELLOW");
        paid("the neon");
        game.TapText("DECALS");
        game.TapText("STRIPES");
        paid("the decal");

        // A wheel is bought with one press and fitted with the next, which costs nothing.
        game.TapText("RIMS");
        game.TapText("TWIN 10");
        paid("the wheel");
        EXPECT_EQ(game.Value(kCar + "/Modifications/Wheels", "VX_VehicleUpgrade_WheelManager", "_fitted"), -1)
            << "buying a wheel does not fit it";
        game.TapText("TWIN 10");
        EXPECT_EQ(game.PrefInt("Currency", -1), coins) << "fitting an owned wheel is free";

        garage = Read(game, kCar);
        EXPECT_GT(garage.torque, baseTorque);
        EXPECT_TRUE(garage.nitrous);
        EXPECT_TRUE(garage.wing);
        EXPECT_TRUE(garage.yellowNeon);
        EXPECT_GE(garage.leftDecal, 0);
        EXPECT_EQ(garage.wheel, 1);
        ExpectBlue(garage.paint, 0.75f);

        RaceOneWay(game);
        ExpectWorn(Read(game, "@player"), garage, "the race");
    }

    // The same player starts the game again: the garage and the race car wear it all.
    zxe2e::ZorvexSession game({"--seed", "3"}, store());
    OpenCustomisation(game);
    ExpectWorn(Read(game, kCar), garage, "the garage after a restart");

    // Too few coins: nothing changes and the notice says how many are missing.
    game.Ok("pref set-int Currency 100");
    game.TapText("ENGINE");
    const std::string price = game.TextAt("Canvas/Engine Panel/Power Upgrade/Coin/Price");
    ASSERT_FALSE(price.empty());
    const int level = game.PrefInt(kCar + "EngineLevel", -1);
    game.TapText("POWER");
    EXPECT_EQ(game.PrefInt("Currency", -1), 100);
    EXPECT_EQ(game.PrefInt(kCar + "EngineLevel", -1), level);
    EXPECT_FLOAT_EQ(game.Value(kCar, "DRV_CarControllerV3", "maxEngineTorque").get<float>(), garage.torque);
    EXPECT_TRUE(game.Shows("You have to earn " + std::to_string(std::stoi(price) - 100) +
                           " more coins to purchase this upgrade"));
    // The notice's close button is its cross.
    game.Ok("tap Canvas/Not Enough Money/Close");
    game.Ok("frames 2");
    EXPECT_FALSE(game.Active("Canvas/Not Enough Money"));

    RaceOneWay(game);
    ExpectWorn(Read(game, "@player"), garage, "the race after a restart");
}

} // namespace
