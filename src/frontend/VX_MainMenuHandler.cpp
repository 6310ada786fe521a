/*
 * Runs the garage menu, from showing, buying and selecting cars to loading the race scene.
 * `carIndex` is the centre of it: the arrows and the race start change it and then call
 * `SpawnCar`, which redraws the buttons, the car on show and the mod panel from it. The stored
 * tutorial state steers the flow: 0 is before the tutorial, 1 is just finished, and 2 means the
 * reward has been paid. `CreateCars` must run before `SpawnCar`, because a car can only be built
 * into an existing slot.
 */
#include "frontend/VX_MainMenuHandler.h"

#include <string>

#include "customisation/VX_ModApplier.h"
#include "customisation/VX_ModHandler.h"
#include "localisation/XGarageMessages.h"
#include "localisation/XLanguage.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/PlayWhenMade.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneSingleton.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race_ui/VX_UIInfoDisplayer.h"
#include "session/VX_API.h"
#include "session/VX_CreateAudioSource.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerCars.h"
#include "session/VX_PrefKeys.h"
#include "session/VX_VelodashProperties.h"
#include "vehicle/DRV.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/XShoosh.h"

namespace {

constexpr const char* kTag = "VX_MainMenuHandler";

// Looks a car up with its bounds checked. Callers rely on the null result for any bad position,
// including the -1 that `TutorialCarIndex` gives for an empty list.
VX_PlayerCars::Cars* Entry(int index) {
    VX_PlayerCars* cars = VX_PlayerCars::Instance();
    if (!cars || index < 0 || index >= int(cars->cars.size())) return nullptr;
    return &cars->cars[size_t(index)];
}

void Show(const pf::Ref<pf::GameObject>& go, bool on) {
    if (pf::GameObject* g = go.Get()) g->SetActive(on);
}

} // namespace

VX_MainMenuHandler* VX_MainMenuHandler::Instance() {
    static pf::Ref<VX_MainMenuHandler> cached;
    return pf::SceneSingleton(cached);
}

int VX_MainMenuHandler::CarCount() const {
    VX_PlayerCars* cars = VX_PlayerCars::Instance();
    return cars ? int(cars->cars.size()) : 0;
}

int VX_MainMenuHandler::TutorialCarIndex() const {
    return CarCount() - 1;
}

void VX_MainMenuHandler::Awake() {
    const int n = CarCount();
    if (n != kExpectedCarCount)
        pf::Log::Warn(kTag, "VX_PlayerCars holds " + std::to_string(n) +
                                " cars, the garage is laid out for " + std::to_string(kExpectedCarCount) +
                                "; the last one is taken as the tutorial car");

    XTutorialState = pf::Prefs::GetInt(VX_PrefKeys::kTutorialState, 0);
    if (XTutorialState == 0) {
        carIndex = TutorialCarIndex();
        Show(XMoney, false);
    } else if (XTutorialState == 1 || XTutorialState == 2) {
        carIndex = pf::Prefs::GetInt(VX_PrefKeys::kSelectedPlayerCarIndex, 0);
        // The stored position may not fit the list: with 9 cars, 9 is already outside. With an
        // empty list even 0 is, and `SpawnCar` then logs that there is no car.
        if (carIndex < 0 || carIndex >= n) {
            pf::Log::Warn(kTag, "stored SelectedPlayerCarIndex " + std::to_string(carIndex) +
                                    " is outside the car list; showing the first car");
            carIndex = 0;
        }
    }
    // This happens once, because the stored state moves on to 2 together with the payment. The
    // member keeps the value 1, so code that must tell 1 from 2 has to read the store again.
    if (XTutorialState == 1) {
        Show(XMainMenuDownBar, false);
        Show(XTutorialFinished, true);
        pf::Prefs::SetInt(VX_PrefKeys::kTutorialState, 2);
        // Replaced, not added, and straight into the store: no coin-change notice.
        pf::Prefs::SetInt(VX_PrefKeys::kCurrency, kTutorialReward);
    }

    // Time scale, volume and listener pause are global, so whatever the last scene set would
    // otherwise carry over into the menu.
    pf::Time::SetTimeScale(1.0f);
    pf::AudioListener::volume =
        pf::Prefs::GetFloat(VX_PrefKeys::kMasterVolume, VX_PrefKeys::kMasterVolumeDefault);
    pf::AudioListener::pause = false;
    pf::Engine::Get().targetFrameRate = 60;

    // The test for an empty list protects the random pick below, which would otherwise index into
    // nothing.
    if (VX_VelodashProperties* props = VX_VelodashProperties::Instance();
        props && !props->mainMenuClips.empty()) {
        const auto& clips = props->mainMenuClips;
        const auto& clip = clips[size_t(pf::Random::Range(0, int(clips.size())))];
        float volume = pf::Prefs::GetFloat(VX_PrefKeys::kMusicVolume, VX_PrefKeys::kMusicVolumeDefault);
        // Made a slice a frame and started once made (see the race's soundtrack); then the next
        // race's music is made the same way, so that race plays it at once instead of making it
        // on top of its uploaded scene, the peak of its memory.
        pf::AudioSource* music = VX_CreateAudioSource::NewAudioSource(
            gameObject(), "Main Menu Soundtrack", 0.0f, 0.0f, volume, nullptr, true, true, false);
        if (music) {
            music->ignoreListenerPause = true;
            pf::PlayWhenMade::Attach(*music, clip.name)->aheadClipName = VX_GamePlayHandler::NextSoundtrack();
        }
        mainMenuSoundtrack = music;
    }

    // The slots come first: `DisplayCar` returns nothing for a position without a slot, so in the
    // other order no car would appear.
    CreateCars();
    SpawnCar();
}

void VX_MainMenuHandler::CreateCars() {
    // One slot per car of the list, filled when its car is shown: the garage shows one car at a
    // time, and building every car's template and copy made the menu's load slow and its memory
    // stay under the race it starts.
    for (auto& ref : createdCars)
        if (pf::GameObject* go = ref.Get()) pf::Destroy(go);
    VX_PlayerCars* cars = VX_PlayerCars::Instance();
    const size_t n = cars ? cars->cars.size() : 0;
    // Both lists are sized together because `DisplayCar` indexes `_unbuildable` after checking its
    // position against `createdCars`. Refilling them also clears the failure marks, so calling
    // this again gives failed cars another try.
    createdCars.assign(n, {});
    _unbuildable.assign(n, false);
}

// Returns the garage's copy of a car, building it on first request. A new copy is handed back
// switched off; `SpawnCar` places it and turns it on. Null means a bad position or a car that
// could not be built.
pf::GameObject* VX_MainMenuHandler::DisplayCar(int index) {
    if (index < 0 || size_t(index) >= createdCars.size()) return nullptr;
    if (pf::GameObject* built = createdCars[size_t(index)].Get()) return built;
    VX_PlayerCars* cars = VX_PlayerCars::Instance();
    // The failure mark keeps a car without a usable template from being looked up and logged again
    // each time the player pages past it.
    if (!cars || size_t(index) >= cars->cars.size() || _unbuildable[size_t(index)]) return nullptr;
    pf::GameObject* tmpl = cars->cars[size_t(index)].PlayerCarTemplate();
    const DRV_CarControllerV3* prefab = tmpl ? tmpl->GetComponent<DRV_CarControllerV3>() : nullptr;
    if (!prefab) {
        _unbuildable[size_t(index)] = true;
        pf::Log::Error(kTag,
                       "car " + std::to_string(index) + " ('" + cars->cars[size_t(index)].playerCar +
                           "') has no template with a DRV_CarControllerV3; it is left out of the garage");
        return nullptr;
    }
    // Without a spawn location the car is built at the default position and rotation.
    pf::GameObject* spot = carSpawnLocation.Get();
    const pf::Vector3 position = spot ? spot->position() : pf::Vector3{};
    const pf::Quaternion rotation = spot ? spot->rotation() : pf::Quaternion{};
    DRV_CarControllerV3* car = DRV::SpawnDRV(prefab, position, rotation, false, false, false);
    // Unlike a missing template, a failed spawn is not marked, so the next visit tries again.
    if (!car) return nullptr;
    pf::GameObject* go = car->gameObject()->root();
    createdCars[size_t(index)] = go;
    car->engineRunning = false;
    go->SetActive(false);
    // The car has just been switched off, so the search has to include inactive objects.
    if (auto* shoosh = go->GetComponentInChildren<XShoosh>(true)) {
        shoosh->XIsMainMenuScene = true;
        shoosh->Shoosh();
    }
    return go;
}

// Redraws the garage for `carIndex`: ownership and buttons first, then the swap of cars, then the
// name and mod panel. A position without an entry returns early, which leaves the earlier car on
// show but the customise button hidden; the rest of the method relies on `entry` being set.
void VX_MainMenuHandler::SpawnCar() {
    Show(XCustomizeCarButton, false);
    VX_PlayerCars::Cars* entry = Entry(carIndex);
    if (!entry) {
        pf::Log::Error(kTag, "no car at position " + std::to_string(carIndex) + " of the car list");
        return;
    }
    // Showing a free or already unlocked car makes it the player's. This has to come before the
    // ownership test, or such a car would first appear with a buy button.
    if (entry->price <= 0 || entry->unlocked) VX_API::UnlockVehice(carIndex);

    if (VX_API::OwnedVehicle(carIndex)) {
        SetBuyLabel("");
        Show(buyCarButton, false);
        Show(selectCarButton, true);
        Show(modCarPanel, true);
        Show(XCustomizeCarButton, true);
    } else {
        Show(selectCarButton, false);
        Show(buyCarButton, true);
        Show(modCarPanel, false);
        Show(XCustomizeCarButton, false);
        // The language is read at each redraw, so the label follows a change made since the last
        // one.
        XOptionsLanguage = XLanguage::Stored();
        SetBuyLabel(XGarageMessages::BuyCarLabel(entry->price, XOptionsLanguage));
    }

    // The car shown before is let go (its template stays until the scene changes, so coming back
    // to it is a copy, not a build); what the player fitted to it is in the store.
    pf::GameObject* shown = DisplayCar(carIndex);
    // The car on show is skipped, so redrawing the same car, as after a purchase, keeps its copy.
    // If the car could not be built `shown` is null, every other copy goes and the spot stays
    // empty.
    for (auto& ref : createdCars) {
        pf::GameObject* go = ref.Get();
        if (!go || go == shown) continue;
        go->SetActive(false);
        pf::Destroy(go);
        // The slot is emptied at once, so coming back to this car makes a new copy instead of
        // finding the one being destroyed.
        ref.Reset();
    }

    currentCar.Reset();
    currentApplier.Reset();
    if (shown) {
        // Switching the car off and on again makes its components run their activation code even
        // if it was already showing, and that is where the cosmetic managers restore the stored
        // choices. It is also moved while off, so it is not seen jumping into place.
        shown->SetActive(false);
        if (pf::GameObject* spot = carSpawnLocation.Get())
            shown->SetPositionAndRotation(spot->position(), spot->rotation());
        shown->SetActive(true);
        currentCar = shown->GetComponent<DRV_CarControllerV3>();
        currentApplier = shown->GetComponent<VX_ModApplier>();
    }

    if (pf::Text* name = vehicleNameText.Get()) name->SetText(entry->vehicleName);
    VX_ModHandler* mods = VX_ModHandler::Instance();
    // The applier is passed on even when null, which is the case for a car that has none or could
    // not be built.
    mods->ShowApplier(currentApplier.Get());
    mods->ChooseClass(nullptr);
    StartRoutine(SilenceGarageEngines());
}

void VX_MainMenuHandler::PositiveCarIndex() {
    const int n = CarCount();
    if (n == 0) return;
    ++carIndex;
    // Going forward wraps one position early, so it does not stop on the tutorial car at the end
    // of the list. With 10 cars, 8 is followed by 0, and leaving the tutorial car at 9 also leads
    // to 0.
    if (carIndex >= n - 1) carIndex = 0;
    SpawnCar();
    // `SilenceGarageEngines` acts only after its delay, so the running flag is cleared here right
    // away.
    if (DRV_CarControllerV3* car = currentCar.Get()) car->engineRunning = false;
}

void VX_MainMenuHandler::NegativeCarIndex() {
    const int n = CarCount();
    if (n == 0) return;
    --carIndex;
    // Going back wraps onto the tutorial car, which the check below steps over once the state is
    // 2: with 10 cars, 0 becomes -1, then 9, then 8.
    if (carIndex < 0) carIndex = n - 1;
    // Read from the store because `Awake` may have written 2 there while the member still says 1.
    XTutorialState = pf::Prefs::GetInt(VX_PrefKeys::kTutorialState, 0);
    // The `carIndex > 0` test matters for a list of one car, where stepping back once more would
    // give -1.
    if (XTutorialState == 2 && carIndex == TutorialCarIndex() && carIndex > 0)
        carIndex = TutorialCarIndex() - 1;
    SpawnCar();
    if (DRV_CarControllerV3* car = currentCar.Get()) car->engineRunning = false;
}

void VX_MainMenuHandler::BuyCar() {
    VX_PlayerCars::Cars* entry = Entry(carIndex);
    if (!entry) return;
    // Tested before any coins are taken, so buying a car that is already owned costs nothing.
    if (VX_API::OwnedVehicle(carIndex)) {
        pf::Log::Error(kTag, "Car is already owned!");
        return;
    }
    const int coins = VX_API::GetCurrency();
    const int price = entry->price;
    // Having exactly the price is enough and leaves 0 coins. The unlock comes before the redraw,
    // because `SpawnCar` picks the buttons by ownership.
    if (coins >= price) {
        VX_API::ConsumeCurrency(price);
        VX_API::UnlockVehice(carIndex);
        SpawnCar();
        if (DRV_CarControllerV3* car = currentCar.Get()) car->engineRunning = false;
    } else {
        XOptionsLanguage = XLanguage::Stored();
        // The refusal is given the missing amount: a price of 5000 with 3200 coins passes 1800.
        // Widening `price` first keeps the subtraction from overflowing an int.
        ShowNotEnoughCoins(
            XGarageMessages::Refusal(XGarageMessages::Kind::Car, (long long)price - coins, XOptionsLanguage));
    }
}

void VX_MainMenuHandler::ShowNotEnoughCoins(const std::string& description) {
    // The text is kept even when there is no displayer to show it.
    _lastRefusal = description;
    if (auto* info = VX_UIInfoDisplayer::Instance())
        info->ShowInfo("Not Enough Coins", description, VX_UIInfoDisplayer::InfoType::NotEnoughMoney);
}

void VX_MainMenuHandler::SelectCar() {
    pf::Prefs::SetInt(VX_PrefKeys::kSelectedPlayerCarIndex, carIndex);
}

void VX_MainMenuHandler::SelectMode(int _modeIndex) {
    pf::Prefs::SetInt(VX_PrefKeys::kSelectedModeIndex, _modeIndex);
}

void VX_MainMenuHandler::SelectScene(int levelIndex) {
    XSlectedScene = levelIndex;
}

void VX_MainMenuHandler::EnableMenu(pf::GameObject* menu) {
    // All five menus are hidden before one is shown, so at most one of them is open afterwards,
    // and passing null just closes them all.
    for (auto* m : {&optionsMenu, &carSelectionMenu, &modsSelectionMenu, &sceneSelectionMenu, &loadingScreen})
        Show(*m, false);
    if (menu) menu->SetActive(true);
    if (menu && menu == modsSelectionMenu.Get()) BestScores();
}

void VX_MainMenuHandler::BestScores() {
    const std::array<int, 4> scores = VX_API::GetHighScores();
    // Labels and scores are paired by position, so this order must match the one `GetHighScores`
    // returns.
    pf::Ref<pf::Text>* labels[4] = {&bestScoreOneWay, &bestScoreTwoWay, &bestScoreTimeLeft, &bestScoreBomb};
    for (size_t i = 0; i < 4; ++i)
        if (pf::Text* t = labels[i]->Get()) t->SetText("RECORD " + std::to_string(scores[i]));
}

void VX_MainMenuHandler::XPlayButton() {
    XTutorialState = pf::Prefs::GetInt(VX_PrefKeys::kTutorialState, 0);
    // Before the tutorial the level is fixed to 1 and the start panel opens; afterwards the player
    // goes on to the mode choice with fresh records.
    if (XTutorialState == 0) {
        XSlectedScene = 1;
        Show(XMainMenu, false);
        Show(XStartTutorialPanel, true);
    } else if (XTutorialState == 1 || XTutorialState == 2) {
        Show(XMainMenu, false);
        Show(XMod, true);
        BestScores();
    }
}

int VX_MainMenuHandler::RaceableCarIndex() const {
    // Free and starter cars count as owned: showing one makes it the player's.
    auto owned = [](int i) {
        const VX_PlayerCars::Cars* entry = Entry(i);
        return entry && (VX_API::OwnedVehicle(i) || entry->price <= 0 || entry->unlocked);
    };
    // The car on show is preferred, then the stored selection, then the first owned car in the
    // list. With car 4 for sale on show and car 2 stored and owned, the result is 2. A stored
    // position outside the list counts as not owned, and -1 means there is nothing to race.
    if (owned(carIndex)) return carIndex;
    const int stored = pf::Prefs::GetInt(VX_PrefKeys::kSelectedPlayerCarIndex, 0);
    if (owned(stored)) return stored;
    for (int i = 0; i < CarCount(); ++i)
        if (owned(i)) return i;
    return -1;
}

void VX_MainMenuHandler::XStartRace() {
    if (async && !async->isDone) return; // a second press while loading would queue a second load
    // Once the tutorial is behind the player only owned cars race: with a car for sale on show,
    // the player's own selection goes instead. The tutorial run takes the tutorial car as it is.
    const bool tutorialRun = pf::Prefs::GetInt(VX_PrefKeys::kTutorialState, 0) == 0;
    const int raced = tutorialRun ? carIndex : RaceableCarIndex();
    // This also catches a tutorial run with an empty car list, where `carIndex` is -1.
    if (raced < 0) {
        pf::Log::Error(kTag, "no owned car to race; the run is not started");
        return;
    }
    // The garage is redrawn so that the car on show is the one that races. This comes before
    // `SelectCar`, which stores whatever `carIndex` holds at that moment.
    if (raced != carIndex) {
        carIndex = raced;
        SpawnCar();
        if (DRV_CarControllerV3* car = currentCar.Get()) car->engineRunning = false;
    }
    SelectCar();
    EnableMenu(loadingScreen.Get());
    // Scene numbers run one ahead of the level chosen in the menu: the tutorial's level 1 loads
    // scene 2. The handle is kept for the loading bar and for the check against a second press.
    async = pf::Engine::Get().LoadSceneAsync(XSlectedScene + 1);
}

void VX_MainMenuHandler::XTutorialCompleteNext() {
    Show(XTutorialFinished, false);
    Show(XMainMenuDownBar, true);
}

void VX_MainMenuHandler::QuitGame() {
    pf::Engine::Get().Quit();
}

pf::Routine VX_MainMenuHandler::SilenceGarageEngines() {
    co_await pf::WaitSeconds(kSilenceDelaySeconds);
    // The slots are read after the wait, so if the player has paged on meanwhile, it is the car
    // now in the garage that is silenced; empty slots are skipped.
    for (auto& ref : createdCars)
        if (pf::GameObject* go = ref.Get())
            if (auto* car = go->GetComponent<DRV_CarControllerV3>()) car->KillEngine();
}

void VX_MainMenuHandler::SetBuyLabel(const std::string& label) {
    pf::GameObject* holder = buyCarButtonText.Get();
    if (!holder) return;
    if (auto* text = holder->GetComponentInChildren<pf::Text>(true)) text->SetText(label);
}

void VX_MainMenuHandler::Update() {
    if (pf::Text* label = currency.Get()) {
        const int coins = VX_API::GetCurrency();
        // The label is rewritten only when the amount changes. `_currencyShown` forces the first
        // write even if the amount equals the starting value of `_shownCurrency`.
        if (!_currencyShown || coins != _shownCurrency) {
            label->SetText(std::to_string(coins));
            _shownCurrency = coins;
            _currencyShown = true;
        }
    }
    // The bar moves only while a load is running, and it is set without notifying, so its change
    // listeners do not take this for player input.
    if (async && !async->isDone)
        if (pf::Slider* bar = loadingBar.Get()) bar->SetValueWithoutNotify(async->progress);
    // The second coin label copies the first after that one was updated above, so both show the
    // same amount within a frame. The text is compared first to avoid writing it every frame.
    if (pf::GameObject* mirror = XCurrencyText.Get())
        if (auto* text = mirror->GetComponentInChildren<pf::Text>(true))
            if (pf::Text* source = currency.Get())
                if (text != source && text->text != source->text) text->text = source->text;
}

bool VX_MainMenuHandler::Call(std::string_view operation) {
    // Methods that take an argument, such as `SelectScene` or `EnableMenu`, are not reachable by
    // name here; like any unknown operation they give false.
    if (operation == "CreateCars")
        CreateCars();
    else if (operation == "SpawnCar")
        SpawnCar();
    else if (operation == "PositiveCarIndex")
        PositiveCarIndex();
    else if (operation == "NegativeCarIndex")
        NegativeCarIndex();
    else if (operation == "BuyCar")
        BuyCar();
    else if (operation == "SelectCar")
        SelectCar();
    else if (operation == "BestScores")
        BestScores();
    else if (operation == "XPlayButton")
        XPlayButton();
    else if (operation == "XStartTutorialButton")
        XStartTutorialButton();
    else if (operation == "XStartRace")
        XStartRace();
    else if (operation == "XTutorialCompleteNext")
        XTutorialCompleteNext();
    else if (operation == "QuitGame")
        QuitGame();
    else
        return false;
    return true;
}

void VX_MainMenuHandler::Reflect(pf::Reflector& r) {
    r.Field("XMoney", XMoney);
    r.Field("XMainMenu", XMainMenu);
    r.Field("XMod", XMod);
    r.Field("XTutorialFinished", XTutorialFinished);
    r.Field("XMainMenuDownBar", XMainMenuDownBar);
    r.Field("XStartTutorialPanel", XStartTutorialPanel);
    r.Field("XOptionsLanguage", XOptionsLanguage);
    r.Field("XSlectedScene", XSlectedScene);
    r.Field("XCustomizeCarButton", XCustomizeCarButton);
    r.Field("XCurrencyText", XCurrencyText);
    r.Field("carSpawnLocation", carSpawnLocation);
    r.Field("createdCars", createdCars);
    r.Field("currentCar", currentCar);
    r.Field("currentApplier", currentApplier);
    r.Field("carIndex", carIndex);
    r.Field("optionsMenu", optionsMenu);
    r.Field("carSelectionMenu", carSelectionMenu);
    r.Field("modsSelectionMenu", modsSelectionMenu);
    r.Field("sceneSelectionMenu", sceneSelectionMenu);
    r.Field("loadingScreen", loadingScreen);
    r.Field("loadingBar", loadingBar);
    r.Field("currency", currency);
    r.Field("buyCarButton", buyCarButton);
    r.Field("buyCarButtonText", buyCarButtonText);
    r.Field("selectCarButton", selectCarButton);
    r.Field("modCarPanel", modCarPanel);
    r.Field("vehicleNameText", vehicleNameText);
    r.Field("bestScoreOneWay", bestScoreOneWay);
    r.Field("bestScoreTwoWay", bestScoreTwoWay);
    r.Field("bestScoreTimeLeft", bestScoreTimeLeft);
    r.Field("bestScoreBomb", bestScoreBomb);
    r.Field("mainMenuSoundtrack", mainMenuSoundtrack);
    r.Field("XTutorialState", XTutorialState);
}
