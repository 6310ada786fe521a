#include "content/Showcase.h"

namespace zx {

// Placeholder until the scene's content lands.
void BuildShowcase(pf::Scene&) {}

} // namespace zx
