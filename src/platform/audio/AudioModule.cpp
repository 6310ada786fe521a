#include "platform/app/Backends.h"

namespace pf {

// Placeholder until the backend lands: an engine module that takes no part in the frame.
std::unique_ptr<EngineModule> CreateAudioModule(bool) { return std::make_unique<EngineModule>(); }

} // namespace pf
