// The bloom the CPU works out for a software renderer, on small frames of known content:
// any frame size is worked out within its images, nothing bright gives no glow, and a
// bright block glows round itself, falling off with distance and the same either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gl/CpuBloom.h"

using platform::gl::CpuBloom;

namespace {

// A quarter of qw x qh, black but for a white block of bw x bh quarter texels at (bx, by).
std::vector<uint8_t> Quarter(int qw, int qh, int bx, int by, int bw, int bh) {
    std::vector<uint8_t> q(static_cast<size_t>(qw) * qh * 4, 0);
    for (int y = 0; y < qh; ++y)
        for (int x = 0; x < qw; ++x) {
            uint8_t* p = &q[(static_cast<size_t>(y) * qw + x) * 4];
            const bool lit = x >= bx && x < bx + bw && y >= by && y < by + bh;
            p[0] = p[1] = p[2] = lit ? 255 : 0;
            p[3] = 255;
        }
    return q;
}

CpuBloom::Sizes SizesOf(int frameW, int frameH) {
    auto at = [](int v, int shift) { return std::max(1, v >> shift); };
    return {at(frameW, 2), at(frameH, 2), at(frameW, 3), at(frameH, 3), at(frameW, 5), at(frameH, 5)};
}

TEST(CpuBloom, WorksAnyFrameSizeOutAndGlowsOnlyRoundWhatIsBright) {
    CpuBloom bloom;
    std::vector<uint8_t> glow;
    // Frame sizes from one pixel up, even and uneven; the same instance for all (its images
    // are sized again for each).
    const int sizes[][2] = {{1, 1}, {3, 2}, {17, 9}, {33, 31}, {853, 480}, {1280, 720}};
    for (const auto& wh : sizes) {
        SCOPED_TRACE(std::to_string(wh[0]) + "x" + std::to_string(wh[1]));
        const CpuBloom::Sizes s = SizesOf(wh[0], wh[1]);
        bloom.Glow(Quarter(s.quarterW, s.quarterH, 0, 0, 0, 0), s, 0.85f, 0.1f, glow);
        ASSERT_EQ(glow.size(), static_cast<size_t>(s.coreW) * s.coreH * 4);
        EXPECT_TRUE(std::all_of(glow.begin(), glow.end(), [&, i = size_t(0)](uint8_t v) mutable {
            return (i++ % 4 == 3) ? v == 255 : v == 0;
        })) << "a black frame glows";
        bloom.Glow(Quarter(s.quarterW, s.quarterH, 0, 0, s.quarterW, s.quarterH), s, 0.85f, 0.1f, glow);
        EXPECT_EQ(*std::min_element(glow.begin(), glow.end()), 255) << "a white frame is not white all over";
    }

    // A white block of 4x4 quarter texels (2x2 of the eighth) in the middle of a 1280x720
    // frame: full where it is, round and even about it, fading out, nothing far away.
    const CpuBloom::Sizes s = SizesOf(1280, 720);
    bloom.Glow(Quarter(s.quarterW, s.quarterH, 158, 88, 4, 4), s, 0.85f, 0.1f, glow);
    auto at = [&](int x, int y) { return glow[(static_cast<size_t>(y) * s.coreW + x) * 4]; };
    EXPECT_EQ(at(79, 44), 255);
    EXPECT_EQ(at(80, 45), 255);
    for (int d : {3, 6}) {
        SCOPED_TRACE("texels out: " + std::to_string(d));
        EXPECT_GT(at(80 + d, 45), 0);
        EXPECT_NEAR(at(80 + d, 45), at(79 - d, 45), 3) << "not even left and right";
        EXPECT_NEAR(at(80, 45 + d), at(80, 44 - d), 3) << "not even up and down";
        EXPECT_NEAR(at(80 + d, 45), at(80, 45 + d), 6) << "not round";
    }
    EXPECT_GT(at(83, 45), at(86, 45));
    EXPECT_EQ(at(80 + 30, 45 + 30), 0);
}

} // namespace
