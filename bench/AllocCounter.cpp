/*
 * Replaces the global operator new and delete so that each request made through them bumps one
 * process-wide counter and is shown to an optional hook. The array forms and the aligned nothrow
 * form forward to another form that does the counting, so a request counts once. All memory comes
 * from malloc or aligned_alloc, which is why each delete can hand its pointer to std::free. The
 * counter is never reset, so callers compare two readings.
 */
#include "AllocCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> gAllocations{0};
std::atomic<bench::AllocationHook> gHook{nullptr};

void Count(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (bench::AllocationHook hook = gHook.load(std::memory_order_relaxed)) {
        // A hook that allocates after all must not recurse into itself.
        thread_local bool inHook = false;
        // The nested allocation has already been counted above; only its report to the hook is
        // dropped.
        if (inHook) return;
        inHook = true;
        hook(size);
        inHook = false;
    }
}
} // namespace

namespace bench {
uint64_t AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}
void SetAllocationHook(AllocationHook hook) {
    gHook.store(hook, std::memory_order_relaxed);
}
} // namespace bench

void* operator new(std::size_t size) {
    Count(size);
    // malloc(0) may return null, which would be mistaken for running out of memory here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
    return operator new(size, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Over-aligned types take these; counted too, so no allocation slips past the figure.
void* operator new(std::size_t size, std::align_val_t al) {
    Count(size);
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes at alignment 64 become (100 + 63) / 64 * 64 = 128.
    const std::size_t a = std::max(std::size_t(al), sizeof(void*));
    if (void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t al) {
    return operator new(size, al);
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    try {
        return operator new(size, al);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t& t) noexcept {
    return operator new(size, al, t);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
