#pragma once

namespace zx::race {

/// Registers the player car templates named in the car list ("Kestrel", "Mako", "Vanta"), built
/// on first lookup: a controller on four ray-cast wheels, the scoring component, a bomb, a
/// hood-camera anchor and a generated body. Safe to call more than once.
void RegisterPlayerCarTemplates();

} // namespace zx::race
