#pragma once
#include <functional>

namespace pf {

/// Runs `frame` once per shown frame until it returns false. On the desktop this is a plain loop
/// that returns when the game ends. In the browser the page's animation-frame callback drives it:
/// the call never returns (the page lives on), the browser paces the frames, and an exception
/// that escapes a frame is logged and shown on the page instead of silently stopping the game.
void RunMainLoop(std::function<bool()> frame);

/// True where the host paces frames itself (the browser): nothing may sleep to hold a frame rate.
bool HostPacesFrames();

/// Tells the host that a write to the store was committed, so it reaches durable storage now
/// (the browser copies its in-memory files to IndexedDB). Nothing to do on the desktop.
void StoreCommitted();

} // namespace pf
