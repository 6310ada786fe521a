#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
struct AsyncOperation;
class AudioSource;
class GameObject;
class Slider;
class Text;
} // namespace pf
class DRV_CarControllerV3;
class VX_ModApplier;

/// The controller of the main menu scene, which is also the garage. Shows one car of
/// `VX_PlayerCars` at a time at the showroom spot, as a display copy built when it is shown; browses, buys
/// and selects cars; chooses mode and location; shows the per-mode records; starts a run behind the loading
/// screen. It also leads a new player from the play button into the tutorial run with the tutorial car (the
/// list's last entry) and greets a player back from it with a fixed balance. One per menu scene; every
/// reference is scene data.
class VX_MainMenuHandler final : public pf::Component {
    PF_COMPONENT(VX_MainMenuHandler)
public:
    /// The list length the garage is laid out for; the last entry is the tutorial car.
    static constexpr int kExpectedCarCount = 27;
    /// The balance a player is given on coming back from the tutorial run.
    static constexpr int kTutorialReward = 20000;
    /// Game seconds after which the display cars' engines are stopped again.
    static constexpr float kSilenceDelaySeconds = 1.01f;

    pf::Ref<pf::GameObject> XMoney;
    pf::Ref<pf::GameObject> XMainMenu;
    pf::Ref<pf::GameObject> XMod;
    pf::Ref<pf::GameObject> XTutorialFinished;
    pf::Ref<pf::GameObject> XMainMenuDownBar;
    pf::Ref<pf::GameObject> XStartTutorialPanel;
    /// The language read when a localised text was last built.
    std::string XOptionsLanguage;
    /// The chosen location: a run loads build index XSlectedScene + 1.
    int XSlectedScene = 0;
    pf::Ref<pf::GameObject> XCustomizeCarButton;
    /// Second coin display; its first text label mirrors `currency`.
    pf::Ref<pf::GameObject> XCurrencyText;
    /// The showroom spot: its world position and rotation.
    pf::Ref<pf::GameObject> carSpawnLocation;
    /// Display copies, same order and length as the car list: only the car on show is built, the
    /// other slots are empty (as are those of cars that failed).
    std::vector<pf::Ref<pf::GameObject>> createdCars;
    pf::Ref<DRV_CarControllerV3> currentCar;
    pf::Ref<VX_ModApplier> currentApplier;
    /// Position of the car on show in the car list.
    int carIndex = 0;
    pf::Ref<pf::GameObject> optionsMenu;
    pf::Ref<pf::GameObject> carSelectionMenu;
    pf::Ref<pf::GameObject> modsSelectionMenu;
    pf::Ref<pf::GameObject> sceneSelectionMenu;
    pf::Ref<pf::GameObject> loadingScreen;
    /// Loading progress, 0 to 1.
    pf::Ref<pf::Slider> loadingBar;
    /// The load a run start began; none before.
    std::shared_ptr<pf::AsyncOperation> async;
    pf::Ref<pf::Text> currency;
    pf::Ref<pf::GameObject> buyCarButton;
    /// Its first text label (on it or below) holds the buy label.
    pf::Ref<pf::GameObject> buyCarButtonText;
    pf::Ref<pf::GameObject> selectCarButton;
    pf::Ref<pf::GameObject> modCarPanel;
    /// Optional: the name of the car on show.
    pf::Ref<pf::Text> vehicleNameText;
    pf::Ref<pf::Text> bestScoreOneWay;
    pf::Ref<pf::Text> bestScoreTwoWay;
    pf::Ref<pf::Text> bestScoreTimeLeft;
    pf::Ref<pf::Text> bestScoreBomb;
    /// The menu music, made at scene start when the settings name clips.
    pf::Ref<pf::AudioSource> mainMenuSoundtrack;
    /// The value last read from "XTutorialState".
    int XTutorialState = 0;

    /// The scene's handler, found on first request and kept; nullptr when the scene has none.
    static VX_MainMenuHandler* Instance();

    /// Makes one empty display slot per car of the list (letting go of any built copy).
    void CreateCars();
    /// Shows the car at `carIndex` with the buttons its ownership calls for.
    void SpawnCar();
    void PositiveCarIndex();
    void NegativeCarIndex();
    void BuyCar();
    /// Stores `carIndex` under "SelectedPlayerCarIndex".
    void SelectCar();
    /// Stores the mode (0 one way, 1 two way, 2 time attack, 3 bomb) under "SelectedModeIndex".
    void SelectMode(int _modeIndex);
    void SelectScene(int levelIndex);
    /// Hides the five menus and shows `menu`; the mode menu refreshes the records.
    void EnableMenu(pf::GameObject* menu);
    void BestScores();
    void XPlayButton();
    void XStartTutorialButton() { XStartRace(); }
    /// Starts the run with the car on show. Once the tutorial is done ("XTutorialState" not 0) a car
    /// that is not owned is replaced by `RaceableCarIndex()`, put on show; nothing when none is owned.
    void XStartRace();
    void XTutorialCompleteNext();
    void QuitGame();

    /// Position of the tutorial car: the list's last entry (26 in the shipped list); -1 when empty.
    int TutorialCarIndex() const;
    /// The car a run would start with: the one on show when owned, else the stored selection when
    /// owned, else the first owned car of the list; -1 when no car is owned.
    int RaceableCarIndex() const;
    /// The refusal text of the last purchase that fell short (what the info box was given).
    const std::string& lastRefusal() const { return _lastRefusal; }

    void Awake() override;
    void Update() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

private:
    pf::Routine SilenceGarageEngines();
    /// The display copy at `index`, built (inactive, at the showroom spot) if it is not yet;
    /// nullptr outside the list or for a car without a usable template (logged once).
    pf::GameObject* DisplayCar(int index);
    int CarCount() const;
    void SetBuyLabel(const std::string& label);
    void ShowNotEnoughCoins(const std::string& description);

    std::string _lastRefusal;
    std::vector<bool> _unbuildable; // cars whose template failed, so the log says it once
    int _shownCurrency = -1;        // the balance `currency` shows, so the label is rebuilt only on change
    bool _currencyShown = false;
};
