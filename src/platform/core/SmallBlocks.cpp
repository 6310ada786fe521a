#include "platform/core/SmallBlocks.h"

namespace pf::small_blocks {

namespace {

constexpr std::size_t kGranule = 16; // operator new's alignment, kept by every block
constexpr std::size_t kClasses = kLargestBlock / kGranule;
// Enough for the objects a race creates and destroys at once; a scene unload gives back far more,
// and keeping all of it would hold the old scene's memory for good.
constexpr std::size_t kKeepPerClass = 512;

struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    FreeBlock* head[kClasses] = {};
    std::size_t count[kClasses] = {};
    bool closed = false; ///< set at thread exit: objects freed after it (held by statics) go to the heap
    ~FreeLists() {
        closed = true;
        for (std::size_t c = 0; c < kClasses; ++c)
            while (FreeBlock* b = head[c]) {
                head[c] = b->next;
                ::operator delete(static_cast<void*>(b));
            }
    }
};

// Per thread, so a worker that makes an object never races the game thread.
thread_local FreeLists tLists;

std::size_t ClassOf(std::size_t bytes) { return (bytes ? bytes - 1 : 0) / kGranule; }

} // namespace

void* Allocate(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    if (c >= kClasses || !kPooling) return ::operator new(bytes);
    if (FreeBlock* b = tLists.head[c]) {
        tLists.head[c] = b->next;
        --tLists.count[c];
        return b;
    }
    return ::operator new((c + 1) * kGranule);
}

void Free(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(bytes);
    if (c >= kClasses || !kPooling || tLists.count[c] >= kKeepPerClass || tLists.closed) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = tLists.head[c];
    tLists.head[c] = b;
    ++tLists.count[c];
}

void Reserve(std::size_t count) {
    if (!kPooling) return;
    if (count > kKeepPerClass) count = kKeepPerClass;
    for (std::size_t c = 0; c < kClasses; ++c)
        while (tLists.count[c] < count) {
            auto* b = static_cast<FreeBlock*>(::operator new((c + 1) * kGranule));
            b->next = tLists.head[c];
            tLists.head[c] = b;
            ++tLists.count[c];
        }
}

std::size_t FreeCount(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    return c < kClasses ? tLists.count[c] : 0;
}

} // namespace pf::small_blocks
