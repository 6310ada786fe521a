/*
 * Creates the physics world and returns it as an engine module.
 */
#include "platform/app/Backends.h"
#include "platform/physics/PhysicsWorld.h"

namespace pf {

std::unique_ptr<EngineModule> CreatePhysicsModule() {
    return std::make_unique<PhysicsWorld>();
}

} // namespace pf
