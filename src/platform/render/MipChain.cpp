#include "platform/render/MipChain.h"

#include <algorithm>
#include <cmath>

namespace platform {

int MipSide(int side, int level) { return std::max(1, side >> level); }

int MipLevelCount(int width, int height) {
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side >>= 1) ++levels;
    return levels;
}

namespace {

// Where each pixel of the smaller side reads the larger one: the pixel below and its weight
// for the one above (clamped at the edges).
struct Tap {
    int i0, i1;
    int w256; // of i1, in 1/256
};

std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    for (int x = 0; x < to; ++x) {
        const float s = (static_cast<float>(x) + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f;
        const float f = std::floor(s);
        const int i = static_cast<int>(f);
        taps[static_cast<size_t>(x)] = {std::clamp(i, 0, from - 1), std::clamp(i + 1, 0, from - 1),
                                        static_cast<int>((s - f) * 256.0f)};
    }
    return taps;
}

} // namespace

// The software renderer's linear filter: weights of 1/256 and each step rounded to the
// nearest, ties up. Matching it keeps every texel the driver would have made.
int Lerp8(int a, int b, int w256) { return a + (((b - a) * w256 + 128) >> 8); }

void HalveRgba8(const uint8_t* src, int width, int height, std::vector<uint8_t>& dst) {
    const int w = MipSide(width, 1), h = MipSide(height, 1);
    dst.resize(static_cast<size_t>(w) * h * 4);
    const size_t stride = static_cast<size_t>(width) * 4;
    if (width % 2 == 0 && height % 2 == 0) {
        // The usual case: each pixel the mean of a 2x2 block, along the rows first.
        auto mean = [](int a, int b) { return (a + b + 1) >> 1; };
        for (int y = 0; y < h; ++y) {
            const uint8_t* a = src + static_cast<size_t>(2 * y) * stride;
            const uint8_t* b = a + stride;
            uint8_t* out = &dst[static_cast<size_t>(y) * w * 4];
            for (int x = 0; x < w; ++x, a += 8, b += 8, out += 4)
                for (int c = 0; c < 4; ++c)
                    out[c] = static_cast<uint8_t>(mean(mean(a[c], a[c + 4]), mean(b[c], b[c + 4])));
        }
        return;
    }
    const std::vector<Tap> tx = Taps(width, w), ty = Taps(height, h);
    for (int y = 0; y < h; ++y) {
        const Tap& vy = ty[static_cast<size_t>(y)];
        const uint8_t* r0 = src + static_cast<size_t>(vy.i0) * stride;
        const uint8_t* r1 = src + static_cast<size_t>(vy.i1) * stride;
        uint8_t* out = &dst[static_cast<size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x, out += 4) {
            const Tap& vx = tx[static_cast<size_t>(x)];
            for (int c = 0; c < 4; ++c) {
                const int bottom = Lerp8(r0[vx.i0 * 4 + c], r0[vx.i1 * 4 + c], vx.w256);
                const int top = Lerp8(r1[vx.i0 * 4 + c], r1[vx.i1 * 4 + c], vx.w256);
                out[c] = static_cast<uint8_t>(Lerp8(bottom, top, vy.w256));
            }
        }
    }
}

} // namespace platform
