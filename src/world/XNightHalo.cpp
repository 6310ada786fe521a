/*
 * Sets the halo anew on each enable; with no session it goes dark, without a halo nothing happens.
 */
#include "world/XNightHalo.h"

#include "platform/render/Halo.h"
#include "session/VX_GamePlayHandler.h"

void XNightHalo::OnEnable() {
    auto* halo = GetComponent<pf::Halo>();
    if (!halo) return;
    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    halo->SetEnabled(session && session->dayOrNight == VX_GamePlayHandler::DayOrNight::Night);
}
