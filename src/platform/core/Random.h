#pragma once
#include <cstdint>

namespace pf {

/// The game's uniform random source (one per process, seeded with `--seed`).
class Random {
public:
    static void InitState(uint64_t seed);
    /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    static float Value();
    /// As Range, from a second stream seeded along with the first: for a choice made ahead of its
    /// time (the next race's music, picked in the menu so it can be made there) that must leave
    /// what the game's own stream gives as it was.
    static int SideRange(int minInclusive, int maxExclusive);
};

} // namespace pf
