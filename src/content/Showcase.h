#pragma once

namespace pf {
class Scene;
}

namespace zx {

/// Builds the "Showcase" scene: a lit road with generated cars by day and night, and the widget panel.
void BuildShowcase(pf::Scene& scene);

} // namespace zx
