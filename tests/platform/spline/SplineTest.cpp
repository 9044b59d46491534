// Splines through their children: length, points by distance, nearest point, bake, samples,
// and the follower.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineFollower.h"

using namespace platform;

namespace {
constexpr float kPi = 3.14159265f;

// Builds a spline the way content does: each child is a control point, in order, with its position
// local to the spline. The component is added last, when all the children are in place.
Spline* MakeSpline(const std::string& name, const std::vector<Vector3>& points, Transform* parent = nullptr) {
    SceneObject* o = SceneObject::Create(name, parent);
    for (size_t i = 0; i < points.size(); ++i) {
        SceneObject* p = SceneObject::Create(std::to_string(i), &o->transform());
        p->transform().SetLocalPosition(points[i]);
    }
    return o->AddComponent<Spline>();
}

// Starts at +z and turns towards +x, so with 8 points the third is at (radius, 0, 0). The first
// point is not repeated at the end: the ring closes only when the spline's closed flag is set.
std::vector<Vector3> Circle(float radius, int n) {
    std::vector<Vector3> pts;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        pts.push_back({radius * std::sin(a), 0, radius * std::cos(a)});
    }
    return pts;
}

// A bend: straight on, a curve to the right, straight on again, points unevenly spaced.
std::vector<Vector3> Bend() { return {{0, 0, 0}, {0, 0, 80}, {5, 0, 100}, {30, 0, 120}, {200, 0, 125}}; }

// Compares by distance, so the tolerance covers all three axes together.
void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_LT(Distance(a, b), tol) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", "
                                   << b.z << ")";
}

class SplineFixture : public ::testing::Test {
protected:
    Runtime rt;
};
} // namespace

TEST_F(SplineFixture, StraightSplineIsMeasuredByDistance) {
    // Unevenly spaced points on one line: the parameter still runs evenly with distance.
    Spline* s = MakeSpline("Road", {{0, 0, 0}, {0, 0, 10}, {0, 0, 100}});
    EXPECT_NEAR(s->Length(), 100.0f, 1e-3f);
    ExpectNear(s->GetLocalPoint(0), {0, 0, 0}, 1e-4f);
    // Half the distance is 50 m, although the middle control point lies at 10 m.
    ExpectNear(s->GetLocalPoint(0.5f), {0, 0, 50}, 1e-2f);
    ExpectNear(s->GetLocalPoint(1), {0, 0, 100}, 1e-4f);
    ExpectNear(s->GetLocalTangent(0.3f), {0, 0, 1}, 1e-4f);
    EXPECT_NEAR(s->ControlPointParameter(0), 0.0f, 1e-6f);
    // The second point lies 10 m along 100 m, so its parameter is 0.1 and not the 0.5 its index
    // would suggest.
    EXPECT_NEAR(s->ControlPointParameter(1), 0.1f, 1e-4f);
    EXPECT_NEAR(s->ControlPointParameter(2), 1.0f, 1e-6f);
    // Parameters outside 0..1 stay at the ends.
    ExpectNear(s->GetLocalPoint(-3), {0, 0, 0}, 1e-4f);
    ExpectNear(s->GetLocalPoint(7), {0, 0, 100}, 1e-4f);
}

TEST_F(SplineFixture, ClosedCircleHasTheCircumference) {
    Spline* s = MakeSpline("Ring", Circle(50, 8));
    s->closed = true;
    EXPECT_NEAR(s->Length(), 2 * kPi * 50, 2 * kPi * 50 * 0.01f);
    // Between its control points the curve may leave the true circle, but by less than 1 m in 50.
    for (float t = 0; t <= 1.0f; t += 0.05f) EXPECT_NEAR(glm::length(s->GetLocalPoint(t)), 50.0f, 1.0f) << t;
    ExpectNear(s->GetLocalPoint(1), s->GetLocalPoint(0), 1e-3f); // a closed curve ends where it starts
    EXPECT_NEAR(s->ControlPointParameter(2), 0.25f, 1e-3f);
    // A quarter of the way round by distance is the third point, at 90 degrees.
    ExpectNear(s->GetLocalPoint(0.25f), {50, 0, 0}, 0.05f);
    ExpectNear(s->GetLocalTangent(0.25f), {0, 0, -1}, 1e-3f);

    // The flag is a plain field, and the next Length() has to take the change into account without
    // being told.
    s->closed = false;
    float open = s->Length();
    // Seven of the eight stretches remain, 7 / 8 of about 314 m, or roughly 275 m.
    EXPECT_NEAR(open, 2 * kPi * 50 * 7 / 8, 2 * kPi * 50 * 0.015f) << "open, the last stretch back is left out";
}

TEST_F(SplineFixture, NearestParameterAtEndsMiddleAndOffTheCurve) {
    Spline* s = MakeSpline("Road", {{0, 0, 0}, {0, 0, 100}});
    struct Case {
        Vector3 p;
        float t;
    };
    // Points beside the road project straight onto it, so (30, 0, 50) still gives 0.5. Points
    // before the start or past the end give 0 or 1.
    const Case cases[] = {
        {{0, 0, 0}, 0},      {{0, 0, 100}, 1},     {{0, 0, 50}, 0.5f},  {{30, 0, 50}, 0.5f},
        {{-4, 2, 30}, 0.3f}, {{0, 0, -20}, 0},     {{7, 0, 150}, 1},
    };
    for (const auto& c : cases) EXPECT_NEAR(s->NearestParameter(c.p), c.t, 1e-4f) << c.p.x << " " << c.p.z;

    // On a ring the parameter goes with the angle.
    Spline* ring = MakeSpline("Ring", Circle(50, 12));
    ring->closed = true;
    for (float deg : {10.0f, 95.0f, 180.0f, 300.0f}) {
        float a = deg * kDeg2Rad;
        // Lies 20 m outside the ring and 3 m above it, yet the nearest point of the ring keeps the
        // same angle. At 95 degrees the parameter is 95 / 360, about 0.264.
        Vector3 outside{70 * std::sin(a), 3, 70 * std::cos(a)};
        EXPECT_NEAR(ring->NearestParameter(outside), deg / 360.0f, 2e-3f) << deg;
    }
}

TEST_F(SplineFixture, ReversedPointsGiveTheMirroredParameter) {
    // A piece driven against its direction measures progress as 1 - t: the same curve
    // built backwards must agree.
    std::vector<Vector3> pts = Bend();
    Spline* fwd = MakeSpline("Fwd", pts);
    std::vector<Vector3> rev(pts.rbegin(), pts.rend());
    Spline* back = MakeSpline("Back", rev);
    EXPECT_NEAR(fwd->Length(), back->Length(), 1e-3f);
    // The points lie off the curve on both sides and along both the straights and the bend, with
    // one close to an end.
    for (Vector3 p : {Vector3(0, 0, 10), Vector3(3, 0, 95), Vector3(20, 0, 130), Vector3(120, 0, 110),
                      Vector3(199, 0, 125)}) {
        float t = fwd->NearestParameter(p);
        EXPECT_NEAR(back->NearestParameter(p), 1 - t, 1e-3f) << p.x << " " << p.z;
    }
    // Over a grid round the bend, the point found is as near as the nearest of a dense
    // sampling of the curve (the search skips far parts of the curve; it must not skip
    // the right one).
    std::vector<Vector3> dense;
    // The curve is roughly 300 m long, so neighbouring samples lie about 0.15 m apart.
    for (int i = 0; i <= 2000; ++i) dense.push_back(fwd->GetLocalPoint(i / 2000.0f));
    for (float x = -40; x <= 240; x += 28)
        for (float z = -20; z <= 160; z += 18) {
            // The height varies with the position, from 10 m below the curve to 13 m above it, so
            // the search is tried in three dimensions.
            Vector3 p{x, (x - z) * 0.05f, z};
            float found = Distance(p, fwd->GetLocalPoint(fwd->NearestParameter(p)));
            float sampled = std::numeric_limits<float>::infinity();
            for (const Vector3& q : dense) sampled = std::min(sampled, Distance(p, q));
            // The check is one-sided: the search may beat the samples, which miss the points
            // between them, but it may not be more than a centimetre worse.
            EXPECT_LE(found, sampled + 0.01f) << x << " " << z;
        }
}

TEST_F(SplineFixture, WorldSpaceFollowsTheSplinesTransform) {
    // Route roots are turned upside down and lowered; pieces may be scaled.
    SceneObject* root = SceneObject::Create("NavigationPath");
    root->transform().SetPositionAndRotation({0, -2, 0}, Euler(180, 0, 0));
    Spline* s = MakeSpline("Piece", Bend(), &root->transform());
    float local = s->LocalLength();
    // Turning and moving the parent leaves the length alone. Only the scale set below makes the
    // world length differ from the local one.
    EXPECT_NEAR(s->Length(), local, 1e-2f);
    s->transform().SetLocalScale({2, 2, 2});
    EXPECT_NEAR(s->Length(), 2 * local, 2e-2f);

    Vector3 world = s->GetWorldPoint(0.4f);
    ExpectNear(world, s->transform().TransformPoint(s->GetLocalPoint(0.4f)), 1e-3f);
    // The curve is level in the world, so a point 1 m above it still has the same nearest point.
    EXPECT_NEAR(s->NearestParameterWorld(world + Vector3(0, 1, 0)), 0.4f, 1e-3f);
    EXPECT_NEAR(s->NearestParameter(s->transform().InverseTransformPoint(world)), 0.4f, 1e-3f);
}

TEST_F(SplineFixture, MovedAddedAndRemovedPointsAreMeasuredAgain) {
    Spline* s = MakeSpline("Road", {{0, 0, 0}, {0, 0, 100}});
    EXPECT_NEAR(s->Length(), 100, 1e-3f);
    // Nothing tells the spline about the move: the next Length() has to notice it. The same goes
    // for the added and the removed child below.
    s->ControlPoint(1)->SetLocalPosition({0, 0, 50});
    EXPECT_NEAR(s->Length(), 50, 1e-3f);
    SceneObject* extra = SceneObject::Create("2", &s->transform());
    extra->transform().SetLocalPosition({0, 0, 80});
    EXPECT_NEAR(s->Length(), 80, 1e-3f);
    // 40 m along the new 80 m is 0.5. Against the old length of 50 m it would have been 0.8.
    EXPECT_NEAR(s->NearestParameter({0, 0, 40}), 0.5f, 1e-4f);
    // Destroyed at once and not at the end of a frame, as no frame runs before the next reading.
    DestroyImmediate(extra);
    EXPECT_NEAR(s->Length(), 50, 1e-3f);
}

TEST_F(SplineFixture, TooFewOrCoincidentPoints) {
    // Without points each query has a defined answer: zero, the origin, an empty list, or -1 for
    // the index.
    Spline* none = MakeSpline("None", {});
    EXPECT_EQ(none->Length(), 0);
    EXPECT_EQ(none->NearestParameter({1, 2, 3}), 0);
    EXPECT_EQ(none->GetLocalPoint(0.5f), Vector3(0));
    EXPECT_TRUE(none->Sample(1).empty());
    EXPECT_EQ(none->NearestControlPoint({0, 0, 0}), -1);

    Spline* one = MakeSpline("One", {{4, 0, 4}});
    EXPECT_EQ(one->Length(), 0);
    EXPECT_EQ(one->GetLocalPoint(0.7f), Vector3(4, 0, 4));
    EXPECT_EQ(one->NearestParameter({100, 0, 0}), 0);

    // The doubled points give stretches of zero length at both ends. Dividing by such a length
    // would produce values that are not finite, in the points or in the tangents.
    Spline* twice = MakeSpline("Twice", {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 10}});
    EXPECT_NEAR(twice->Length(), 10, 1e-3f);
    for (float t = 0; t <= 1; t += 0.1f) {
        EXPECT_TRUE(IsFinite(twice->GetLocalPoint(t))) << t;
        EXPECT_TRUE(IsFinite(twice->GetLocalTangent(t))) << t;
    }
    EXPECT_NEAR(twice->NearestParameter({1, 0, 5}), 0.5f, 1e-3f);
}

TEST_F(SplineFixture, BakedPointsFaceAlongTheRoadWithWorldUpKept) {
    SceneObject* root = SceneObject::Create("NavigationPath");
    // With the parent upside down, the parent's own up axis points to the ground. The points pass
    // below only if they are turned by the world's up.
    root->transform().SetRotation(Euler(180, 0, 0));
    Spline* s = MakeSpline("Piece", Bend(), &root->transform());
    s->BakeOrientations();
    for (size_t i = 0; i < s->ControlPointCount(); ++i) {
        Transform* p = s->ControlPoint(i);
        // The parameter goes by distance, so the tangent is taken at the control point itself and
        // not at i / (count - 1).
        float t = s->ControlPointParameter(i);
        EXPECT_NEAR(glm::dot(p->forward(), s->GetWorldTangent(t)), 1.0f, 1e-4f) << i;
        EXPECT_GT(p->up().y, 0.99f) << "a truck placed on it stands upright";
    }
    // The point is moved 1 m aside, while the next control point is some 30 m away, so index 3
    // must still win.
    EXPECT_EQ(s->NearestControlPoint(s->ControlPoint(3)->position() + Vector3(1, 0, 0)), 3);
}

TEST_F(SplineFixture, SamplesAreEvenlySpacedWithLevelRightVectors) {
    Spline* s = MakeSpline("Road", {{0, 0, 0}, {0, 0, 100}});
    // The spacing is an upper limit: 100 / 30 is rounded up to 4 steps, which gives five samples
    // with both ends included.
    auto samples = s->Sample(30);
    ASSERT_EQ(samples.size(), 5u) << "four even steps of 25 m";
    for (size_t i = 0; i < samples.size(); ++i) {
        ExpectNear(samples[i].position, {0, 0, 25.0f * i}, 1e-2f);
        ExpectNear(samples[i].right, {1, 0, 0}, 1e-4f);
        EXPECT_NEAR(samples[i].distance, 25.0f * i, 1e-2f);
    }
    EXPECT_EQ(samples.back().parameter, 1.0f);

    auto bend = MakeSpline("Bend", Bend())->Sample(2);
    for (size_t i = 1; i < bend.size(); ++i) {
        // The gap is measured in a straight line, which in the bend is slightly shorter than the
        // way along the curve. The tolerance leaves room for that.
        EXPECT_NEAR(Distance(bend[i].position, bend[i - 1].position), bend[1].distance, 0.05f);
        EXPECT_NEAR(glm::dot(bend[i].right, bend[i].tangent), 0, 1e-4f);
        EXPECT_NEAR(bend[i].right.y, 0, 1e-4f);
    }

    LogCapture log;
    EXPECT_TRUE(s->Sample(0).empty());
    EXPECT_TRUE(log.Contains("spacing must be above 0"));
}

TEST_F(SplineFixture, FollowerRunsToTheEndAndStops) {
    Spline* s = MakeSpline("Road", {{0, 0, 0}, {0, 0, 100}});
    // Moved aside, so that a follower using local instead of world positions would be caught.
    s->transform().SetPosition({10, 0, 0});
    SceneObject* marker = SceneObject::Create("Tractor");
    auto* f = marker->AddComponent<SplineFollower>();
    int ends = 0;
    f->onEndReached.AddListener([&] { ++ends; });
    f->speed = 10;
    // Follow places the marker at the start at once, as the check below runs before any frame.
    f->Follow(s);
    ExpectNear(marker->transform().position(), {10, 0, 0}, 1e-3f);
    // At 10 m/s for 5 s the marker covers 50 of the 100 m.
    rt.Frames(300, 1.0 / 60); // 5 s
    EXPECT_NEAR(f->Percent(), 0.5f, 1e-3f);
    ExpectNear(marker->transform().position(), {10, 0, 50}, 0.05f);
    ExpectNear(marker->transform().forward(), {0, 0, 1}, 1e-4f);
    // The 70 m still to run would lead 20 m past the end. The marker stays on the last point, and
    // the event fires once although frames keep coming.
    rt.Frames(420, 1.0 / 60); // 7 s more: past the end
    EXPECT_EQ(f->Percent(), 1.0f);
    EXPECT_TRUE(f->AtEnd());
    EXPECT_EQ(ends, 1);
    ExpectNear(marker->transform().position(), {10, 0, 100}, 1e-3f);

    // Placed at once, facing back along the route.
    f->speed = 0;
    f->orientation = SplineOrientation::Backward;
    f->SetPercent(0.25f);
    ExpectNear(marker->transform().position(), {10, 0, 25}, 1e-2f);
    ExpectNear(marker->transform().forward(), {0, 0, -1}, 1e-4f);
    // In the default wrap mode a value above 1 is held at the end.
    f->SetPercent(1.7f);
    EXPECT_EQ(f->Percent(), 1.0f);
}

TEST_F(SplineFixture, FollowerLoopsAndTurnsBack) {
    Spline* s = MakeSpline("Road", {{0, 0, 0}, {0, 0, 100}});
    auto* f = SceneObject::Create("Car")->AddComponent<SplineFollower>();
    f->spline = s;
    f->speed = 40;
    f->wrapMode = SplineWrapMode::Loop;
    f->SetPercent(0.9f);
    // 40 m/s for half a second is 20 m. From 90 m that leads to 110, which wraps round to 10.
    rt.Frames(30, 1.0 / 60); // 20 m
    EXPECT_NEAR(f->Percent(), 0.1f, 1e-3f);

    f->wrapMode = SplineWrapMode::PingPong;
    f->SetPercent(0.9f);
    rt.Frames(30, 1.0 / 60);
    EXPECT_NEAR(f->Percent(), 0.9f, 1e-3f) << "10 m to the end and 10 m back";
    // The follower keeps the direction it turned to, so the next 20 m lead from 90 back to 70.
    rt.Frames(30, 1.0 / 60);
    EXPECT_NEAR(f->Percent(), 0.7f, 1e-3f);
    // In this mode a value past the end is reflected: 0.25 too far becomes 1 - 0.25 = 0.75.
    f->SetPercent(1.25f);
    EXPECT_NEAR(f->Percent(), 0.75f, 1e-6f);
}
