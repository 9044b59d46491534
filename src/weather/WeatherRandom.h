#pragma once
// The weather's own random stream. Showers, strikes and flicker draw many numbers at times
// of their own (every frame of a flash), so drawing them from the game's source would shift
// everything else a seed decides (the job boards, the traffic) whenever it rains. The stream
// follows the game's seed: WeatherTs reseeds it when the world starts.
#include <cstdint>

namespace game {

class WeatherRandom {
public:
    // Restarts the stream from the game's seed.
    static void Reseed();
    // Uniform float in [min, max].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform integer in [min, maxExclusive).
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [0, 1].
    static float Value();

private:
    static uint64_t Next();
    static inline uint64_t state_ = 0x5EA7B0A7D1CEull;
};

} // namespace game
