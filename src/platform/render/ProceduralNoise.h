#pragma once
// Smooth value noise for procedural terrain heights and noise textures. Deterministic
// for a seed, so a tile or a texture looks the same on every run and every machine.
#include <cmath>
#include <cstdint>

namespace platform::noise {

inline float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF); // 0..1
}

inline float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise in 0..1; `period` > 0 makes it tile every `period` cells.
inline float Value(float x, float y, int seed, int period = 0) {
    float fx = std::floor(x), fy = std::floor(y);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    int x1 = x0 + 1, y1 = y0 + 1;
    if (period > 0) {
        auto wrap = [period](int v) { return ((v % period) + period) % period; };
        x0 = wrap(x0), x1 = wrap(x1), y0 = wrap(y0), y1 = wrap(y1);
    }
    float tx = Smooth(x - fx), ty = Smooth(y - fy);
    float a = Hash(x0, y0, seed), b = Hash(x1, y0, seed);
    float c = Hash(x0, y1, seed), d = Hash(x1, y1, seed);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// A few octaves of value noise, in 0..1.
inline float Fractal(float x, float y, int seed, int octaves = 4, int period = 0) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += Value(x, y, seed + i * 131, period) * amp;
        norm += amp;
        x *= 2, y *= 2;
        if (period > 0) period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

} // namespace platform::noise
