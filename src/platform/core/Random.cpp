/*
 * Draws come from a 256-bit state that one seed fills through SplitMix; integer ranges, unit
 * floats and float ranges are layered on NextU64. The state is shared by the whole program, so
 * adding, dropping or reordering a draw shifts the later results for a given seed.
 */
#include "platform/core/Random.h"

namespace platform {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    for (auto& s : state_) s = SplitMix(x);
}

// xoshiro256**
uint64_t Random::NextU64() {
    uint64_t* s = state_;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range consumes no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the difference of two ints can overflow int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw unbiased for spans that do not divide 2^64.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 10 the six highest 64-bit values are drawn again, leaving ten equal shares.
    uint64_t v;
    do v = NextU64(); while (v >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(v % span));
}

float Random::Value() {
    // 2^24 + 1 equally likely steps over [0, 1], so that 1 itself can come out.
    return static_cast<float>(Range(0, (1 << 24) + 1)) / static_cast<float>(1 << 24);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

} // namespace platform
