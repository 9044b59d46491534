#pragma once
// A smooth curve through the spline object's children: every direct child (active or
// not) is a control point, in sibling order, at its local position. The curve passes
// through each of them, so the first child is where it starts and the last where it
// ends. Put anything else the road needs (its mesh, its collider) on the spline object
// itself or on another object, not beside the control points.
//
// The curve is a centripetal Catmull-Rom spline: it goes through every point, never
// loops or overshoots at points spaced unevenly (long straights next to tight bends),
// and needs no handles, so content lists only positions. The ends carry on straight
// as if there were one more point mirrored beyond them.
//
// Parameters t are normalised by arc length: t = 0.5 is half way along the curve by
// distance, whatever the spacing of the points. The curve is measured once into a fine
// polyline with a table of distances and measured again only when a control point has
// moved or one was added or removed, so length and nearest-point queries are cheap.
//
//   {"name": "BerlinExit", "components": [{"type": "Spline"}],
//    "children": [{"name": "0", "position": [0, 0, 0]}, {"name": "1", "position": [0, 0, 120]},
//                 {"name": "2", "position": [40, 0, 260]}]}
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// A point of the curve taken at a steady spacing, in the spline's local space (for road
// ribbons, fences, lane markings).
struct SplineSample {
    Vector3 position{0};
    Vector3 tangent{0, 0, 1}; // unit, in the direction of travel
    Vector3 right{1, 0, 0};   // unit, level: perpendicular to the tangent and the up hint
    float distance = 0;       // along the curve from its start, local units
    float parameter = 0;      // 0..1
};

class Spline : public Component {
public:
    // The curve closes from the last control point back to the first (3 points or more).
    bool closed = false;
    // Spacing of the measuring polyline, in local units. Smaller is more exact and
    // costs memory and query time; each stretch between two points gets at least 8.
    float resolution = 1.0f;

    static void Fields(FieldSet<Spline>& f);

    // ---- control points
    size_t ControlPointCount() const;
    Transform* ControlPoint(size_t i) const;
    // The normalised parameter at which the curve passes control point i (0 for the
    // first, 1 for the last of an open spline).
    float ControlPointParameter(size_t i) const;
    // The control point nearest to a world position, or -1 when there is none.
    int NearestControlPoint(const Vector3& worldPoint, float* distance = nullptr) const;
    // Turns control point i to face along the curve where it passes it (world up kept up),
    // so the point's rotation can place a vehicle on the road.
    void BakeOrientation(size_t i);
    void BakeOrientations();

    // ---- measures and queries
    // Arc length in world units (the spline's scale included).
    float Length() const;
    // Arc length in the spline's local units.
    float LocalLength() const;

    Vector3 GetLocalPoint(float t) const;
    Vector3 GetWorldPoint(float t) const;
    // Unit tangent in the direction of increasing t.
    Vector3 GetLocalTangent(float t) const;
    Vector3 GetWorldTangent(float t) const;
    // A rotation that looks along the curve at t, in world space.
    Quaternion GetWorldRotation(float t, const Vector3& worldUp = Vec3::up) const;

    // The parameter 0..1 of the curve's point nearest to a point given in the spline's
    // local space. Of two equally near points the one earlier on the curve wins. A curve
    // of one point (or none) answers 0.
    float NearestParameter(const Vector3& localPoint) const;
    // The same for a point given in world space.
    float NearestParameterWorld(const Vector3& worldPoint) const;

    // Points along the whole curve at an even spacing as close to `spacing` (local
    // units) as fits a whole number of steps; the first and the last point are the ends.
    std::vector<SplineSample> Sample(float spacing, const Vector3& localUp = Vec3::up) const;

    // Measures the curve again now; queries do this by themselves when the control
    // points have changed.
    void Rebuild() const;

private:
    struct Edge {
        int segment;     // stretch between control points `segment` and `segment + 1`
        float u0, u1;    // curve parameter within the stretch at the edge's ends
        float s0;        // distance along the curve at the edge's start
        float length;
    };
    struct Chunk {
        Vector3 center;
        float radius;
        size_t first, last; // edges [first, last)
    };
    void EnsureBuilt() const;
    bool ControlPointsChanged() const;
    size_t SegmentCount() const;
    // The exact curve on stretch `segment` at parameter u (0..1), in doubles.
    glm::dvec3 Evaluate(int segment, double u) const;
    glm::dvec3 Derivative(int segment, double u) const;
    // Where on which stretch a normalised parameter lands.
    void Locate(float t, int& segment, double& u) const;

    mutable std::vector<Transform*> sources_;
    mutable std::vector<Vector3> points_;
    mutable bool builtClosed_ = false;
    mutable float builtResolution_ = 0;
    mutable bool built_ = false;
    mutable std::vector<Vector3> vertices_;
    mutable std::vector<Edge> edges_;
    mutable std::vector<Chunk> chunks_;
    mutable std::vector<std::pair<float, size_t>> order_; // scratch of the nearest-point search
    mutable std::vector<float> pointDistance_; // distance along the curve of each control point
    mutable double length_ = 0;
    mutable Matrix4 worldLengthMatrix_{0};
    mutable float worldLength_ = -1;
};

} // namespace platform
