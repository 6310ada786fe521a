/*
 * Plays a one-shot engine start sound and keeps a looping idle source in step with the engine. The
 * car holds the idle source in engineSoundIdle, so Update reuses it and builds another only when
 * that reference is empty.
 */
#include "vehicle/DRV_EngineSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_Core.h"
#include "vehicle/XShoosh.h"

void DRV_EngineSound::PlayEngineStart(DRV_CarControllerV3& car, pf::GameObject* at) {
    DRV_Core::NewAudioSource(at, "Engine Start AudioSource", 1.0f, 10.0f, 1.0f, car.engineStartClip, false,
                             true, true);
}

void DRV_EngineSound::Update(DRV_CarControllerV3& car) {
    pf::AudioSource* idle = car.engineSoundIdle.Get();
    if (!idle && car.engineClipIdle && car.gameObject()) {
        pf::GameObject* at = car.engineSoundPosition ? car.engineSoundPosition.Get() : car.gameObject();
        // Starts looping at volume 0; the volume set below makes it audible, and a stopped engine
        // just mutes the loop.
        idle = DRV_Core::NewAudioSource(at, "Engine Sound Idle AudioSource", 5.0f, 50.0f, 0.0f,
                                        car.engineClipIdle, true, true, false);
        car.engineSoundIdle = idle;
    }
    if (!idle) return;
    // With 3500 of 7000 rpm this is 0.5, giving a pitch of 1.5; a maximum of 0 avoids the
    // division.
    float rpm01 = car.maxEngineRPM > 0.0f ? pf::Mathf::Clamp01(car.engineRPM / car.maxEngineRPM) : 0.0f;
    idle->volume = car.engineRunning ? pf::Mathf::Lerp(0.35f, 1.0f, car.throttleInput) : 0.0f;
    idle->pitch = pf::Mathf::Lerp(0.8f, 2.2f, rpm01);
    // Showroom cars stay silent even with their engine running.
    if (auto* marker = car.GetComponent<XShoosh>(); marker && marker->XIsMainMenuScene) idle->volume = 0.0f;
}
