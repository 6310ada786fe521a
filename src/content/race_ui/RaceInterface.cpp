#include "content/race_ui/RaceInterface.h"

namespace zx {

// Filled in as the race interface's components land; race scenes may call it already.
void BuildRaceInterface(pf::Scene&) {}

} // namespace zx
