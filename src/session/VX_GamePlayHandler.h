#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace pf {
class AudioSource;
class GameObject;
} // namespace pf
class VX_PlayerHandler;
class DRV_CarControllerV3;

/// The core of a race scene (one per race scene): reads the car and mode chosen in the garage,
/// spawns the player's car, holds it during the start countdown, keeps the race-wide flags the
/// rest of the scene reads, fades the sound in, plays the race music and turns the player's death
/// into the game-over sequence. Other race components reach it through `Instance`.
class VX_GamePlayHandler final : public pf::Component {
    PF_COMPONENT(VX_GamePlayHandler)
public:
    enum class DayOrNight { Day = 0, Night = 1 };
    enum class Mode { OneWay = 0, TwoWay = 1, TimeAttack = 2, Bomb = 3 };

    /// Traffic switches its headlights on at `Night`. Scene data.
    DayOrNight dayOrNight = DayOrNight::Day;
    /// Scene data, replaced at start-up by a valid stored "SelectedModeIndex".
    Mode mode = Mode::OneWay;
    /// Where the player's car is placed (scene data).
    pf::Ref<pf::GameObject> spawnLocation;
    /// The spawned car's scoring component.
    pf::Ref<VX_PlayerHandler> player;
    /// Index into `VX_PlayerCars.cars`, read at start-up.
    int selectedCarIndex = 0;
    /// Stored mode index, read at start-up.
    int selectedModeIndex = 0;
    /// True from the end of the countdown on.
    bool gameStarted = false;
    /// Flipped by `Paused`.
    bool paused = false;
    /// The car starts at `minimumSpeed` / 1.75 m/s along +z.
    float minimumSpeed = 20.0f;
    /// The race music source, when the settings asset lists race clips.
    pf::Ref<pf::AudioSource> gameplaySoundtrack;

    /// Raised when the race pauses and when the game-over sequence begins.
    static pf::Event<> OnPaused;
    /// Raised when the race resumes.
    static pf::Event<> OnResumed;

    /// A car index and a mode index given on the command line for this process's runs; when set they
    /// are read instead of the stored selection (which is left as the player stored it).
    static inline std::optional<int> commandLineCar, commandLineMode;

    /// The music of the next race, picked now if it is not yet (from the side random stream, so
    /// what the game's own stream gives is left as it was) and kept until a race takes it: the
    /// menu makes it while it is idle, and the race finds it made. Empty without race clips.
    static std::string NextSoundtrack();

    /// The scene's handler, searched for on first use and cached; nullptr when the scene has none.
    static VX_GamePlayHandler* Instance();

    /// Spawns and places the player's car (first frame).
    void SpawnCar();
    /// The start countdown: 4 s of game time without control.
    pf::Routine WaitForGameStart(pf::Ref<DRV_CarControllerV3> car);
    /// Switches the player's low beam off after the next physics step.
    void CheckDayTime();
    /// The game-over sequence after `delayTime` seconds of real time.
    void OnGameOver(float delayTime);
    /// Flips `paused` and raises `OnPaused` or `OnResumed`.
    void Paused();
    /// Reloads the current race scene.
    void RestartGame();
    /// Loads the main menu (build index 1).
    void MainMenu();

    void VX_PlayerHandler_OnPlayerSpawned(VX_PlayerHandler* p);
    void VX_PlayerHandler_OnNearMiss(VX_PlayerHandler* p, int score, int side);
    void VX_PlayerHandler_OnPlayerDied(VX_PlayerHandler* p, const std::array<int, 4>& scores);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

private:
    pf::Routine CheckDayTimeRoutine();
    pf::Routine GameOverRoutine(float delayTime);
    static inline pf::Ref<VX_GamePlayHandler> _instance;
    static inline std::string _nextSoundtrack;
    pf::Ref<DRV_CarControllerV3> _car;
    float _masterVolume = 1.0f; // the stored "MasterVolume", read at start-up and on resume
};
