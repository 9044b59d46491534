/*
 * The draws all come from one shared 64-bit state that Next advances, so their order decides every
 * later value until Reseed.
 */
#include "weather/WeatherRandom.h"

#include "platform/core/Random.h"

namespace game {

void WeatherRandom::Reseed() { state_ = platform::Random::LastSeed() ^ 0x5EA7B0A7D1CEull; }

// SplitMix64: tiny, and good enough for weather.
uint64_t WeatherRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 24 bits fit a float exactly, and dividing by 2^24 - 1 lets 1 itself come up.
float WeatherRandom::Value() { return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1); }

float WeatherRandom::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

int WeatherRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracting in 64 bits keeps a span wider than int from overflowing.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Next() % span));
}

} // namespace game
