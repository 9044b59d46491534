#include "gl/CpuBloom.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {

namespace {

// A value as an 8-bit image keeps it (no call into the maths library: it would cost more
// than the rest of the work on a pixel).
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The two texels and their weights (times `k`) of a bilinear tap at `p` (in texels, from
// the first texel's edge) along an axis of `n` texels with clamped edges.
void Linear(float p, int n, float k, int* at, float* w) {
    p -= 0.5f;
    const float p0 = std::floor(p), f = p - p0;
    const int i = static_cast<int>(p0);
    at[0] = std::clamp(i, 0, n - 1), w[0] = k * (1 - f);
    at[1] = std::clamp(i + 1, 0, n - 1), w[1] = k * f;
}

} // namespace

void CpuBloom::Glow(const std::vector<uint8_t>& quarter, const Sizes& s, float threshold, float knee,
                     std::vector<uint8_t>& glow) {
    const int cw = s.coreW, ch = s.coreH, ww = s.wideW, wh = s.wideH, qw = s.quarterW, qh = s.quarterH;
    const size_t cn = static_cast<size_t>(cw) * ch;
    core_.resize(cn * 3);
    glow.resize(cn * 4);

    // The bright part: the average of the quarter's two by two texels under each texel of
    // the eighth, by luminance above the threshold with a soft knee, scaled so that white
    // gives its full colour. Most of a frame is below it.
    const float kneeW = std::max(knee, 1e-4f), gain = 1.0f / std::max(1.0f - threshold, 0.05f);
    bool any = false;
    for (int y = 0; y < ch; ++y) {
        const uint8_t* r0 = &quarter[static_cast<size_t>(std::min(2 * y, qh - 1)) * qw * 4];
        const uint8_t* r1 = &quarter[static_cast<size_t>(std::min(2 * y + 1, qh - 1)) * qw * 4];
        for (int x = 0; x < cw; ++x) {
            const int a = std::min(2 * x, qw - 1) * 4, b = std::min(2 * x + 1, qw - 1) * 4;
            float c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = static_cast<float>(r0[a + k] + r0[b + k] + r1[a + k] + r1[b + k]) * (0.25f / 255.0f);
            const float bright = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
            float scale = 0.0f;
            if (bright > threshold - kneeW) {
                float soft = std::min(bright - threshold + kneeW, 2.0f * kneeW);
                soft = soft * soft / (4.0f * kneeW);
                scale = std::max(soft, bright - threshold) * gain / std::max(bright, 1e-4f);
                any = true;
            }
            const size_t i = static_cast<size_t>(y) * cw + x;
            for (int k = 0; k < 3; ++k) core_[k * cn + i] = std::min(c[k] * scale, 1.0f);
        }
    }
    if (!any) {
        // Nothing bright: no glow (the common case at night away from lamps, and indoors).
        for (size_t i = 0; i < cn; ++i) glow[i * 4] = glow[i * 4 + 1] = glow[i * 4 + 2] = 0, glow[i * 4 + 3] = 255;
        return;
    }

    // The wide glow. At each point of a grid of the wide glow's pixel centres, reaching two
    // beyond each edge: the average of four bilinear taps of the eighth a texel either side
    // (the four by four texels round it). Each axis's taps are worked out once.
    const int gw = ww + 4, gh = wh + 4;
    auto taps = [](std::vector<Tap>& out, int gridN, int wideN, int coreN) {
        out.resize(static_cast<size_t>(gridN));
        const float step = static_cast<float>(coreN) / static_cast<float>(wideN);
        for (int i = 0; i < gridN; ++i) {
            const float p = (static_cast<float>(i - 2) + 0.5f) * step;
            Linear(p - 1.0f, coreN, 0.5f, out[i].at, out[i].w);
            Linear(p + 1.0f, coreN, 0.5f, out[i].at + 2, out[i].w + 2);
        }
    };
    taps(columnTaps_, gw, ww, cw);
    taps(rowTaps_, gh, wh, ch);
    // Along the rows first (planar: channel, row of the eighth, grid column), then down.
    rows_.resize(static_cast<size_t>(3) * ch * gw);
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < ch; ++y) {
            const float* src = &core_[k * cn + static_cast<size_t>(y) * cw];
            float* dst = &rows_[(static_cast<size_t>(k) * ch + y) * gw];
            for (int x = 0; x < gw; ++x) {
                const Tap& t = columnTaps_[x];
                dst[x] = t.w[0] * src[t.at[0]] + t.w[1] * src[t.at[1]] + t.w[2] * src[t.at[2]] + t.w[3] * src[t.at[3]];
            }
        }
    const size_t gn = static_cast<size_t>(gw) * gh;
    grid_.resize(gn * 3);
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < gh; ++y) {
            const Tap& t = rowTaps_[y];
            const float* r = &rows_[static_cast<size_t>(k) * ch * gw];
            float* dst = &grid_[k * gn + static_cast<size_t>(y) * gw];
            for (int x = 0; x < gw; ++x)
                dst[x] = t.w[0] * r[t.at[0] * gw + x] + t.w[1] * r[t.at[1] * gw + x] + t.w[2] * r[t.at[2] * gw + x] +
                         t.w[3] * r[t.at[3] * gw + x];
        }
    // A round tent over the grid: the centre, the four diagonal neighbours and the four
    // two out along the axes.
    const size_t wn = static_cast<size_t>(ww) * wh;
    wide_.resize(wn * 3);
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < wh; ++y) {
            const float* g = &grid_[k * gn + static_cast<size_t>(y + 2) * gw + 2];
            float* dst = &wide_[k * wn + static_cast<size_t>(y) * ww];
            for (int x = 0; x < ww; ++x) {
                const float* c = g + x;
                dst[x] = 0.25f * c[0] + 0.125f * (c[-gw - 1] + c[-gw + 1] + c[gw - 1] + c[gw + 1]) +
                         0.0625f * (c[-2] + c[2] + c[-2 * gw] + c[2 * gw]);
            }
        }

    // The sum: each texel of the bright part and twice the wide glow under it, stretched
    // over the eighth by bilinear taps at the texels' centres (along the rows first).
    const float sx = static_cast<float>(ww) / static_cast<float>(cw), sy = static_cast<float>(wh) / static_cast<float>(ch);
    stretched_.resize(static_cast<size_t>(3) * wh * cw);
    for (int x = 0; x < cw; ++x) {
        int at[2];
        float w[2];
        Linear((static_cast<float>(x) + 0.5f) * sx, ww, 2.0f, at, w);
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < wh; ++y) {
                const float* src = &wide_[k * wn + static_cast<size_t>(y) * ww];
                stretched_[(static_cast<size_t>(k) * wh + y) * cw + x] = w[0] * src[at[0]] + w[1] * src[at[1]];
            }
    }
    for (int y = 0; y < ch; ++y) {
        int at[2];
        float w[2];
        Linear((static_cast<float>(y) + 0.5f) * sy, wh, 1.0f, at, w);
        uint8_t* out = &glow[static_cast<size_t>(y) * cw * 4];
        for (int k = 0; k < 3; ++k) {
            const float* a = &stretched_[(static_cast<size_t>(k) * wh + at[0]) * cw];
            const float* b = &stretched_[(static_cast<size_t>(k) * wh + at[1]) * cw];
            const float* c = &core_[k * cn + static_cast<size_t>(y) * cw];
            for (int x = 0; x < cw; ++x) out[x * 4 + k] = Byte(c[x] + w[0] * a[x] + w[1] * b[x]);
        }
        for (int x = 0; x < cw; ++x) out[x * 4 + 3] = 255;
    }
}

} // namespace platform::gl
