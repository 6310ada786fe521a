#include "platform/core/Random.h"

#include <cmath>

namespace pf {
namespace {
// xoshiro256** seeded by splitmix64: fast, good quality and the same sequence on every platform
// (the standard library's distributions are not specified bit for bit).
struct State {
    uint64_t s[4];
};
void Seed(State& x, uint64_t z) {
    for (auto& v : x.s) {
        z += 0x9E3779B97F4A7C15ull;
        uint64_t t = z;
        t = (t ^ (t >> 30)) * 0xBF58476D1CE4E5B9ull;
        t = (t ^ (t >> 27)) * 0x94D049BB133111EBull;
        v = t ^ (t >> 31);
    }
}
// The side stream is seeded from the same seed, moved off so the two never run in step.
constexpr uint64_t kSideOffset = 0xD1B54A32D192ED03ull;
State& Rng() {
    static State st = [] {
        State x{};
        Seed(x, 0x9E3779B97F4A7C15ull);
        return x;
    }();
    return st;
}
State& SideRng() {
    static State st = [] {
        State x{};
        Seed(x, 0x9E3779B97F4A7C15ull ^ kSideOffset);
        return x;
    }();
    return st;
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
uint64_t Next(State& st = Rng()) {
    auto& s = st.s;
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int RangeOf(State& st, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Lemire's multiply-shift; the bias is below 2^-32 for any span a game uses.
    uint64_t r = (Next(st) >> 32) * span >> 32;
    return int(int64_t(minInclusive) + int64_t(r));
}
} // namespace

void Random::InitState(uint64_t seed) {
    Seed(Rng(), seed);
    Seed(SideRng(), seed ^ kSideOffset);
}

int Random::Range(int minInclusive, int maxExclusive) {
    return RangeOf(Rng(), minInclusive, maxExclusive);
}

int Random::SideRange(int minInclusive, int maxExclusive) {
    return RangeOf(SideRng(), minInclusive, maxExclusive);
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both ends can come up.
    return float(Next() >> 40) / float((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

} // namespace pf
