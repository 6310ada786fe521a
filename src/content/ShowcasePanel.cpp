#include "content/ShowcasePanel.h"

namespace zx {

// Placeholder until the widgets land.
void BuildShowcasePanel(pf::Scene&) {}

} // namespace zx
