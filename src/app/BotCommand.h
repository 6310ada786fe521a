#pragma once

namespace pf {
class Engine;
}

namespace zx {

/// Adds the automation command `bot [on|off]`, which switches the autopilot for the race scenes
/// loaded from then on, so a script can drive one run by keys and let the autopilot play the next.
/// "off" also parks the autopilot of a race already running. Without an argument it reports the
/// state. Call once, after the engine's modules are in place.
void RegisterBotCommand(pf::Engine& engine);

} // namespace zx
