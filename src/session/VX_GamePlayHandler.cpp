/*
 * Runs one race session from scene load to the end of the run. Awake takes the music, car and mode
 * from the preferences or the command line, and Start spawns the car. The player's spawn event
 * begins a four-second hold, and its death event leads to the closing pause. Pausing here only
 * flips a flag and raises events; freezing time and sound is left to the listeners.
 */
#include "session/VX_GamePlayHandler.h"

#include <string>
#include <utility>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/PlayWhenMade.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSingleton.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_API.h"
#include "session/VX_CreateAudioSource.h"
#include "session/VX_PlayerCars.h"
#include "session/VX_PlayerHandler.h"
#include "session/VX_PrefKeys.h"
#include "session/VX_VelodashProperties.h"
#include "vehicle/DRV.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_Customization.h"

pf::Event<> VX_GamePlayHandler::OnPaused;
pf::Event<> VX_GamePlayHandler::OnResumed;

VX_GamePlayHandler* VX_GamePlayHandler::Instance() {
    return pf::SceneSingleton(_instance);
}

// Picks the next race's loop once and remembers it, so repeated calls give the same name until
// Awake takes it. With no clips the name stays empty.
std::string VX_GamePlayHandler::NextSoundtrack() {
    const VX_VelodashProperties* props = VX_VelodashProperties::Instance();
    if (_nextSoundtrack.empty() && props && !props->gameplayClips.empty())
        _nextSoundtrack =
            props->gameplayClips[size_t(pf::Random::SideRange(0, int(props->gameplayClips.size())))].name;
    return _nextSoundtrack;
}

void VX_GamePlayHandler::Awake() {
    // These settings are global and outlast a scene: a restart from the pause menu arrives with
    // time at 0 and the listener paused. The volume starts at 0 so that Update can fade it in.
    pf::Time::SetTimeScale(1.0f);
    pf::AudioListener::volume = 0.0f;
    pf::AudioListener::pause = false;

    const VX_VelodashProperties* props = VX_VelodashProperties::Instance();
    if (props && !props->gameplayClips.empty()) {
        // Drawn even when the loop was picked ahead, so the race's own draws are the same either way.
        const int pick = pf::Random::Range(0, int(props->gameplayClips.size()));
        // Taking the name also clears it, so the following race gets a fresh pick.
        std::string clip = std::exchange(_nextSoundtrack, {});
        if (clip.empty()) clip = props->gameplayClips[size_t(pick)].name;
        // Made ahead by the menu, it starts at once. Else it is made a slice a frame and started
        // once made: made whole here, the loop held the race's first frame back by some 130 ms on
        // two software-rendering cores.
        pf::AudioSource* music = VX_CreateAudioSource::NewAudioSource(
            gameObject(), "GamePlay Soundtrack", 0.0f, 0.0f, 0.35f, nullptr, true, true, false);
        if (music) {
            pf::PlayWhenMade::Attach(*music, clip);
            // Replaces the 0.35 given at creation with the player's stored music volume.
            music->volume = pf::Prefs::GetFloat(VX_PrefKeys::kMusicVolume, VX_PrefKeys::kMusicVolumeDefault);
            music->ignoreListenerPause = true; // the music plays on under the pause menu
            gameplaySoundtrack = music;
        }
    }

    // A car given on the command line wins over the stored choice, and the mode below works the
    // same way.
    selectedCarIndex =
        commandLineCar ? *commandLineCar : pf::Prefs::GetInt(VX_PrefKeys::kSelectedPlayerCarIndex, 0);
    selectedModeIndex =
        commandLineMode ? *commandLineMode : pf::Prefs::GetInt(VX_PrefKeys::kSelectedModeIndex, 0);
    // Any other number leaves mode at the value it already had, since the cast would give a mode
    // that does not exist.
    if (selectedModeIndex >= 0 && selectedModeIndex <= 3) mode = Mode(selectedModeIndex);
    _masterVolume = pf::Prefs::GetFloat(VX_PrefKeys::kMasterVolume, VX_PrefKeys::kMasterVolumeDefault);
}

// Subscribed before Start spawns the car, so the spawn event finds its handler in place.
void VX_GamePlayHandler::OnEnable() {
    VX_PlayerHandler::OnPlayerSpawned.Add(
        this, [this](VX_PlayerHandler* p) { VX_PlayerHandler_OnPlayerSpawned(p); });
    VX_PlayerHandler::OnNearMiss.Add(
        this, [this](VX_PlayerHandler* p, int s, int side) { VX_PlayerHandler_OnNearMiss(p, s, side); });
    VX_PlayerHandler::OnPlayerDied.Add(
        this, [this](VX_PlayerHandler* p, std::array<int, 4> s) { VX_PlayerHandler_OnPlayerDied(p, s); });
}

// The player events are static and the handlers capture this, so they must go before this object
// does.
void VX_GamePlayHandler::OnDisable() {
    VX_PlayerHandler::OnPlayerSpawned.Remove(this);
    VX_PlayerHandler::OnNearMiss.Remove(this);
    VX_PlayerHandler::OnPlayerDied.Remove(this);
}

void VX_GamePlayHandler::Start() {
    SpawnCar();
}

void VX_GamePlayHandler::SpawnCar() {
    VX_PlayerCars* cars = VX_PlayerCars::Instance();
    if (!cars || cars->cars.empty()) {
        pf::Log::Error("VX_GamePlayHandler", "the car list is missing or empty; no car to race");
        return;
    }
    if (selectedCarIndex < 0 || size_t(selectedCarIndex) >= cars->cars.size()) {
        // A stored index from another build of the car list must not leave the race without a car.
        pf::Log::Warn("VX_GamePlayHandler", "stored car index " + std::to_string(selectedCarIndex) +
                                                " is not in the car list; racing car 0");
        selectedCarIndex = 0;
    }
    const pf::GameObject* tmpl = cars->cars[size_t(selectedCarIndex)].PlayerCarTemplate();
    // A missing template leads to a null prefab, and the null check after the spawn ends the
    // attempt.
    const DRV_CarControllerV3* prefab = tmpl ? tmpl->GetComponent<DRV_CarControllerV3>() : nullptr;
    const pf::GameObject* spawn = spawnLocation.Get();
    const pf::Vector3 pos = spawn ? spawn->position() : pf::Vector3::Zero();
    const pf::Quaternion rot = spawn ? spawn->rotation() : pf::Quaternion::Identity();
    DRV_CarControllerV3* car = DRV::SpawnDRV(prefab, pos, rot, true, false, true);
    if (!car) return;
    player = car->GetComponent<VX_PlayerHandler>();
    // The spawn point's rotation is dropped here: the car faces along world z, the same axis as
    // the starting velocity below.
    car->gameObject()->SetPositionAndRotation(pos, pf::Quaternion::Identity());
    DRV_Customization::LoadStats(car);
    // The car is already rolling when the hold begins; a minimumSpeed of 70 would give 40 along z.
    if (pf::Rigidbody* body = car->rigid()) body->SetVelocity({0.0f, 0.0f, minimumSpeed / 1.75f});
    _car = car;
    CheckDayTime();
}

void VX_GamePlayHandler::CheckDayTime() {
    StartRoutine(CheckDayTimeRoutine());
}

pf::Routine VX_GamePlayHandler::CheckDayTimeRoutine() {
    // Waits one physics step before switching the low beams off, then looks the car up again in
    // case it has gone.
    co_await pf::NextFixedStep();
    if (DRV_CarControllerV3* car = _car.Get()) car->lowBeamHeadLightsOn = false;
}

void VX_GamePlayHandler::VX_PlayerHandler_OnPlayerSpawned(VX_PlayerHandler* p) {
    gameStarted = false;
    DRV_CarControllerV3* car = p ? p->GetComponent<DRV_CarControllerV3>() : nullptr;
    // Takes control from the car until WaitForGameStart hands it back.
    DRV::SetControl(car, false);
    StartRoutine(WaitForGameStart(car));
}

// Takes a Ref instead of a raw pointer because the car may be destroyed during the wait. The wait
// is in game time, so it stands still while paused and stretches in the slowed tutorial.
pf::Routine VX_GamePlayHandler::WaitForGameStart(pf::Ref<DRV_CarControllerV3> car) {
    co_await pf::WaitSeconds(4.0);
    DRV::SetControl(car.Get(), true);
    // XCountDownDisplay watches this flag to swap its figure for the start word.
    gameStarted = true;
}

void VX_GamePlayHandler::VX_PlayerHandler_OnNearMiss(VX_PlayerHandler* p, int score, int side) {
    (void)p, (void)score, (void)side;
}

void VX_GamePlayHandler::VX_PlayerHandler_OnPlayerDied(VX_PlayerHandler* p,
                                                       const std::array<int, 4>& scores) {
    (void)p, (void)scores;
    OnGameOver(1.0f);
}

void VX_GamePlayHandler::OnGameOver(float delayTime) {
    StartRoutine(GameOverRoutine(delayTime));
}

pf::Routine VX_GamePlayHandler::GameOverRoutine(float delayTime) {
    // Real time, so the delay is the same whatever the time scale. The event is then raised
    // without setting paused, which stays false through the results.
    co_await pf::WaitRealSeconds(delayTime);
    // The mode's record was written with the run's coins when it ended, so a program that quits
    // before this pause still keeps it.
    OnPaused.Raise();
}

void VX_GamePlayHandler::Update() {
    float& volume = pf::AudioListener::volume;
    // Half a second after loading, the volume climbs by 1 per game second: a master volume of 0.8
    // is reached 0.8 s later, and MoveTowards then holds it there.
    if (volume < 1.0f && !paused && pf::Time::timeSinceLevelLoad() > 0.5f)
        volume = pf::Mathf::MoveTowards(volume, _masterVolume, pf::Time::deltaTime());
}

void VX_GamePlayHandler::Paused() {
    // Flipped before the events go out, so listeners that read paused see the new state.
    paused = !paused;
    if (paused) {
        OnPaused.Raise();
    } else {
        // The options screen lives under the pause menu: pick up a changed master volume.
        _masterVolume = pf::Prefs::GetFloat(VX_PrefKeys::kMasterVolume, VX_PrefKeys::kMasterVolumeDefault);
        OnResumed.Raise();
    }
}

void VX_GamePlayHandler::RestartGame() {
    // Reloads the current scene by its own index, so every race scene restarts itself, and Awake
    // resets time and sound.
    pf::Engine::Get().LoadScene(gameObject()->scene()->buildIndex());
}

void VX_GamePlayHandler::MainMenu() {
    pf::Engine::Get().LoadScene(1);
}

// Runs session actions by name and returns false for a name it does not know.
bool VX_GamePlayHandler::Call(std::string_view operation) {
    if (operation == "Paused")
        Paused();
    else if (operation == "RestartGame")
        RestartGame();
    else if (operation == "MainMenu")
        MainMenu();
    else if (operation == "SpawnCar")
        SpawnCar();
    else if (operation == "CheckDayTime")
        CheckDayTime();
    else
        return false;
    return true;
}

void VX_GamePlayHandler::Reflect(pf::Reflector& r) {
    r.Field("dayOrNight", dayOrNight);
    r.Field("mode", mode);
    r.Field("spawnLocation", spawnLocation);
    r.Field("player", player);
    r.Field("selectedCarIndex", selectedCarIndex);
    r.Field("selectedModeIndex", selectedModeIndex);
    r.Field("gameStarted", gameStarted);
    r.Field("paused", paused);
    r.Field("minimumSpeed", minimumSpeed);
    r.Field("gameplaySoundtrack", gameplaySoundtrack);
}
