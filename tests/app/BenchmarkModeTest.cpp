// The figures the benchmark prints for a view, and the icon's scaling.
#include <gtest/gtest.h>

#include <numeric>

#include "app/BenchmarkMode.h"
#include "app/IconRenderMode.h"

TEST(BenchmarkMode, MedianNinetyFifthPercentileAndWorstByNearestRank) {
    std::vector<double> ms(100);
    std::iota(ms.begin(), ms.end(), 1.0); // 1 .. 100 ms, shuffled order should not matter
    std::swap(ms[0], ms[99]);
    const app::ViewFigures f = app::Summarise(ms, {300, 100, 200}, {5, 5, 9});
    EXPECT_DOUBLE_EQ(f.medianMs, 50);
    EXPECT_DOUBLE_EQ(f.p95Ms, 95);
    EXPECT_DOUBLE_EQ(f.worstMs, 100);
    EXPECT_EQ(f.drawCalls, 200);
    EXPECT_EQ(f.uiDrawCalls, 5);
    // One frame is its own median, percentile and worst; none gives zeros, not a crash.
    const app::ViewFigures one = app::Summarise({7.5}, {12}, {1});
    EXPECT_DOUBLE_EQ(one.medianMs, 7.5);
    EXPECT_DOUBLE_EQ(one.p95Ms, 7.5);
    EXPECT_DOUBLE_EQ(one.worstMs, 7.5);
    const app::ViewFigures none = app::Summarise({}, {}, {});
    EXPECT_EQ(none.worstMs, 0);
    EXPECT_EQ(none.drawCalls, 0);
    EXPECT_EQ(app::FormatViewLine("Cab view", f).rfind("Cab view           ", 0), 0u)
        << app::FormatViewLine("Cab view", f);
}

TEST(IconRenderMode, TheCentreSquareIsAveragedDownToEachSize) {
    // 6 x 4: two columns either side are cut off; the 4 x 4 middle is a left half of 0 and a
    // right half of 200 (all channels).
    const int w = 6, h = 4;
    std::vector<uint8_t> rgba(w * h * 4, 99);
    for (int y = 0; y < h; ++y)
        for (int x = 1; x < 5; ++x)
            for (int c = 0; c < 4; ++c) rgba[(y * w + x) * 4 + c] = x < 3 ? 0 : 200;
    // The middle 4 x 4 starts at column 1: columns 1-2 are 0, 3-4 are 200.
    const std::vector<uint8_t> two = app::SquareIcon(rgba, w, h, 2);
    ASSERT_EQ(two.size(), 16u);
    EXPECT_EQ(two[0], 0);
    EXPECT_EQ(two[4], 200);
    const std::vector<uint8_t> one = app::SquareIcon(rgba, w, h, 1);
    EXPECT_EQ(one[0], 100);
    // Bigger than the picture: every pixel still takes one source pixel.
    EXPECT_EQ(app::SquareIcon(rgba, w, h, 8).size(), 8u * 8 * 4);
    for (int size : app::IconSizes()) EXPECT_LE(size, app::kIconRenderSize);
}
