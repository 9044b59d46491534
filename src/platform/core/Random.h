#pragma once
// The one random source of the program. Seedable, and its sequence is fixed by this
// code (not by a standard library's distributions), so a seed replays the same game
// on every machine.
#include <cstdint>

namespace platform {

class Random {
public:
    static void Seed(uint64_t seed);
    // The seed last given to Seed (0 before any), so that a stream of its own (the
    // weather's) can follow the same seed without drawing from this one.
    static uint64_t LastSeed() { return seed_; }
    static uint64_t NextU64();
    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max] (both ends included).
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float Value();

private:
    static inline uint64_t seed_ = 0;
    static inline uint64_t state_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                                        0x2545F4914F6CDD1Dull};
};

} // namespace platform
