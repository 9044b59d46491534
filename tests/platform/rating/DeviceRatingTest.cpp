// The device rating: a real measurement headless, the kept score, and kept values that
// cannot be a score.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/rating/DeviceRating.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"

using namespace platform;

namespace {
class Rating : public ::testing::Test {
protected:
    void SetUp() override { Stores::OpenInMemory(); }
    void TearDown() override {
        DeviceRating::SetMeasurer(nullptr);
        Stores::Close();
    }
    Runtime rt;
};
} // namespace

// Without a GPU the CPU half is measured and counts twice; the scene's own physics world
// is neither stepped nor left with the measurement's bodies.
TEST_F(Rating, HeadlessMeasuresTheCpuAndLeavesTheSceneAlone) {
    auto* world = rt.AddSystem(std::make_unique<PhysicsWorld>());
    const size_t steps = world->stepCount();
    const DeviceRating::Result r = DeviceRating::Measure();
    EXPECT_FALSE(r.gpuMeasured);
    EXPECT_TRUE(std::isfinite(r.total()));
    EXPECT_GT(r.cpu, 0.0f);
    EXPECT_LE(r.cpu, 10.0f);
    EXPECT_EQ(r.gpu, r.cpu);
    EXPECT_EQ(world->stepCount(), steps);
    EXPECT_EQ(world->colliderCount(), 0u);
    EXPECT_EQ(PhysicsWorld::Current(), world);
    EXPECT_EQ(rt.activeScene().Roots().size(), 0u);
}

// Measured once, then read back; a kept value that is no score is measured again and
// replaced.
TEST_F(Rating, TheScoreIsKeptAndBadKeptValuesAreMeasuredAgain) {
    int measured = 0;
    DeviceRating::SetMeasurer([&] {
        ++measured;
        DeviceRating::Result r;
        r.cpu = 6.5f;
        r.gpu = 7.0f;
        return r;
    });
    EXPECT_FLOAT_EQ(DeviceRating::TotalScore(), 13.5f);
    EXPECT_FLOAT_EQ(DeviceRating::TotalScore(), 13.5f);
    EXPECT_EQ(measured, 1);
    EXPECT_FLOAT_EQ(Stores::Plain().GetFloat(DeviceRating::kScoreKey), 13.5f);

    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f, 21.0f};
    for (float v : bad) {
        Stores::Plain().SetFloat(DeviceRating::kScoreKey, v);
        EXPECT_FLOAT_EQ(DeviceRating::TotalScore(), 13.5f) << v;
    }
    Stores::Plain().SetString(DeviceRating::kScoreKey, "fast");
    EXPECT_FLOAT_EQ(DeviceRating::TotalScore(), 13.5f) << "a kept value of another kind";
    EXPECT_EQ(measured, 6);

    // A measurement that gives no number is a failure, not a score.
    Stores::Plain().SetFloat(DeviceRating::kScoreKey, std::numeric_limits<float>::quiet_NaN());
    DeviceRating::SetMeasurer([] {
        DeviceRating::Result r;
        r.cpu = std::numeric_limits<float>::quiet_NaN();
        return r;
    });
    EXPECT_THROW(DeviceRating::TotalScore(), std::runtime_error);
}

TEST(RatingClasses, ByScore) {
    using C = DeviceRating::Class;
    const std::pair<float, C> cases[] = {{0, C::Low},        {12, C::Low},  {12.01f, C::Medium}, {15, C::Medium},
                                         {15.5f, C::Medium}, {16, C::High}, {20, C::High}};
    for (auto [score, cls] : cases) EXPECT_EQ(DeviceRating::Classify(score), cls) << score;
}
