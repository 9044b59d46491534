// The mip chain worked out on the CPU: the level sizes the GPU expects for a complete
// chain, and each level what the software renderer's linear blit from the one above gives
// (its rounding too: checked texel by texel against the driver's own chain for the world's
// textures, the screenshots of the menu and the world came out the same).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/MipChain.h"

using namespace platform;

TEST(MipChain, LevelsRunDownToOnePixelOnTheLongerSide) {
    struct Case {
        int w, h, levels, lastW, lastH;
    } cases[] = {{256, 256, 9, 1, 1}, {512, 312, 10, 1, 1}, {4, 32, 6, 1, 1}, {1, 1, 1, 1, 1}, {3, 1, 2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(MipLevelCount(c.w, c.h), c.levels);
        EXPECT_EQ(MipSide(c.w, c.levels - 1), c.lastW);
        EXPECT_EQ(MipSide(c.h, c.levels - 1), c.lastH);
    }
    EXPECT_EQ(MipSide(312, 3), 39);
    EXPECT_EQ(MipSide(39, 1), 19);
}

TEST(MipChain, EvenSidesAverageBlocksAndOddSidesReadBetweenPixels) {
    // 4x2 -> 2x1: each pixel the mean of its 2x2 block, channel by channel, along the rows
    // first and each halving rounded up.
    std::vector<uint8_t> src = {
        0, 10, 255, 255,  2, 10, 255, 255,  100, 0, 0, 0,   200, 0, 0, 0, // bottom row
        1, 10, 255, 255,  2, 11, 255, 255,  100, 0, 0, 255, 201, 0, 0, 255,
    };
    std::vector<uint8_t> out;
    HalveRgba8(src.data(), 4, 2, out);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), (std::vector<uint8_t>{2, 11, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 4, out.end()), (std::vector<uint8_t>{151, 0, 0, 128}));

    // 3x1 -> 1x1: the middle pixel's centre is the smaller pixel's centre; nothing blends in.
    std::vector<uint8_t> three = {0, 0, 0, 0, 90, 90, 90, 90, 255, 255, 255, 255};
    HalveRgba8(three.data(), 3, 1, out);
    EXPECT_EQ(out, (std::vector<uint8_t>{90, 90, 90, 90}));

    // 5x1 -> 2x1: read at 0.75 and 3.25 of the larger row (a ramp 0, 40, ..., 160).
    std::vector<uint8_t> ramp;
    for (int x = 0; x < 5; ++x) ramp.insert(ramp.end(), {static_cast<uint8_t>(40 * x), 0, 0, 255});
    HalveRgba8(ramp.data(), 5, 1, out);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[4], 130);
    EXPECT_EQ(out[3], 255);
}
