#pragma once
#include <utility>

namespace pf {

/// A stable sort for the short lists a frame orders (cameras by depth, canvases by sorting
/// order): an insertion sort, which unlike std::stable_sort never allocates a buffer.
template <class It, class Less> void StableSortSmall(It first, It last, Less less) {
    if (first == last) return;
    for (It i = first + 1; i != last; ++i)
        for (It j = i; j != first && less(*j, *(j - 1)); --j)
            std::swap(*(j - 1), *j);
}

} // namespace pf
