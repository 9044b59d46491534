/*
 * Turns the positions of the child transforms into a curve and answers queries about it by arc
 * length. Queries that need the curve first go through EnsureBuilt, which compares the live
 * children and settings with the copy taken at the last build and calls Rebuild on a difference.
 * Rebuild walks the exact curve into a polyline with a running distance per edge, then groups the
 * edges into chunks with bounding spheres. Point and tangent queries use Locate to turn a
 * normalised distance into a stretch and a local parameter, then evaluate the exact curve there,
 * while the nearest-point search works on the polyline alone. The tables and the search scratch
 * are written inside const methods, so calls on one spline must not overlap across threads.
 */
#include "platform/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {
constexpr int kMinEdgesPerSegment = 8;
constexpr int kMaxEdgesPerSegment = 4096;
constexpr size_t kEdgesPerChunk = 32;
// Caps the steps in Sample; the result can hold one more entry than this, because both ends are
// included.
constexpr size_t kMaxSamples = 1'000'000;

glm::dvec3 D(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 F(const glm::dvec3& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// Knot spacing of the centripetal parameterisation: the square root of the distance.
// Coincident points would give a zero interval; a tiny one keeps the blend defined.
double KnotStep(const glm::dvec3& a, const glm::dvec3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-6); }
} // namespace

void Spline::Fields(FieldSet<Spline>& f) {
    f("closed", &Spline::closed)("resolution", &Spline::resolution);
    f.Method("BakeOrientations", &Spline::BakeOrientations);
}

// ---- control points

size_t Spline::ControlPointCount() const { return transform().childCount(); }

Transform* Spline::ControlPoint(size_t i) const { return i < transform().childCount() ? transform().GetChild(i) : nullptr; }

// The pointers in sources_ are only compared here, never followed, since a child from the last
// build may no longer exist. Rotations are not compared, so turning a control point does not cause
// a rebuild.
bool Spline::ControlPointsChanged() const {
    if (!built_ || builtClosed_ != closed || builtResolution_ != resolution) return true;
    const Transform& t = transform();
    size_t n = t.childCount();
    if (n != sources_.size()) return true;
    for (size_t i = 0; i < n; ++i) {
        Transform* c = t.GetChild(i);
        if (c != sources_[i] || c->localPosition() != points_[i]) return true;
    }
    return false;
}

void Spline::EnsureBuilt() const {
    if (ControlPointsChanged()) Rebuild();
}

size_t Spline::SegmentCount() const {
    size_t n = points_.size();
    if (n < 2) return 0;
    // A loop has one extra stretch from the last point back to the first: 4 points give 4
    // stretches closed and 3 open. Two points count as open even when closed is set.
    return closed && n >= 3 ? n : n - 1;
}

// Needs at least two points, which holds because callers take segment from SegmentCount or from an
// edge. The result runs from control point segment at u = 0 to the next one at u = 1.
glm::dvec3 Spline::Evaluate(int segment, double u) const {
    const int n = static_cast<int>(points_.size());
    const bool loop = closed && n >= 3;
    auto at = [&](int i) -> glm::dvec3 {
        // The second % n brings negative indices into range: with 4 points, -1 becomes 3, the last
        // point.
        if (loop) return D(points_[((i % n) + n) % n]);
        // Beyond the ends the curve carries on as if through a mirrored point.
        if (i < 0) return 2.0 * D(points_[0]) - D(points_[1]);
        // Reached when the last open stretch asks for the point after its end. With the last two
        // points at z = 120 and 260, the mirrored one lies at z = 400.
        if (i >= n) return 2.0 * D(points_[n - 1]) - D(points_[n - 2]);
        return D(points_[i]);
    };
    glm::dvec3 p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);
    // Two coincident control points make a stretch of no length, so each u gives the same place.
    if (glm::length(p2 - p1) < 1e-9) return p1;
    // Knots for the four points, built up from KnotStep. Its lower bound keeps the divisors below
    // above zero even when an outer neighbour coincides with p1 or p2. Points 4 apart give knots
    // 0, 2, 4, 6, and u = 0.5 gives t = 3.
    double t0 = 0, t1 = t0 + KnotStep(p0, p1), t2 = t1 + KnotStep(p1, p2), t3 = t2 + KnotStep(p2, p3);
    double t = t1 + (t2 - t1) * u;
    // Repeated linear blends: three between neighbouring points, two between those results, then
    // one. At t = t1 both a1 and a2 equal p1 and b2 has no weight, so the curve passes exactly
    // through p1; at t2 the same holds for p2.
    glm::dvec3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
    glm::dvec3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
    glm::dvec3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
    glm::dvec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
    glm::dvec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
    return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}

glm::dvec3 Spline::Derivative(int segment, double u) const {
    // A central difference in doubles is exact enough here and keeps the curve's
    // formula in one place.
    constexpr double h = 1e-4;
    // Clamping keeps both samples on this stretch, so the difference is one-sided at the ends.
    // Dividing by the real b - a keeps the scale right: 1e-4 at u = 0, 2e-4 in the middle.
    double a = std::max(0.0, u - h), b = std::min(1.0, u + h);
    return (Evaluate(segment, b) - Evaluate(segment, a)) / (b - a);
}

void Spline::Rebuild() const {
    const Transform& t = transform();
    size_t n = t.childCount();
    sources_.resize(n);
    points_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        sources_[i] = t.GetChild(i);
        points_[i] = sources_[i]->localPosition();
    }
    builtClosed_ = closed;
    // Stores the setting as given, not the corrected step. Otherwise a resolution of 0 would look
    // changed on each query and cause a rebuild and a warning every time.
    builtResolution_ = resolution;
    built_ = true;
    // Negative marks the cached world length as stale; Length measures it again on its next call.
    worldLength_ = -1;

    float step = resolution;
    if (!(step > 0) || !std::isfinite(step)) {
        Log::Warning("Spline on '", t.Path(), "': resolution must be above 0, found ", resolution, "; using 1");
        step = 1.0f;
    }

    // Cleared before the early return for no points, so a spline that lost its children keeps no
    // old curve.
    vertices_.clear();
    edges_.clear();
    chunks_.clear();
    pointDistance_.assign(n, 0.0f);
    length_ = 0;
    if (n == 0) return;
    // vertices_ holds one entry more than edges_: edge e runs from vertices_[e] to vertices_[e +
    // 1]. The chunk bounds and the nearest-point search rely on this.
    vertices_.push_back(points_[0]);
    size_t segments = SegmentCount();
    double s = 0;
    for (size_t seg = 0; seg < segments; ++seg) {
        pointDistance_[seg] = static_cast<float>(s);
        const Vector3& a = points_[seg];
        const Vector3& b = points_[(seg + 1) % n];
        double chord = glm::length(D(b) - D(a));
        // The straight distance sets the edge count: 120 units at a step of 2 give 60 edges, while
        // 3 units give 2, raised to 8 so that a short bend keeps its shape.
        int k = static_cast<int>(std::ceil(chord / step));
        k = std::clamp(k, kMinEdgesPerSegment, kMaxEdgesPerSegment);
        glm::dvec3 prev = D(vertices_.back());
        for (int j = 1; j <= k; ++j) {
            double u = static_cast<double>(j) / k;
            glm::dvec3 p = Evaluate(static_cast<int>(seg), u);
            double len = glm::length(p - prev);
            edges_.push_back({static_cast<int>(seg), static_cast<float>(j - 1) / k, static_cast<float>(u),
                              static_cast<float>(s), static_cast<float>(len)});
            s += len;
            vertices_.push_back(F(p));
            prev = p;
        }
    }
    length_ = s;
    // An open curve has no stretch starting at its last point, so the loop above never set that
    // distance. In a loop the closing stretch has set it.
    if (!closed || n < 3) pointDistance_[n - 1] = static_cast<float>(s);

    for (size_t first = 0; first < edges_.size(); first += kEdgesPerChunk) {
        size_t last = std::min(first + kEdgesPerChunk, edges_.size());
        Vector3 lo = vertices_[first], hi = vertices_[first];
        // Includes vertex last, the far end of edge last - 1. Without it that edge could stick out
        // of the sphere and the search could skip its chunk wrongly.
        for (size_t v = first; v <= last; ++v) {
            lo = glm::min(lo, vertices_[v]);
            hi = glm::max(hi, vertices_[v]);
        }
        chunks_.push_back({(lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f, first, last});
    }
}

float Spline::ControlPointParameter(size_t i) const {
    EnsureBuilt();
    if (i >= pointDistance_.size() || length_ <= 0) return 0;
    return static_cast<float>(pointDistance_[i] / length_);
}

// Reads the children directly and needs no built curve. The first sibling wins a tie; with no
// children the result is -1 and the distance infinity.
int Spline::NearestControlPoint(const Vector3& worldPoint, float* distance) const {
    int best = -1;
    float bestD = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < transform().childCount(); ++i) {
        float d = Distance(transform().GetChild(i)->position(), worldPoint);
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    if (distance) *distance = bestD;
    return best;
}

void Spline::BakeOrientation(size_t i) {
    Transform* p = ControlPoint(i);
    if (!p) return;
    p->SetRotation(GetWorldRotation(ControlPointParameter(i)));
}

void Spline::BakeOrientations() {
    for (size_t i = 0; i < ControlPointCount(); ++i) BakeOrientation(i);
}

// ---- measures and queries

float Spline::LocalLength() const {
    EnsureBuilt();
    return static_cast<float>(length_);
}

float Spline::Length() const {
    EnsureBuilt();
    // The length is summed over transformed vertices because an uneven scale stretches each
    // direction differently, so no single factor would do. The matrix is kept to notice when the
    // object has moved or been scaled.
    const Matrix4& m = transform().localToWorldMatrix();
    if (worldLength_ < 0 || m != worldLengthMatrix_) {
        double sum = 0;
        Vector3 prev = Vector3(m * Vector4(vertices_.empty() ? Vector3(0) : vertices_[0], 1));
        for (size_t i = 1; i < vertices_.size(); ++i) {
            Vector3 p = Vector3(m * Vector4(vertices_[i], 1));
            sum += glm::length(D(p) - D(prev));
            prev = p;
        }
        worldLength_ = static_cast<float>(sum);
        worldLengthMatrix_ = m;
    }
    return worldLength_;
}

// Expects the tables to be built already. A segment of -1 tells the caller there are no edges, as
// with fewer than two points.
void Spline::Locate(float t, int& segment, double& u) const {
    segment = -1;
    u = 0;
    if (edges_.empty()) return;
    float tt = std::isfinite(t) ? Clamp01(t) : 0.0f;
    double s = tt * length_;
    // The last edge that starts at or before s.
    auto it = std::upper_bound(edges_.begin(), edges_.end(), s, [](double v, const Edge& e) { return v < e.s0; });
    // upper_bound finds the first edge starting after s, so the one before it contains s. With
    // edges starting at 0, 10 and 20, s = 12 picks the second and gives a fraction of 0.2.
    const Edge& e = it == edges_.begin() ? edges_.front() : *(it - 1);
    double frac = e.length > 0 ? std::clamp((s - e.s0) / e.length, 0.0, 1.0) : 0.0;
    if (tt >= 1.0f) frac = 1.0; // the very end, even past rounding in the table
    const Edge& end = tt >= 1.0f ? edges_.back() : e;
    segment = end.segment;
    u = end.u0 + (end.u1 - end.u0) * frac;
}

Vector3 Spline::GetLocalPoint(float t) const {
    EnsureBuilt();
    if (points_.empty()) return Vector3(0);
    int seg;
    double u;
    Locate(t, seg, u);
    if (seg < 0) return points_[0];
    return F(Evaluate(seg, u));
}

Vector3 Spline::GetWorldPoint(float t) const { return transform().TransformPoint(GetLocalPoint(t)); }

Vector3 Spline::GetLocalTangent(float t) const {
    EnsureBuilt();
    int seg;
    double u;
    Locate(t, seg, u);
    if (seg < 0) return Vec3::forward;
    glm::dvec3 d = Derivative(seg, u);
    if (glm::length(d) < 1e-12) {
        // A stretch between coincident points has no direction of its own.
        d = D(points_[(seg + 1) % points_.size()]) - D(points_[seg]);
        if (glm::length(d) < 1e-12) return Vec3::forward;
    }
    return F(glm::normalize(d));
}

Vector3 Spline::GetWorldTangent(float t) const {
    Vector3 d = transform().TransformVector(GetLocalTangent(t));
    // The transform can change the vector's length, so it is normalised again; a zero result
    // becomes forward.
    Vector3 n = Normalized(d);
    return n == Vector3(0) ? Vec3::forward : n;
}

Quaternion Spline::GetWorldRotation(float t, const Vector3& worldUp) const {
    return LookRotation(GetWorldTangent(t), worldUp);
}

float Spline::NearestParameter(const Vector3& localPoint) const {
    EnsureBuilt();
    if (edges_.empty() || length_ <= 0) return 0;
    // Chunks nearest first, so the search can stop at the first chunk whose bounding
    // sphere is farther than the best edge found: a far piece of road costs a handful
    // of chunk tests, not a walk along all of it.
    order_.clear();
    for (size_t i = 0; i < chunks_.size(); ++i) {
        // A lower bound on the distance to any edge in the chunk, zero inside the sphere. It is
        // squared to compare with best: a centre 50 away with radius 16 gives 34, stored as 1156.
        float toSphere = std::max(0.0f, Distance(localPoint, chunks_[i].center) - chunks_[i].radius);
        order_.push_back({toSphere * toSphere, i});
    }
    std::sort(order_.begin(), order_.end());
    float best = std::numeric_limits<float>::infinity();
    double bestS = 0;
    for (const auto& [bound, index] : order_) {
        // Equal is still worth a look: of two equally near points the earlier one wins.
        if (bound > best) break;
        const Chunk& c = chunks_[index];
        for (size_t e = c.first; e < c.last; ++e) {
            const Vector3& a = vertices_[e];
            Vector3 ab = vertices_[e + 1] - a;
            float len2 = glm::dot(ab, ab);
            // Clamped so that the nearest point stays on the edge; an edge of no length uses its
            // start.
            float proj = len2 > 0 ? Clamp01(glm::dot(localPoint - a, ab) / len2) : 0.0f;
            Vector3 q = a + ab * proj;
            float d2 = SqrMagnitude(localPoint - q);
            double along = edges_[e].s0 + static_cast<double>(proj) * edges_[e].length;
            // Chunks are visited by distance, not in curve order, so a tie has to compare the
            // distance along the curve.
            if (d2 < best || (d2 == best && along < bestS)) {
                best = d2;
                bestS = along;
            }
        }
    }
    return static_cast<float>(std::clamp(bestS / length_, 0.0, 1.0));
}

float Spline::NearestParameterWorld(const Vector3& worldPoint) const {
    return NearestParameter(transform().InverseTransformPoint(worldPoint));
}

std::vector<SplineSample> Spline::Sample(float spacing, const Vector3& localUp) const {
    EnsureBuilt();
    std::vector<SplineSample> out;
    if (points_.empty()) return out;
    if (!(spacing > 0) || !std::isfinite(spacing)) {
        Log::Warning("Spline on '", transform().Path(), "': sample spacing must be above 0, found ", spacing);
        return out;
    }
    // Rounding up makes the real spacing at most the one asked for: length 100 at spacing 30 gives
    // 4 steps of 25 and 5 samples. The cap is applied before the conversion to an integer.
    double steps = std::ceil(length_ / spacing);
    if (steps > static_cast<double>(kMaxSamples)) {
        Log::Warning("Spline on '", transform().Path(), "': spacing ", spacing, " gives too many samples; using ",
                     kMaxSamples);
        steps = static_cast<double>(kMaxSamples);
    }
    // At least one step, so a single control point gives two samples at the same place and the
    // division by n below is defined.
    size_t n = std::max<size_t>(1, static_cast<size_t>(steps));
    out.reserve(n + 1);
    for (size_t i = 0; i <= n; ++i) {
        SplineSample s;
        s.parameter = static_cast<float>(static_cast<double>(i) / n);
        s.distance = static_cast<float>(s.parameter * length_);
        s.position = GetLocalPoint(s.parameter);
        s.tangent = GetLocalTangent(s.parameter);
        // The order of the operands sets the side: up (0, 1, 0) crossed with tangent (0, 0, 1)
        // gives (1, 0, 0).
        Vector3 r = glm::cross(localUp, s.tangent);
        // Going straight up or down: any level direction will do.
        s.right = glm::dot(r, r) > 1e-12f ? glm::normalize(r) : Vec3::right;
        out.push_back(s);
    }
    return out;
}

} // namespace platform
