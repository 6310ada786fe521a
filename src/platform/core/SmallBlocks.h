#pragma once
#include <cstddef>
#include <new>

namespace pf {

/// Memory for scene objects, components and their small lists, from per-size free lists: a warm
/// scene that creates and destroys a few objects mid-race (a one-shot sound, a pop-up) reuses the
/// blocks of earlier ones instead of touching the heap. Blocks above `kLargestBlock` bytes, and
/// blocks beyond what a list keeps, come from and go back to the heap as usual. Per thread.
/// Coroutine frames (Routine.h) come from a second set of the same lists, in coarser steps.
namespace small_blocks {
inline constexpr std::size_t kLargestBlock = 256;
/// False in sanitizer builds: there every block goes back to the heap at once, so a use after
/// destruction is still caught instead of landing in a recycled object.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooling = false;
#else
inline constexpr bool kPooling = true;
#endif
void* Allocate(std::size_t bytes);
void Free(void* block, std::size_t bytes) noexcept;
/// Tops every size up to `count` free blocks, so the next few of each size need no heap.
void Reserve(std::size_t count);
/// Free blocks kept for this size (for tests).
std::size_t FreeCount(std::size_t bytes);
} // namespace small_blocks

/// Allocator for the object tree's own lists (children, components).
template <class T> struct SmallBlockAllocator {
    using value_type = T;
    SmallBlockAllocator() = default;
    template <class U> SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(small_blocks::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { small_blocks::Free(p, n * sizeof(T)); }
    template <class U> bool operator==(const SmallBlockAllocator<U>&) const noexcept { return true; }
};

/// Class-level operators that route a type's memory through the free lists. Over-aligned types
/// bypass them.
#define PF_SMALL_BLOCK_OPERATORS                                                                             \
    static void* operator new(std::size_t size) {                                                            \
        return ::pf::small_blocks::Allocate(size);                                                           \
    }                                                                                                        \
    static void operator delete(void* p, std::size_t size) noexcept {                                        \
        ::pf::small_blocks::Free(p, size);                                                                   \
    }                                                                                                        \
    static void* operator new(std::size_t size, std::align_val_t a) {                                        \
        return ::operator new(size, a);                                                                      \
    }                                                                                                        \
    static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {                    \
        ::operator delete(p, size, a);                                                                       \
    }

} // namespace pf
