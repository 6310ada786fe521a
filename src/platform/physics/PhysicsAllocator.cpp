#include "platform/physics/PhysicsAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace pf::physics_detail {

namespace {

std::atomic<uint64_t> gBulletAllocations{0};
std::atomic<PhysicsWorld::AllocationHook> gAllocationHook{nullptr};

// Bullet's allocator. A body or trigger entering the broadphase gets a new proxy and tree nodes,
// freed again when it leaves, so pooled objects switched on and off would reach the heap on every
// switch. Blocks Bullet frees are kept on per-size free lists instead and handed back out; only
// blocks taken from the heap are counted. Small blocks go by 32 bytes up to 512; above that, up
// to 16 KB, by powers of two, for the arrays Bullet keeps out of reach (its island lists) and
// regrows when a crash makes a bigger island than any before.
constexpr size_t kBlockHeader = 16; // keeps the 16-byte alignment of malloc; holds the size class
constexpr size_t kClassBytes = 32;
constexpr size_t kSmallClasses = 16;
constexpr size_t kArrayClasses = 5; // 1, 2, 4, 8, 16 KB
constexpr size_t kClasses = kSmallClasses + kArrayClasses;
constexpr size_t kMaxKeptSmall = 4096; // bounds what a burst of frees can hold on to
constexpr size_t kMaxKeptArray = 16;

/// 1-based size class of a request, 0 when it is too large to keep.
size_t ClassOf(size_t size) {
    if (size <= kSmallClasses * kClassBytes)
        return std::max<size_t>(1, (size + kClassBytes - 1) / kClassBytes);
    for (size_t i = 0; i < kArrayClasses; ++i)
        if (size <= size_t(1024) << i) return kSmallClasses + 1 + i;
    return 0;
}
size_t ClassBytes(size_t cls) {
    return cls <= kSmallClasses ? cls * kClassBytes : size_t(1024) << (cls - kSmallClasses - 1);
}

struct FreeBlock {
    FreeBlock* next;
};
struct BlockPool {
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    FreeBlock* free[kClasses] = {};
    size_t kept[kClasses] = {};
};
BlockPool gBlocks;

struct BlockLock {
    BlockLock() {
        while (gBlocks.lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~BlockLock() { gBlocks.lock.clear(std::memory_order_release); }
};

void* CountingAlloc(size_t size) {
    size_t cls = ClassOf(size);
    if (cls) {
        BlockLock lock;
        if (FreeBlock* b = gBlocks.free[cls - 1]) {
            gBlocks.free[cls - 1] = b->next;
            --gBlocks.kept[cls - 1];
            return b;
        }
    }
    gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
    if (PhysicsWorld::AllocationHook hook = gAllocationHook.load(std::memory_order_relaxed)) hook(size);
    auto* raw = static_cast<unsigned char*>(std::malloc(kBlockHeader + (cls ? ClassBytes(cls) : size)));
    if (!raw) return nullptr;
    *reinterpret_cast<size_t*>(raw) = cls;
    return raw + kBlockHeader;
}

// Blocks kept ready before a race, per size class (32, 64, ... 512 bytes, then 1 to 16 KB). A car
// switched on takes a broadphase proxy (128-byte class), tree nodes (96), its objects (416 for a
// fixed collider or trigger) and, per pair it meets, collision algorithms with small arrays
// (32-224); the first time traffic filled the road these came fresh from the heap, mid-race. The
// counts cover the player, 40 traffic cars and the road's colliders about twice over; with the
// array blocks, about 780 KB.
constexpr size_t kReservedBlocks[kClasses] = {1024, 256, 512, 512, 128, 16, 128, 16, 16, 16, 16,
                                              16,   256, 16,  16,  16,  32, 32,  16, 8,  8};

/// Tops the free lists up to the reserved counts; blocks in use elsewhere (another world) do not
/// count, so a second world gets its own reserve.
void ReserveBlocks() {
    BlockLock lock;
    for (size_t i = 0; i < kClasses; ++i)
        while (gBlocks.kept[i] < kReservedBlocks[i]) {
            auto* raw = static_cast<unsigned char*>(std::malloc(kBlockHeader + ClassBytes(i + 1)));
            if (!raw) return;
            gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
            *reinterpret_cast<size_t*>(raw) = i + 1;
            auto* b = reinterpret_cast<FreeBlock*>(raw + kBlockHeader);
            b->next = gBlocks.free[i];
            gBlocks.free[i] = b;
            ++gBlocks.kept[i];
        }
}

void CountingFree(void* p) {
    if (!p) return;
    unsigned char* raw = static_cast<unsigned char*>(p) - kBlockHeader;
    size_t cls = *reinterpret_cast<size_t*>(raw);
    if (cls > 0) {
        BlockLock lock;
        if (gBlocks.kept[cls - 1] < (cls <= kSmallClasses ? kMaxKeptSmall : kMaxKeptArray)) {
            auto* b = static_cast<FreeBlock*>(p);
            b->next = gBlocks.free[cls - 1];
            gBlocks.free[cls - 1] = b;
            ++gBlocks.kept[cls - 1];
            return;
        }
    }
    std::free(raw);
}

} // namespace

void* BulletAlloc(size_t size) {
    return CountingAlloc(size);
}
void BulletFree(void* p) {
    CountingFree(p);
}
void ReserveBulletBlocks() {
    ReserveBlocks();
}
uint64_t BulletAllocationCount() {
    return gBulletAllocations.load(std::memory_order_relaxed);
}
void SetBulletAllocationHook(PhysicsWorld::AllocationHook hook) {
    gAllocationHook.store(hook, std::memory_order_relaxed);
}

} // namespace pf::physics_detail
