/*
 * Drives the garage menu in a scene built in code and checks what the player would find: the car
 * in the showroom, the visible buttons and panels, the stored values and the scene that loads
 * next. SetUp() caches a car list and the menu's properties; Open() registers the scenes and loads
 * the garage, so whatever the menu reads at its start must be in place before that call. Tests
 * then call the menu's handlers directly. XTutorialState steers much of it: 0 or unset is a first
 * start, 1 a return from the tutorial run, 2 a player who is past it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customisation/VX_ModApplier.h"
#include "customisation/VX_ModHandler.h"
#include "customisation/VX_VehicleUpgrade_NeonManager.h"
#include "frontend/VX_MainMenuHandler.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/PlayWhenMade.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race_ui/VX_UIInfoDisplayer.h"
#include "session/VX_API.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerCars.h"
#include "session/VX_VelodashProperties.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/XShoosh.h"

namespace {

using pf::GameObject;
using pf::Prefs;

// Build list 0 start-up, 1 the garage under test, 2 and 3 race locations. The car list holds
// `count` cars named "GarageCar<i>", priced i × 1000 (car 0 free), built as templates with the
// controller, applier and showroom marker every car of the list carries.
constexpr float kQuarter = 0.25f;

class Garage : public zxtest::EngineFixture {
protected:
    // With 27 cars the tutorial car is index 26, the last. The properties name one clip so that
    // the menu has music to play; the test without music replaces them.
    void SetUp() override {
        EngineFixture::SetUp();
        auto props = std::make_unique<VX_VelodashProperties>();
        props->mainMenuClips = {{"MenuTestClip"}};
        pf::Resources::Put("VX_VelodashProperties", std::move(props));
        MakeCars(27);
    }
    // The scene goes down before the list, the properties and the templates it was built from.
    // Dropping them keeps one test's cars from reaching the next.
    void TearDown() override {
        EngineFixture::TearDown();
        pf::Resources::Forget<VX_PlayerCars>("VX_PlayerCars");
        pf::Resources::Forget<VX_VelodashProperties>("VX_VelodashProperties");
        pf::TemplateLibrary::Clear();
    }

    // Replaces the whole cached list and points `list` at the new one, so a test may call it again
    // with another length before Open(). Templates already in the library are reused: after the 27
    // from SetUp(), a call for 5 cars builds none.
    void MakeCars(int count) {
        auto cars = std::make_unique<VX_PlayerCars>();
        for (int i = 0; i < count; ++i) {
            VX_PlayerCars::Cars c;
            c.vehicleName = "CAR " + std::to_string(i);
            c.playerCar = "GarageCar" + std::to_string(i);
            c.price = i * 1000;
            cars->cars.push_back(c);
            if (!pf::TemplateLibrary::Has(c.playerCar)) {
                GameObject* t = pf::TemplateLibrary::Create(c.playerCar);
                t->AddComponent<DRV_CarControllerV3>();
                t->AddComponent<VX_ModApplier>();
                t->AddComponent<XShoosh>();
                // Only cars with an even index get a neon manager, which gives the neon button
                // test both cases side by side. No car here has a paint manager.
                if (i % 2 == 0) t->CreateChild("Neons")->AddComponent<VX_VehicleUpgrade_NeonManager>();
            }
        }
        // The cache takes over the list. Tests keep editing prices and unlock flags through the
        // returned pointer, even after the menu has started.
        list = pf::Resources::Put("VX_PlayerCars", std::move(cars));
    }

    GameObject* Child(GameObject* parent, const char* name, bool active = true) {
        GameObject* go = parent->CreateChild(name);
        go->SetActive(active);
        return go;
    }

    // The order of the AddScene() calls fixes the build indices, with the garage at 1. Some tests
    // call this in a loop; each load builds the garage again and sets `menu` and `modHandler` to
    // the new objects, so pointers taken from an earlier one must not be used.
    void Open() {
        engine->AddScene("Startup", [](pf::Scene& s) { s.CreateObject("Startup"); });
        engine->AddScene("Garage", [this](pf::Scene& s) {
            GameObject* ui = s.CreateObject("UI");
            GameObject* spot = s.CreateObject("Spot");
            // Away from the origin, so a car that was never moved to the spot would be noticed.
            spot->SetPosition({3, 0, 7});
            GameObject* info = Child(ui, "Info");
            auto* box = info->AddComponent<VX_UIInfoDisplayer>();
            GameObject* poor = Child(info, "NotEnough", false);
            box->notEnoughMoney = poor;
            box->notEnoughMoneyDescText = Child(poor, "Desc")->AddComponent<pf::Text>();

            GameObject* mods = Child(ui, "Mods");
            modHandler = mods->AddComponent<VX_ModHandler>();
            modHandler->colorClass = Child(mods, "Paint", false);
            modHandler->neonsClass = Child(mods, "NeonPanel", false);
            modHandler->upgradesClass = Child(mods, "Upgrades", false);
            modHandler->wheelClass = Child(mods, "Wheels", false);
            // The image colour set here is the one a later test expects back once the highlight is
            // cleared; change both together.
            for (auto [field, name] : {std::pair{&modHandler->bodyPaintButton, "PaintButton"},
                                       std::pair{&modHandler->neonsButton, "NeonButton"}}) {
                GameObject* b = Child(mods, name);
                b->AddComponent<pf::Image>()->color = pf::Color(0.2f, 0.3f, 0.4f, 1);
                *field = b->AddComponent<pf::Button>();
            }

            GameObject* h = s.CreateObject("Menu");
            // The component is added first and its fields are filled afterwards, so the menu
            // cannot use them until this function has returned.
            menu = h->AddComponent<VX_MainMenuHandler>();
            menu->carSpawnLocation = spot;
            menu->XMoney = Child(ui, "Money");
            menu->XMainMenu = Child(ui, "MainMenu");
            menu->XMod = Child(ui, "ModeChoice", false);
            menu->XTutorialFinished = Child(ui, "TutorialFinished", false);
            menu->XMainMenuDownBar = Child(ui, "DownBar");
            menu->XStartTutorialPanel = Child(ui, "StartTutorial", false);
            menu->XCustomizeCarButton = Child(ui, "Customize");
            // This second coin display keeps its text on a child, unlike `currency` below, which
            // is a text itself. The balance test covers both forms.
            menu->XCurrencyText = Child(ui, "Coins2");
            Child(menu->XCurrencyText.Get(), "Label")->AddComponent<pf::Text>();
            menu->optionsMenu = Child(ui, "Options", false);
            menu->carSelectionMenu = Child(ui, "CarSelection");
            menu->modsSelectionMenu = Child(ui, "Modes", false);
            menu->sceneSelectionMenu = Child(ui, "Locations", false);
            menu->loadingScreen = Child(ui, "Loading", false);
            menu->loadingBar = Child(menu->loadingScreen.Get(), "Bar")->AddComponent<pf::Slider>();
            menu->currency = Child(ui, "Coins")->AddComponent<pf::Text>();
            menu->buyCarButton = Child(ui, "Buy");
            // The button and its text field share one object, and the text sits on the child
            // "Caption", where BuyLabel() reads it.
            menu->buyCarButtonText = menu->buyCarButton;
            Child(menu->buyCarButton.Get(), "Caption")->AddComponent<pf::Text>();
            menu->selectCarButton = Child(ui, "Select");
            menu->modCarPanel = Child(ui, "OwnedCar");
            menu->vehicleNameText = Child(ui, "Name")->AddComponent<pf::Text>();
            // R0 to R3 follow the order of the four numbers given to SaveHighScores(): one way,
            // two way, time left, bomb.
            menu->bestScoreOneWay = Child(ui, "R0")->AddComponent<pf::Text>();
            menu->bestScoreTwoWay = Child(ui, "R1")->AddComponent<pf::Text>();
            menu->bestScoreTimeLeft = Child(ui, "R2")->AddComponent<pf::Text>();
            menu->bestScoreBomb = Child(ui, "R3")->AddComponent<pf::Text>();
        });
        engine->AddScene("Race", [](pf::Scene& s) { s.CreateObject("Race"); });
        engine->AddScene("Race2", [](pf::Scene& s) { s.CreateObject("Race2"); });
        // The menu has started by the time this returns: tests read carIndex straight after Open()
        // without stepping a frame.
        engine->LoadSceneImmediate(1);
    }

    // Looks at the object's own switch only, not at its parents'. The path has to exist, as the
    // result of Find() is used unchecked.
    bool Shown(const char* path) { return scene().Find(std::string("UI/") + path)->activeSelf(); }
    std::string BuyLabel() { return scene().Find("UI/Buy/Caption")->GetComponent<pf::Text>()->text; }
    std::string Refusal() { return scene().Find("UI/Info/NotEnough/Desc")->GetComponent<pf::Text>()->text; }
    // Slots without a built car are skipped; createdCars has one slot for each car of the list,
    // filled or not.
    int ShownCars() {
        int n = 0;
        for (auto& c : menu->createdCars)
            n += c && c->activeSelf() ? 1 : 0;
        return n;
    }
    // carIndex must lie inside createdCars, so this cannot be used with an empty list. For a slot
    // without a car it gives null.
    GameObject* CarOnShow() { return menu->createdCars[size_t(menu->carIndex)].Get(); }

    // The cache owns `list`, and the loaded scene owns the other two, which stay null until
    // Open().
    VX_PlayerCars* list = nullptr;
    VX_MainMenuHandler* menu = nullptr;
    VX_ModHandler* modHandler = nullptr;
};

TEST_F(Garage, FirstStartShowsTheTutorialCarAndLeadsIntoTheTutorialRun) {
    Open();
    EXPECT_EQ(menu->carIndex, 26);
    EXPECT_EQ(menu->currentCar.Get(), CarOnShow()->GetComponent<DRV_CarControllerV3>());
    EXPECT_EQ(menu->currentApplier.Get(), CarOnShow()->GetComponent<VX_ModApplier>());
    EXPECT_EQ(ShownCars(), 1);
    EXPECT_EQ(menu->createdCars.size(), 27u);
    EXPECT_FALSE(Shown("Money"));

    menu->XPlayButton();
    EXPECT_FALSE(Shown("MainMenu"));
    EXPECT_TRUE(Shown("StartTutorial"));
    EXPECT_EQ(menu->XSlectedScene, 1);

    // Sent by name instead of called, so the assertion also proves that the menu answers to that
    // name.
    ASSERT_TRUE(menu->gameObject()->SendMessage("XStartTutorialButton"));
    EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex"), 26);
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_FALSE(Shown("CarSelection"));
    StepFrames(3);
    // Locations count from 1 and the build list has two scenes before them, so location 1 is build
    // index 2.
    EXPECT_EQ(scene().buildIndex(), 2);
}

TEST_F(Garage, ComingBackFromTheTutorialSetsTheBalanceWithoutANotice) {
    Prefs::SetInt("XTutorialState", 1);
    // The old balance is replaced, not added to: 350 becomes 20000 and not 20350.
    Prefs::SetInt("Currency", 350);
    Prefs::SetInt("SelectedPlayerCarIndex", 0);
    int notices = 0;
    // Registered before Open() because the balance is set while the menu starts. It is removed
    // right after, since the callback holds a reference to the local counter.
    VX_API::OnPlayerCoinsChanged.Add(this, [&] { ++notices; });
    Open();
    VX_API::OnPlayerCoinsChanged.Remove(this);
    EXPECT_EQ(VX_API::GetCurrency(), 20000);
    EXPECT_EQ(notices, 0);
    // Moving on to state 2 is what keeps a later visit from setting the balance again.
    EXPECT_EQ(Prefs::GetInt("XTutorialState"), 2);
    EXPECT_EQ(menu->carIndex, 0);
    EXPECT_TRUE(Shown("TutorialFinished"));
    EXPECT_FALSE(Shown("DownBar"));
    EXPECT_TRUE(Shown("Money"));

    menu->XTutorialCompleteNext();
    EXPECT_FALSE(Shown("TutorialFinished"));
    EXPECT_TRUE(Shown("DownBar"));

    // Past the tutorial, the same button opens the choice of mode; on a first start it led to the
    // tutorial panel.
    menu->XPlayButton();
    EXPECT_TRUE(Shown("ModeChoice"));
    EXPECT_FALSE(Shown("MainMenu"));
}

TEST_F(Garage, BrowsingWrapsAndSkipsTheTutorialCarOnceDone) {
    struct Case {
        int state, from;
        bool next;
        int to;
    };
    // In state 2 the ring runs from 0 to 25, so one step back from 0 lands on 25. In state 0 the
    // same step reaches the tutorial car at 26, while a step forward from 25 goes to 0 in both
    // states.
    for (Case c : {Case{2, 25, true, 0}, Case{2, 0, false, 25}, Case{0, 0, false, 26}, Case{0, 25, true, 0},
                   Case{2, 3, true, 4}, Case{2, 3, false, 2}}) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " from " + std::to_string(c.from));
        Prefs::DeleteAll();
        Prefs::SetInt("XTutorialState", c.state);
        Prefs::SetInt("SelectedPlayerCarIndex", c.from);
        Open();
        // A first start shows the tutorial car whatever index is stored, so the wanted starting
        // car is put on show by hand.
        if (c.state == 0) {
            menu->carIndex = c.from;
            menu->SpawnCar();
        }
        ASSERT_EQ(menu->carIndex, c.from);
        if (c.next)
            menu->PositiveCarIndex();
        else
            menu->NegativeCarIndex();
        EXPECT_EQ(menu->carIndex, c.to);
        EXPECT_EQ(ShownCars(), 1);
        EXPECT_TRUE(CarOnShow()->activeSelf());
        EXPECT_EQ(menu->vehicleNameText->text, "CAR " + std::to_string(c.to));
        EXPECT_FALSE(menu->currentCar->engineRunning);
    }
}

// One car is built at a time: the one on show. Browsing builds the next and lets the last go,
// and coming back to a car builds it again from its template.
TEST_F(Garage, OnlyTheCarOnShowIsBuiltAndWaitsAtTheShowroomSpot) {
    Prefs::SetInt("XTutorialState", 2);
    Open();
    // Counts every filled slot, hidden cars included, where ShownCars() counts active ones only. A
    // car merely switched off would show up here.
    auto builtCars = [&] {
        int n = 0;
        for (auto& c : menu->createdCars)
            n += c ? 1 : 0;
        return n;
    };
    EXPECT_EQ(menu->createdCars.size(), 27u);
    EXPECT_EQ(builtCars(), 1);
    struct Step {
        bool next;
        int shown;
    };
    // The route returns to cars 1 and 0 after they were let go, which forces them to be built
    // again, and it crosses the end of the ring in both directions.
    for (Step step :
         {Step{true, 1}, Step{true, 2}, Step{false, 1}, Step{false, 0}, Step{false, 25}, Step{true, 0}}) {
        SCOPED_TRACE("to car " + std::to_string(step.shown));
        if (step.next)
            menu->PositiveCarIndex();
        else
            menu->NegativeCarIndex();
        StepFrames(1); // the copy shown before is destroyed at the frame's end
        ASSERT_EQ(menu->carIndex, step.shown);
        EXPECT_EQ(builtCars(), 1);
        GameObject* car = CarOnShow();
        ASSERT_TRUE(car);
        EXPECT_TRUE(car->activeSelf());
        EXPECT_EQ(car->name, "GarageCar" + std::to_string(step.shown) + "(Copy)");
        EXPECT_EQ(menu->currentCar.Get(), car->GetComponent<DRV_CarControllerV3>());
        EXPECT_EQ(menu->currentApplier.Get(), car->GetComponent<VX_ModApplier>());
        EXPECT_EQ(menu->vehicleNameText->text, "CAR " + std::to_string(step.shown));
        EXPECT_EQ(car->position(), pf::Vector3(3, 0, 7));
        EXPECT_TRUE(car->GetComponent<XShoosh>()->XIsMainMenuScene);
        // The copies let go are gone from the scene, not only hidden.
        EXPECT_EQ(scene().FindObjectsOfType<DRV_CarControllerV3>(true).size(), 1u);
    }
}

// A car whose template cannot be built leaves its slot empty and says so once, however often it
// comes round.
TEST_F(Garage, ACarWithoutAUsableTemplateIsSkippedWithOneLogLine) {
    Prefs::SetInt("XTutorialState", 2);
    // The entry is broken before Open(), and its neighbour, car 0, stays good, so stepping back
    // and forth meets both.
    list->cars[1].playerCar = "NoSuchCar";
    pf::LogCapture log;
    Open();
    // Browsing still lands on the broken entry and shows its name; only currentCar is empty. Three
    // visits must leave a single log line.
    for (int i = 0; i < 3; ++i) {
        menu->PositiveCarIndex(); // to the broken car
        EXPECT_FALSE(menu->currentCar);
        EXPECT_EQ(menu->vehicleNameText->text, "CAR 1");
        menu->NegativeCarIndex();
        EXPECT_TRUE(menu->currentCar);
    }
    EXPECT_EQ(log.Count("car 1 ('NoSuchCar') has no template with a DRV_CarControllerV3; it is left out "
                        "of the garage"),
              1);
}

TEST_F(Garage, OwnershipDecidesTheButtons) {
    Prefs::SetInt("XTutorialState", 2);
    Prefs::SetInt("Currency", 5000);
    Open();
    // Car 0 costs nothing: owned the first time it is shown, no coins taken.
    EXPECT_TRUE(VX_API::OwnedVehicle(0));
    EXPECT_EQ(VX_API::GetCurrency(), 5000);
    EXPECT_TRUE(Shown("Select"));
    EXPECT_TRUE(Shown("OwnedCar"));
    EXPECT_TRUE(Shown("Customize"));
    EXPECT_FALSE(Shown("Buy"));
    // The caption is emptied for an owned car, so no price is left over on the hidden button.
    EXPECT_EQ(BuyLabel(), "");

    menu->PositiveCarIndex(); // 1000 coins, not owned
    EXPECT_FALSE(Shown("Select"));
    EXPECT_FALSE(Shown("OwnedCar"));
    EXPECT_FALSE(Shown("Customize"));
    EXPECT_TRUE(Shown("Buy"));
    EXPECT_EQ(BuyLabel(), "BUY FOR 1000");

    // The flag changes on the live list and takes effect with the next SpawnCar(), which works out
    // ownership afresh.
    list->cars[1].unlocked = true; // owned from the start, whatever its price
    menu->SpawnCar();
    EXPECT_TRUE(VX_API::OwnedVehicle(1));
    EXPECT_TRUE(Shown("Select"));
}

TEST_F(Garage, BuyingWithExactlyThePriceAndRefusingWhenShort) {
    Prefs::SetInt("XTutorialState", 2);
    Open();
    // Lowered from 3000 after the menu has started, so the price has to be read from the list when
    // it is needed.
    list->cars[3].price = 900;
    menu->carIndex = 3;
    menu->SpawnCar();

    // 900 less 500 leaves 400 missing. The refusal must leave the balance, the ownership and the
    // buy button as they were.
    Prefs::SetInt("Currency", 500);
    menu->BuyCar();
    EXPECT_EQ(Refusal(), "You have to earn 400 more coins to buy this car!");
    EXPECT_TRUE(Shown("Info/NotEnough"));
    EXPECT_EQ(VX_API::GetCurrency(), 500);
    EXPECT_FALSE(VX_API::OwnedVehicle(3));
    EXPECT_TRUE(Shown("Buy"));

    // Having exactly the price is enough: 900 - 900 = 0. The buttons change within BuyCar(), with
    // no further SpawnCar().
    Prefs::SetInt("Currency", 900);
    menu->BuyCar();
    EXPECT_EQ(VX_API::GetCurrency(), 0);
    EXPECT_TRUE(VX_API::OwnedVehicle(3));
    EXPECT_FALSE(Shown("Buy"));
    EXPECT_TRUE(Shown("Select"));
    EXPECT_TRUE(Shown("OwnedCar"));
    EXPECT_TRUE(Shown("Customize"));

    pf::LogCapture log;
    // 5000 coins would cover the price of 900 again, so it is the ownership that stops this
    // purchase.
    Prefs::SetInt("Currency", 5000);
    menu->BuyCar();
    EXPECT_EQ(log.Count("Car is already owned!"), 1);
    EXPECT_EQ(VX_API::GetCurrency(), 5000);
}

TEST_F(Garage, PurchaseTextsFollowTheStoredLanguageWithEnglishAsFallback) {
    Prefs::SetInt("XTutorialState", 2);
    Prefs::SetInt("SelectedPlayerCarIndex", 25);
    Open();
    // Car 25 costs 25000 and the player has no coins, so the missing amount equals the price.
    const std::string englishLabel = "BUY FOR 25000";
    const std::string englishRefusal = "You have to earn 25000 more coins to buy this car!";
    for (const char* language : {"Italian", "", "English", "German"}) {
        SCOPED_TRACE(language);
        Prefs::SetString("XOptionsLanguage", language);
        // SpawnCar() rewrites the button's label and BuyCar() the refusal, and both must follow a
        // language stored after the menu opened. One without texts of its own, such as Italian,
        // gets English, yet XOptionsLanguage keeps the stored name.
        menu->SpawnCar();
        menu->BuyCar();
        bool english = std::string(language) != "German";
        EXPECT_EQ(BuyLabel() == englishLabel, english) << BuyLabel();
        EXPECT_EQ(Refusal() == englishRefusal, english) << Refusal();
        EXPECT_EQ(menu->XOptionsLanguage, language);
    }
}

TEST_F(Garage, OpeningTheModeMenuRefreshesTheRecordsAndHidesTheOtherMenus) {
    Prefs::SetInt("XTutorialState", 2);
    Open();
    // Saved after Open(), so the labels can only get these numbers when a menu is opened. Opening
    // the options first shows that just the mode menu fills them in.
    VX_API::SaveHighScores({120, 0, 3400, 987654});
    menu->EnableMenu(menu->optionsMenu.Get());
    EXPECT_EQ(menu->bestScoreOneWay->text, "");
    menu->EnableMenu(menu->modsSelectionMenu.Get());
    EXPECT_EQ(menu->bestScoreOneWay->text, "RECORD 120");
    EXPECT_EQ(menu->bestScoreTwoWay->text, "RECORD 0");
    EXPECT_EQ(menu->bestScoreTimeLeft->text, "RECORD 3400");
    EXPECT_EQ(menu->bestScoreBomb->text, "RECORD 987654");
    for (const char* other : {"Options", "CarSelection", "Locations", "Loading"})
        EXPECT_FALSE(Shown(other)) << other;
    EXPECT_TRUE(Shown("Modes"));
}

TEST_F(Garage, SelectionsAreStoredAndTheChosenLocationIsLoaded) {
    Prefs::SetInt("XTutorialState", 2);
    Prefs::SetInt("SelectedPlayerCarIndex", 4);
    // Car 4 costs 4000 and would not be allowed to race unless owned.
    VX_API::UnlockVehice(4);
    Open();
    menu->SelectMode(3);
    EXPECT_EQ(Prefs::GetInt("SelectedModeIndex"), 3);
    // Location 2 is build index 3, by the same offset as in the first test.
    menu->SelectScene(2);
    menu->XStartRace();
    EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex"), 4);
    EXPECT_TRUE(Shown("Loading"));
    // Must be set before the next frames are stepped, or the scene would come in and the bar could
    // not be seen waiting.
    menu->async->allowSceneActivation = false; // hold it to watch the bar
    StepFrames(2);
    EXPECT_FLOAT_EQ(menu->loadingBar->value(), 0.9f); // built, waiting to come in
    menu->XStartRace();                               // a second press while loading starts nothing new
    menu->async->allowSceneActivation = true;
    // One frame after the release the scene is in, so the second press did not start the load
    // over.
    StepFrames(1);
    EXPECT_EQ(scene().buildIndex(), 3);
}

TEST_F(Garage, OnlyOwnedCarsRace) {
    Prefs::SetInt("XTutorialState", 2);
    Prefs::SetInt("SelectedPlayerCarIndex", 0);
    VX_API::UnlockVehice(5);
    Open();
    // A car for sale on show: the stored selection, when owned, races and is put on show.
    menu->PositiveCarIndex();
    menu->PositiveCarIndex();
    ASSERT_FALSE(VX_API::OwnedVehicle(2));
    // Car 2 is on show but not owned, so the stored selection is used: car 0, which became owned
    // when it was first shown because it is free. Car 5 is owned too, but the stored selection
    // comes before a search of the list.
    menu->XStartRace();
    EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex"), 0);
    EXPECT_EQ(menu->carIndex, 0);
    EXPECT_EQ(ShownCars(), 1);
    EXPECT_TRUE(Shown("Loading"));
}

TEST_F(Garage, WithoutAnOwnedSelectionTheFirstOwnedCarRacesAndWithNoneNothingStarts) {
    Prefs::SetInt("XTutorialState", 2);
    Prefs::SetInt("SelectedPlayerCarIndex", 9); // for sale
    // Car 0 would otherwise be free and could become owned just by being shown.
    list->cars[0].price = 500;                  // nothing is free
    Open();                                     // shows car 9
    menu->XStartRace();
    EXPECT_FALSE(Shown("Loading"));
    // No load was even started, so there is no operation to hold.
    EXPECT_EQ(menu->async, nullptr);

    // The stored selection 9 is still for sale. The list is then searched, and 7 is its first
    // owned car.
    VX_API::UnlockVehice(7);
    menu->SelectScene(1);
    menu->XStartRace();
    EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex"), 7);
    StepFrames(3);
    EXPECT_EQ(scene().buildIndex(), 2);
}

TEST_F(Garage, CoinDisplaysFollowTheBalance) {
    Prefs::SetInt("XTutorialState", 2);
    Open();
    // The displays pick up a new balance in a frame, hence the step before they are read.
    VX_API::AddCurrency(12345);
    StepFrames(1);
    EXPECT_EQ(menu->currency->text, "12345");
    EXPECT_EQ(scene().Find("UI/Coins2/Label")->GetComponent<pf::Text>()->text, "12345");
}

TEST_F(Garage, MenuMusicIsANonPositionalLoopThatIgnoresThePause) {
    Prefs::SetFloat("MusicVolume", 0.6f);
    Open();
    pf::AudioSource* music = menu->mainMenuSoundtrack.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->gameObject()->name, "Main Menu Soundtrack");
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 0.6f);
    // Zero means no positional share in the sound, so its loudness does not depend on where the
    // listener is.
    EXPECT_FLOAT_EQ(music->spatialBlend, 0.0f);
    EXPECT_TRUE(music->ignoreListenerPause);
    auto* maker = music->gameObject()->GetComponent<pf::PlayWhenMade>();
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->aheadClipName, VX_GamePlayHandler::NextSoundtrack())
        << "the next race's loop is made here";
}

// The menu sets the listener to the stored master volume, full when none is stored, whatever a
// race left it at (its fade-in starts from silence).
TEST_F(Garage, TheListenerPlaysAtTheStoredMasterVolumeOrFull) {
    // The case with nothing stored has to come first, because the second pass leaves its volume in
    // the store.
    for (const float* stored : {static_cast<const float*>(nullptr), &kQuarter}) {
        if (stored) Prefs::SetFloat("MasterVolume", *stored);
        // Starting from silence shows that the full volume is set by the menu and is not a
        // leftover.
        pf::AudioListener::volume = 0.0f;
        Open();
        EXPECT_FLOAT_EQ(pf::AudioListener::volume, stored ? *stored : 1.0f);
    }
}

TEST_F(Garage, NoMenuClipsMeansNoMusicSource) {
    // Takes the place of the properties from SetUp(), which name a clip, and must do so before
    // Open().
    pf::Resources::Put("VX_VelodashProperties", std::make_unique<VX_VelodashProperties>());
    Open();
    EXPECT_FALSE(menu->mainMenuSoundtrack);
}

TEST_F(Garage, ShowingAnotherCarClosesTheCustomisationPanels) {
    Prefs::SetInt("XTutorialState", 2);
    Open();
    GameObject* neonPanel = modHandler->neonsClass.Get();
    modHandler->ChooseClass(neonPanel);
    // Called after the panel is open, so that the step to the next car has both a panel to close
    // and a button colour to put back.
    modHandler->CheckButtonColors(modHandler->neonsButton.Get());
    EXPECT_TRUE(neonPanel->activeSelf());
    menu->PositiveCarIndex();
    EXPECT_FALSE(neonPanel->activeSelf());
    EXPECT_EQ(modHandler->neonsButton->GetComponent<pf::Image>()->color, pf::Color(0.2f, 0.3f, 0.4f, 1));
}

TEST_F(Garage, NeonButtonFollowsTheCarOnShow) {
    Prefs::SetInt("XTutorialState", 2);
    Open();
    // The menu's buttons are switched in a frame, not in the call that changes the car, so every
    // check here follows a step.
    StepFrames(1);
    EXPECT_TRUE(modHandler->neonsButton->interactable); // car 0 has a neon manager
    menu->PositiveCarIndex();
    StepFrames(1);
    EXPECT_FALSE(modHandler->neonsButton->interactable);
    EXPECT_FALSE(modHandler->bodyPaintButton->interactable); // no paint manager on these cars
    menu->PositiveCarIndex();
    StepFrames(1);
    EXPECT_TRUE(modHandler->neonsButton->interactable);
}

// The garage is laid out for 27 cars; another length must neither crash nor index outside it.
TEST_F(Garage, ListsOfAnotherLengthAreHandledSafely) {
    struct Case {
        int cars, state, storedIndex, shown;
    };
    // The tutorial car is the last of the list, whatever its length: index 4 of 5 on a first
    // start. Stored indices outside the list, 40 and -3, fall back to car 0. A single car past the
    // tutorial is still shown, although it is also the last.
    for (Case c : {Case{5, 0, 0, 4}, Case{5, 2, 40, 0}, Case{5, 2, -3, 0}, Case{1, 2, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.cars) + " cars, stored " + std::to_string(c.storedIndex));
        Prefs::DeleteAll();
        // Shortens the list before the garage opens; the menu sizes its slots by it.
        MakeCars(c.cars);
        Prefs::SetInt("XTutorialState", c.state);
        Prefs::SetInt("SelectedPlayerCarIndex", c.storedIndex);
        pf::LogCapture log;
        Open();
        EXPECT_TRUE(log.Contains("holds " + std::to_string(c.cars) + " cars"));
        EXPECT_EQ(menu->carIndex, c.shown);
        EXPECT_EQ(ShownCars(), 1);
        // Eight steps each way go round a list of five more than once and leave a single car with
        // nowhere else to go.
        for (int i = 0; i < 8; ++i)
            menu->PositiveCarIndex();
        for (int i = 0; i < 8; ++i)
            menu->NegativeCarIndex();
        EXPECT_GE(menu->carIndex, 0);
        EXPECT_LT(menu->carIndex, c.cars);
        StepSeconds(1.1); // the silencing routines walk the list
    }
}

TEST_F(Garage, AnEmptyListLeavesAnEmptyShowroom) {
    MakeCars(0);
    pf::LogCapture log;
    Open();
    EXPECT_TRUE(menu->createdCars.empty());
    // With no cars there is no index to move to and nothing to buy, so these calls must return
    // without touching a slot.
    menu->PositiveCarIndex();
    menu->NegativeCarIndex();
    menu->BuyCar();
    // Long enough for the silencing routines to run over the empty list as well.
    StepSeconds(1.1);
    EXPECT_FALSE(menu->currentCar);
    EXPECT_TRUE(log.Contains("no car at position"));
}

} // namespace
