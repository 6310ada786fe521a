/*
 * Plays background music by activating one of four track objects. `Start` follows the stored
 * setting, while the two buttons write the setting and act on the tracks at once. Each path
 * silences all tracks before one is started, which keeps two from playing together.
 */
#include "localisation/XMusicManagerScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_PrefKeys.h"

void XMusicManagerScript::Start() {
    XMusicOnOff = pf::Prefs::GetInt(VX_PrefKeys::kMusicOnOff, 0);
    SilenceAll();
    if (XMusicOnOff == 0) PlayRandomTrack();
}

void XMusicManagerScript::XMusicOn() {
    pf::Prefs::SetInt(VX_PrefKeys::kMusicOnOff, 0);
    SilenceAll();
    // Pressing "on" while music plays stops the current track and draws again, so the same track
    // may come up.
    PlayRandomTrack();
}

void XMusicManagerScript::XMusicOff() {
    pf::Prefs::SetInt(VX_PrefKeys::kMusicOnOff, 1);
    SilenceAll();
}

void XMusicManagerScript::SilenceAll() {
    for (auto* track : {&XTrack1, &XTrack2, &XTrack3, &XTrack4})
        if (pf::GameObject* go = track->Get()) go->SetActive(false);
}

void XMusicManagerScript::PlayRandomTrack() {
    const pf::Ref<pf::GameObject>* tracks[4] = {&XTrack1, &XTrack2, &XTrack3, &XTrack4};
    // The upper bound is exclusive; a draw of 4 picks `tracks[3]`, which is `XTrack4`.
    int number = pf::Random::Range(1, 5); // 1..4 inclusive
    if (pf::GameObject* go = tracks[number - 1]->Get()) go->SetActive(true);
}

bool XMusicManagerScript::Call(std::string_view operation) {
    if (operation == "XMusicOn")
        XMusicOn();
    else if (operation == "XMusicOff")
        XMusicOff();
    else
        return false;
    return true;
}

void XMusicManagerScript::Reflect(pf::Reflector& r) {
    r.Field("XMusicOnOff", XMusicOnOff);
    r.Field("XTrack1", XTrack1);
    r.Field("XTrack2", XTrack2);
    r.Field("XTrack3", XTrack3);
    r.Field("XTrack4", XTrack4);
}
