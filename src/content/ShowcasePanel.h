#pragma once

namespace pf {
class Scene;
}

namespace zx {

/// Adds the showcase's interface: every widget, texts in all eleven languages' scripts, and
/// buttons that play the generated sounds.
void BuildShowcasePanel(pf::Scene& scene);

} // namespace zx
