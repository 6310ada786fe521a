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

} // namespace pf
