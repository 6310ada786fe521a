#include "content/TestTrack.h"

namespace zx {

// Placeholder until the scene's content lands.
void BuildTestTrack(pf::Scene&) {}

} // namespace zx
