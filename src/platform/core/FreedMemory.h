#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace pf {

/// Gives the pages of freed heap memory back to the system. After a burst of frees (a scene's
/// objects, a music render's scratch buffers, a driver's compiled programs) glibc would keep them
/// for good, and the next peak would stand on them. Takes milliseconds: for scene switches and
/// other quiet moments, never every frame.
inline void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

/// Has blocks of half a megabyte and more mapped on their own, so that freeing one gives it back
/// at once. glibc otherwise raises that size after each large free (a scene's meshes, a music
/// render's scratch), and from then on the blocks a driver cycles through every few frames (a
/// software rasteriser's 1 MiB upload buffers for uniforms) come from the heap, where the small
/// allocations made meanwhile pin them and the heap only grows. Call once, at start-up.
inline void MapLargeBlocksOnTheirOwn() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
}

} // namespace pf
