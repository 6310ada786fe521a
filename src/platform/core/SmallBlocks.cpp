#include "platform/core/SmallBlocks.h"

#include "platform/core/Routine.h"

namespace pf {

namespace {

// Per-thread free lists of blocks in size classes of `Granule` bytes, up to Granule * Classes;
// larger requests, and blocks beyond `Keep` per class, go to the heap as usual.
template <std::size_t Granule, std::size_t Classes, std::size_t Keep> struct SizeClasses {
    struct Block {
        Block* next;
    };
    Block* head[Classes] = {};
    std::size_t count[Classes] = {};
    bool closed = false; ///< set at thread exit: blocks freed after it (held by statics) go to the heap

    ~SizeClasses() {
        closed = true;
        for (std::size_t c = 0; c < Classes; ++c)
            while (Block* b = head[c]) {
                head[c] = b->next;
                ::operator delete(static_cast<void*>(b));
            }
    }
    static std::size_t ClassOf(std::size_t bytes) { return (bytes ? bytes - 1 : 0) / Granule; }

    void* Allocate(std::size_t bytes) {
        const std::size_t c = ClassOf(bytes);
        if (c >= Classes || !small_blocks::kPooling) return ::operator new(bytes);
        if (Block* b = head[c]) {
            head[c] = b->next;
            --count[c];
            return b;
        }
        return ::operator new((c + 1) * Granule);
    }
    void Free(void* block, std::size_t bytes) noexcept {
        if (!block) return;
        const std::size_t c = ClassOf(bytes);
        if (c >= Classes || !small_blocks::kPooling || count[c] >= Keep || closed) {
            ::operator delete(block);
            return;
        }
        auto* b = static_cast<Block*>(block);
        b->next = head[c];
        head[c] = b;
        ++count[c];
    }
    void Reserve(std::size_t wanted) {
        if (!small_blocks::kPooling) return;
        if (wanted > Keep) wanted = Keep;
        for (std::size_t c = 0; c < Classes; ++c)
            while (count[c] < wanted) {
                auto* b = static_cast<Block*>(::operator new((c + 1) * Granule));
                b->next = head[c];
                head[c] = b;
                ++count[c];
            }
    }
    std::size_t FreeCount(std::size_t bytes) const {
        const std::size_t c = ClassOf(bytes);
        return c < Classes ? count[c] : 0;
    }
};

// Objects, components and their lists: 16-byte steps (operator new's alignment, kept by every
// block) up to kLargestBlock. Enough kept for the objects a race creates and destroys at once; a
// scene unload gives back far more, and keeping all of it would hold the old scene's memory.
thread_local SizeClasses<16, small_blocks::kLargestBlock / 16, 512> tObjects;
// Coroutine frames: 64-byte steps up to 1 KiB, enough for every routine a busy race runs at once.
thread_local SizeClasses<64, 16, 256> tFrames;

} // namespace

namespace small_blocks {
void* Allocate(std::size_t bytes) {
    return tObjects.Allocate(bytes);
}
void Free(void* block, std::size_t bytes) noexcept {
    tObjects.Free(block, bytes);
}
void Reserve(std::size_t count) {
    tObjects.Reserve(count);
}
std::size_t FreeCount(std::size_t bytes) {
    return tObjects.FreeCount(bytes);
}
} // namespace small_blocks

namespace detail {
void* AllocateRoutineFrame(std::size_t size) {
    return tFrames.Allocate(size);
}
void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    tFrames.Free(frame, size);
}
} // namespace detail

} // namespace pf
