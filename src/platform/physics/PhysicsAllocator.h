#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/physics/PhysicsWorld.h"

namespace pf::physics_detail {

/// Bullet's allocator: blocks Bullet frees are kept on per-size free lists and handed out again,
/// so pooled objects switched on and off never reach the heap; only blocks taken from the heap
/// are counted (and shown to the allocation hook).
void* BulletAlloc(size_t size);
void BulletFree(void* p);
/// Tops the free lists up to what a race needs, before it starts.
void ReserveBulletBlocks();
uint64_t BulletAllocationCount();
void SetBulletAllocationHook(PhysicsWorld::AllocationHook hook);

} // namespace pf::physics_detail
