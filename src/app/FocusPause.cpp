#include "app/FocusPause.h"

#include "platform/app/Window.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"

namespace zx {

namespace {

void OnFocusChanged(bool focused) {
    if (focused) return;
    VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    if (!session || session->paused) return;
    // A finished run already sits behind its results; there is nothing to hold.
    if (const VX_PlayerHandler* p = session->player.Get(); p && p->gameOver) return;
    session->Paused();
}

} // namespace

void PauseRacesOnFocusLoss() {
    static bool added = false;
    if (added) return;
    added = true;
    pf::Window::OnFocusChanged().Add(&added, OnFocusChanged);
}

} // namespace zx
