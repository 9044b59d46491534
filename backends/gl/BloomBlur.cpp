#include "gl/BloomBlur.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {

namespace {

// What an 8-bit image keeps of a value.
float Stored(float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; }

// The two texels and their weights (times `k`) of a bilinear tap at `u` (0..1) along an
// axis of `n` texels with clamped edges.
void Linear(float u, int n, float k, int* at, float* w) {
    const float p = u * static_cast<float>(n) - 0.5f;
    const float p0 = std::floor(p), f = p - p0;
    const int i = static_cast<int>(p0);
    at[0] = std::clamp(i, 0, n - 1), w[0] = k * (1 - f);
    at[1] = std::clamp(i + 1, 0, n - 1), w[1] = k * f;
}

} // namespace

void BloomBlur::Glow(const std::vector<uint8_t>& quarter, const Sizes& s, float threshold, float knee,
                     std::vector<uint8_t>& glow) {
    const int cw = s.coreW, ch = s.coreH, ww = s.wideW, wh = s.wideH, qw = s.quarterW, qh = s.quarterH;
    const size_t cn = static_cast<size_t>(cw) * ch, wn = static_cast<size_t>(ww) * wh;
    core_.resize(cn * 3);
    wide_.assign(wn * 3, 0.0f);
    glow.resize(cn * 4);

    // The bright part: the average of the quarter's two by two texels under each texel of
    // the eighth, by luminance above the threshold with a soft knee, scaled so that white
    // gives its full colour.
    const float kneeW = std::max(knee, 1e-4f);
    for (int y = 0; y < ch; ++y) {
        const int y0 = std::min(2 * y, qh - 1), y1 = std::min(2 * y + 1, qh - 1);
        for (int x = 0; x < cw; ++x) {
            const int x0 = std::min(2 * x, qw - 1), x1 = std::min(2 * x + 1, qw - 1);
            float c[3];
            for (int k = 0; k < 3; ++k) {
                auto q = [&](int qx, int qy) { return static_cast<float>(quarter[(static_cast<size_t>(qy) * qw + qx) * 4 + k]); };
                c[k] = (q(x0, y0) + q(x1, y0) + q(x0, y1) + q(x1, y1)) * (0.25f / 255.0f);
            }
            const float bright = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
            float soft = std::clamp(bright - threshold + kneeW, 0.0f, 2.0f * kneeW);
            soft = soft * soft / (4.0f * kneeW);
            const float scale = std::max(soft, bright - threshold) / (std::max(bright, 1e-4f) * std::max(1.0f - threshold, 0.05f));
            const size_t i = static_cast<size_t>(y) * cw + x;
            for (int k = 0; k < 3; ++k) core_[k * cn + i] = Stored(c[k] * scale);
        }
    }

    // The wide glow: a round tent over nine points (the centre, the four diagonals four
    // texels of the eighth out, the four neighbours eight out along the axes), at each the
    // average of four bilinear taps a texel either side. Each axis's taps are worked out
    // once: five offsets along it, four texels each.
    static constexpr int kOffsets[5] = {-8, -4, 0, 4, 8};
    const float tx = 1.0f / static_cast<float>(cw), ty = 1.0f / static_cast<float>(ch);
    auto taps = [](std::vector<Tap>& out, int wideN, int coreN, float texel) {
        out.resize(static_cast<size_t>(wideN) * 5);
        for (int i = 0; i < wideN; ++i)
            for (int o = 0; o < 5; ++o) {
                const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(wideN) + texel * static_cast<float>(kOffsets[o]);
                Tap& t = out[static_cast<size_t>(i) * 5 + o];
                Linear(u - texel, coreN, 0.5f, t.at, t.w);
                Linear(u + texel, coreN, 0.5f, t.at + 2, t.w + 2);
            }
    };
    taps(columnTaps_, ww, cw, tx);
    taps(rowTaps_, wh, ch, ty);
    // Along the rows first: each row of the eighth at every column of the wide glow and
    // offset (planar: offset, channel, row, column).
    rows_.resize(static_cast<size_t>(5) * 3 * ch * ww);
    for (int o = 0; o < 5; ++o)
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < ch; ++y) {
                const float* src = &core_[k * cn + static_cast<size_t>(y) * cw];
                float* dst = &rows_[((static_cast<size_t>(o) * 3 + k) * ch + y) * ww];
                for (int x = 0; x < ww; ++x) {
                    const Tap& t = columnTaps_[static_cast<size_t>(x) * 5 + o];
                    dst[x] = t.w[0] * src[t.at[0]] + t.w[1] * src[t.at[1]] + t.w[2] * src[t.at[2]] + t.w[3] * src[t.at[3]];
                }
            }
    struct Point {
        int ox, oy; // indices into kOffsets
        float weight;
    };
    static constexpr Point kTent[9] = {{2, 2, 0.25f},   {1, 1, 0.125f},  {3, 1, 0.125f}, {1, 3, 0.125f}, {3, 3, 0.125f},
                                {0, 2, 0.0625f}, {4, 2, 0.0625f}, {2, 0, 0.0625f}, {2, 4, 0.0625f}};
    for (const Point& p : kTent)
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < wh; ++y) {
                const Tap& t = rowTaps_[static_cast<size_t>(y) * 5 + p.oy];
                const float* r = &rows_[(static_cast<size_t>(p.ox) * 3 + k) * ch * ww];
                float* dst = &wide_[k * wn + static_cast<size_t>(y) * ww];
                for (int x = 0; x < ww; ++x)
                    dst[x] += p.weight * (t.w[0] * r[t.at[0] * ww + x] + t.w[1] * r[t.at[1] * ww + x] +
                                          t.w[2] * r[t.at[2] * ww + x] + t.w[3] * r[t.at[3] * ww + x]);
            }
    for (float& v : wide_) v = Stored(v);

    // The sum: each texel of the bright part and twice the wide glow under it, in a
    // bilinear tap of the wide glow at the texel's centre.
    for (int y = 0; y < ch; ++y) {
        int ya[2];
        float yw[2];
        Linear((static_cast<float>(y) + 0.5f) * ty, wh, 1.0f, ya, yw);
        for (int x = 0; x < cw; ++x) {
            int xa[2];
            float xw[2];
            Linear((static_cast<float>(x) + 0.5f) * tx, ww, 1.0f, xa, xw);
            const size_t i = static_cast<size_t>(y) * cw + x;
            uint8_t* g = &glow[i * 4];
            for (int k = 0; k < 3; ++k) {
                const float* w = &wide_[k * wn];
                const float wide = yw[0] * (xw[0] * w[ya[0] * ww + xa[0]] + xw[1] * w[ya[0] * ww + xa[1]]) +
                                   yw[1] * (xw[0] * w[ya[1] * ww + xa[0]] + xw[1] * w[ya[1] * ww + xa[1]]);
                g[k] = static_cast<uint8_t>(std::lround(std::clamp(core_[k * cn + i] + 2.0f * wide, 0.0f, 1.0f) * 255.0f));
            }
            g[3] = 255;
        }
    }
}

} // namespace platform::gl
