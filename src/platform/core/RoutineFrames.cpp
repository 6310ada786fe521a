#include <cstddef>
#include <new>

#include "platform/core/Routine.h"

namespace pf::detail {

namespace {

constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 16; // up to 1 KiB
// Enough kept frames for every routine a busy race runs at once; beyond it frames go back.
constexpr int kKeepPerClass = 256;

struct FreeFrame {
    FreeFrame* next;
};

struct FreeLists {
    FreeFrame* head[kClasses] = {};
    int count[kClasses] = {};
    ~FreeLists() {
        for (std::size_t c = 0; c < kClasses; ++c)
            while (FreeFrame* f = head[c]) {
                head[c] = f->next;
                ::operator delete(static_cast<void*>(f));
            }
    }
};

// Per thread, so a worker that happens to run a routine never races the game thread.
thread_local FreeLists tLists;

std::size_t ClassOf(std::size_t size) { return (size + kClassBytes - 1) / kClassBytes - 1; }

} // namespace

void* AllocateRoutineFrame(std::size_t size) {
    std::size_t c = ClassOf(size ? size : 1);
    if (c >= kClasses) return ::operator new(size);
    if (FreeFrame* f = tLists.head[c]) {
        tLists.head[c] = f->next;
        --tLists.count[c];
        return f;
    }
    return ::operator new((c + 1) * kClassBytes);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    std::size_t c = ClassOf(size ? size : 1);
    if (c >= kClasses || tLists.count[c] >= kKeepPerClass) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = tLists.head[c];
    tLists.head[c] = f;
    ++tLists.count[c];
}

} // namespace pf::detail
