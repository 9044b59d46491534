/*
 * Answers ray, line and sphere queries against the current physics world and keeps the global
 * physics settings. Ray and line queries end in Cast, which walks Bullet's broadphase with
 * ExactRayCallback; that tests boxes itself, leaves other shapes to Bullet, and has both report to
 * RayQuery, which writes the caller's list. Sphere queries use Bullet's contact test and collect
 * through OverlapQuery. Both kinds share QueryFilter, which rejects whole bodies early, while
 * layers are checked again for the collider that was hit. The settings sit in one static object
 * and so outlast a world; changes are stored there first and then passed to the current world, if
 * any.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace platform {

using detail::Body;
using detail::ToBt;
using detail::ToVec;

namespace {

struct Settings {
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    // Bit b of ignore[a]: layers a and b pass through each other.
    std::array<uint32_t, Layers::kCount> ignore{};
};
Settings& S() {
    static Settings s;
    return s;
}

// Rays longer than this are cut: nothing in a world lies farther.
constexpr float kLongestRay = 1.0e6f;

// The queries get their world here, so that Flush has run before they read it. Null means there is
// no world, which callers treat as nothing found.
detail::WorldImpl* QueryWorld() {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return nullptr;
    w->impl().Flush();
    return &w->impl();
}

// An explicit choice by the caller wins; the global setting counts only for UseGlobal.
bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && S().queriesHitTriggers);
}

bool InMask(uint32_t mask, const Collider* c) {
    const int layer = c->gameObject().layer();
    // The range test comes first because shifting a 32-bit mask by a negative amount or by 32 and
    // more is undefined.
    return layer >= 0 && layer < 32 && (mask >> layer) & 1u;
}

// The Bullet object's user pointer holds its Body; an object without one, such as the overlap
// probe, gives null and is ignored by the callers.
const Body* BodyOf(const btCollisionObject* co) { return co ? static_cast<const Body*>(co->getUserPointer()) : nullptr; }

// Which bodies a query looks at before any shape is tested.
struct QueryFilter {
    uint32_t mask;
    bool triggers;
    const Rigidbody* ignore;
    bool Wants(const btCollisionObject* co) const {
        const Body* b = BodyOf(co);
        // A body marked dead, or one without colliders, can still be met in the broadphase and
        // must not be reported.
        if (!b || b->dead || b->slots.empty()) return false;
        if (b->kind == Body::Kind::Trigger && !triggers) return false;
        if (ignore && b->rb == ignore) return false;
        // A body of many colliders is sorted out collider by collider, when hit.
        if (b->slots.size() == 1 && !InMask(mask, b->slots[0])) return false;
        return true;
    }
};

// Receives hits from Bullet and from the exact box test alike. With all set it appends each
// accepted hit; otherwise the list holds at most the nearest one so far.
struct RayQuery : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 from, to;
    bool all = false;
    std::vector<RaycastHit>* hits = nullptr; // the caller's list, filled in place

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Wants(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Body* b = BodyOf(r.m_collisionObject);
        // Without shape information the index is -1, and ColliderAt is asked with that.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = b ? b->ColliderAt(index) : nullptr;
        // Returning the fraction unchanged lets the ray go on, so a collider outside the mask does
        // not hide one behind it.
        if (!c || !InMask(filter.mask, c)) return m_closestHitFraction;
        // The normal may arrive in the object's own space; the body's rotation then turns it into
        // world space.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.point = ToVec(from.lerp(to, r.m_hitFraction));
        hit.normal = Normalized(ToVec(n));
        // The fraction runs from 0 at the start to 1 at the end: 0.25 along a 10 m ray is 2.5 m.
        hit.distance = static_cast<float>((to - from).length() * r.m_hitFraction);
        hit.collider = c;
        hit.rigidbody = c->attachedRigidbody();
        hit.triangleIndex = c->shapeKind() == Collider::ShapeKind::Mesh ? index : -1;
        if (all) {
            hits->push_back(hit);
            m_collisionObject = r.m_collisionObject;
            // The closest fraction stays as it was, so a near hit does not cut off farther ones.
            return m_closestHitFraction;
        }
        // Later candidates beyond this fraction are refused, which shortens the search as nearer
        // hits are found. At equal distance the later hit replaces the earlier.
        if (r.m_hitFraction <= m_closestHitFraction) {
            hits->assign(1, hit);
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
        }
        return m_closestHitFraction;
    }
};


// Boxes are hit exactly: Bullet's convex ray cast misses the faces of large boxes (a
// ground or road slab kilometres long) by centimetres, or altogether, which a wheel's
// suspension feels as bumps. Other shapes go through Bullet's own test.
struct ExactRayCallback : btBroadphaseRayCallback {
    RayQuery& query;
    btVector3 from, to;
    btTransform fromT, toT;
    ExactRayCallback(RayQuery& q, const btVector3& f, const btVector3& t) : query(q), from(f), to(t) {
        // Bullet's ray test for a single object takes its two ends as transforms; only their
        // origins matter for a ray, so the rotations are identity.
        fromT.setIdentity();
        fromT.setOrigin(f);
        toT.setIdentity();
        toT.setOrigin(t);
        btVector3 dir = t - f;
        const btScalar length = dir.length();
        if (length > btScalar(0)) dir /= length;
        // The broadphase tests boxes with the inverse direction. An axis along which the ray does
        // not move gets a very large number instead of a division by zero.
        m_rayDirectionInverse[0] = dir[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[0];
        m_rayDirectionInverse[1] = dir[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[1];
        m_rayDirectionInverse[2] = dir[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[2];
        m_signs[0] = m_rayDirectionInverse[0] < 0.0;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0;
        // The direction above has unit length, so the limit along it is the ray's length in world
        // units.
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start. When all hits are wanted the
        // fraction is not lowered, so this does not end the search.
        if (query.m_closestHitFraction == btScalar(0.f)) return false;
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!query.needsCollision(co->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = co->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            btCollisionWorld::rayTestSingle(fromT, toT, co, shape, co->getWorldTransform(), query);
            return true;
        }
        // The half extents with margin are the box's full half size; without the margin the faces
        // would lie too far in.
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        const btTransform inv = co->getWorldTransform().inverse();
        // In the box's own space its faces are axis-aligned, and the ray is a + d * t with t from
        // 0 to 1. The transform is rigid, so t is the same fraction as in world space.
        const btVector3 a = inv * from, d = inv * to - a;
        // Each axis narrows the stretch of the ray inside the box. With half extent 1 and x going
        // from -5 to 5, it enters at 0.4 and leaves at 0.6, through the face whose normal is -X.
        btScalar tEnter = 0, tExit = 1;
        int axis = -1;
        btScalar side = 0;
        for (int i = 0; i < 3; ++i) {
            // Along this axis the ray hardly moves, and dividing would blow up: it either misses
            // by starting outside these two faces, or the axis sets no limit.
            if (btFabs(d[i]) < btScalar(1e-12)) {
                if (a[i] < -half[i] || a[i] > half[i]) return true;
                continue;
            }
            btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
            btScalar s = -1;
            // A ray running towards negative values meets the positive face first, so the ends are
            // swapped and the normal points the other way.
            if (t0 > t1) {
                std::swap(t0, t1);
                s = 1;
            }
            // The last face entered is the one that is hit, so its axis and side give the normal.
            if (t0 > tEnter) {
                tEnter = t0;
                axis = i;
                side = s;
            }
            tExit = std::min(tExit, t1);
            // The stretch is empty, so the box is missed. Starting from 0 and 1 also rules out
            // boxes behind the start or beyond the end.
            if (tEnter > tExit) return true;
        }
        // A ray that starts inside the box does not hit it, as with every other shape.
        if (axis < 0) return true;
        btVector3 n(0, 0, 0);
        n[axis] = side;
        btCollisionWorld::LocalRayResult r(co, nullptr, n, tEnter);
        // The normal is still in box space, and false makes addSingleResult rotate it. The test
        // here matters because a box met later may lie farther away than the nearest hit.
        if (tEnter <= query.m_closestHitFraction) query.addSingleResult(r, false);
        return true;
    }
};

// Common path of the ray queries. The list is cleared before anything can fail, so a refused cast
// leaves it empty and returns false; otherwise it ends up sorted by distance with one entry per
// collider.
bool Cast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask, QueryTriggerInteraction q,
          const Rigidbody* ignore, bool all, std::vector<RaycastHit>& out) {
    out.clear();
    detail::WorldImpl* w = QueryWorld();
    if (!w) return false;
    // NaN needs its own test, as comparing it with 0 is false. An infinite distance is accepted
    // and cut to kLongestRay below.
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    const float len = Magnitude(direction);
    if (len < 1e-12f) return false;
    const float dist = std::min(maxDistance, kLongestRay);
    RayQuery cb;
    cb.filter = {mask, HitsTriggers(q), ignore};
    cb.from = ToBt(origin);
    // Dividing by the length makes distances world units whatever the direction's length: (0, 0,
    // 2) with distance 10 ends 10 along Z, not 20.
    cb.to = ToBt(origin + direction / len * dist);
    cb.all = all;
    cb.hits = &out;
    ExactRayCallback exact(cb, cb.from, cb.to);
    w->world().getBroadphase()->rayTest(cb.from, cb.to, exact);
    // Nearest first, equals in the order met. A ray meets a few colliders: sorted by
    // insertion and thinned in place, as the wheels cast every step and nothing here may
    // take a buffer from the heap.
    auto nearer = [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; };
    // std::stable_sort may allocate, so it is kept for long lists; both ways leave equal distances
    // in their order.
    if (out.size() > 32) std::stable_sort(out.begin(), out.end(), nearer);
    else
        for (size_t i = 1; i < out.size(); ++i)
            for (size_t k = i; k > 0 && nearer(out[k], out[k - 1]); --k) std::swap(out[k], out[k - 1]);
    // One hit per collider, its nearest (a ray along a mesh edge meets two triangles).
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        bool seen = false;
        for (size_t k = 0; k < kept && !seen; ++k) seen = out[k].collider == out[i].collider;
        if (seen) continue;
        // Kept hits move forward over dropped ones. From A at 1, B at 2, A at 3 and C at 4, the
        // last goes to place 2 and the list ends with three.
        if (kept != i) out[kept] = out[i];
        ++kept;
    }
    out.resize(kept);
    return !out.empty();
}

// Collects the collider behind each contact point. One collider can appear several times here;
// OverlapSphere removes the repeats.
struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe = nullptr;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Wants(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet may pass the probe as either of the two objects, so the other side and its index
        // are picked by comparing.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        int index = firstIsProbe ? i1 : i0;
        // Where the contact itself carries no index, the wrapper's index is used to tell which
        // part of the body was touched.
        if (index < 0) index = other->m_index;
        const Body* b = BodyOf(other->getCollisionObject());
        Collider* c = b ? b->ColliderAt(index) : nullptr;
        if (c && InMask(filter.mask, c)) found.push_back(c);
        return 0;
    }
};

} // namespace

// ============================================================================ settings

Vector3 Physics::gravity() { return S().gravity; }

void Physics::SetGravity(const Vector3& g) {
    // One NaN or infinite component would spread into the motion of bodies, so the old value is
    // kept.
    if (!IsFinite(g)) {
        Log::Error("physics: gravity (", g.x, ", ", g.y, ", ", g.z, ") is not a number; it stays as it was");
        return;
    }
    S().gravity = g;
    if (auto* w = PhysicsWorld::Current()) w->impl().SetGravity(g);
}

bool Physics::queriesHitTriggers() { return S().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool on) { S().queriesHitTriggers = on; }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) {
        Log::Error("physics: layers ", a, " and ", b, " are not both layers 0..31");
        return;
    }
    auto& m = S().ignore;
    const uint32_t before = m[a];
    // Both layers get the other's bit, so the answer does not depend on the order asked: for 8 and
    // 9, m[8] gets bit 9 and m[9] gets bit 8. A layer paired with itself sets its own bit.
    if (ignore) m[a] |= 1u << b, m[b] |= 1u << a;
    else m[a] &= ~(1u << b), m[b] &= ~(1u << a);
    // The table is symmetric, so comparing one side is enough to skip refreshing the filters when
    // nothing changed.
    if (m[a] != before)
        if (auto* w = PhysicsWorld::Current()) w->impl().RefreshFilters();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return false;
    return (S().ignore[a] >> b) & 1u;
}

void Physics::ResetSettings() {
    // Must be read before the reset below, which empties the table.
    const bool hadIgnores = std::any_of(S().ignore.begin(), S().ignore.end(), [](uint32_t m) { return m != 0; });
    S() = Settings{};
    if (auto* w = PhysicsWorld::Current()) {
        w->impl().SetGravity(S().gravity);
        if (hadIgnores) w->impl().RefreshFilters();
    }
}

// Reads into a fresh Settings, so anything the project leaves out returns to its default, and an
// error thrown midway leaves the present settings untouched.
void Physics::ApplyProjectSettings(const Json& project) {
    Settings next;
    if (project.is_object() && project.contains("physics")) {
        const Json& p = project["physics"];
        // Throws, so the code after a failed check may rely on what was checked.
        auto fail = [](const std::string& place, const std::string& what) {
            throw ContentError("project.json: /physics" + place + ": " + what);
        };
        if (!p.is_object()) fail("", "expected an object with \"gravity\", \"ignore\" and \"queriesHitTriggers\"");
        // Refuses unknown keys, so a misspelt setting is reported instead of silently having no
        // effect; "comment" is let through for notes.
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key() != "gravity" && it.key() != "ignore" && it.key() != "queriesHitTriggers" && it.key() != "comment")
                fail("/" + it.key(), "unknown physics setting '" + it.key() + "'");
        if (p.contains("gravity")) {
            const Json& g = p["gravity"];
            if (!g.is_array() || g.size() != 3 || !std::all_of(g.begin(), g.end(), [](const Json& v) { return NumberFits<float>(v); }))
                fail("/gravity", "expected three numbers, found " + g.dump());
            next.gravity = {g[0].get<float>(), g[1].get<float>(), g[2].get<float>()};
            if (!IsFinite(next.gravity)) fail("/gravity", "expected finite numbers, found " + g.dump());
        }
        if (p.contains("queriesHitTriggers")) {
            if (!p["queriesHitTriggers"].is_boolean()) fail("/queriesHitTriggers", "expected true or false");
            next.queriesHitTriggers = p["queriesHitTriggers"].get<bool>();
        }
        if (p.contains("ignore")) {
            const Json& list = p["ignore"];
            if (!list.is_array()) fail("/ignore", "expected a list of layer pairs such as [\"Traffic\", \"Traffic\"]");
            for (size_t i = 0; i < list.size(); ++i) {
                const Json& pair = list[i];
                const std::string place = "/ignore/" + std::to_string(i);
                if (!pair.is_array() || pair.size() != 2) fail(place, "expected a pair of layer names, found " + pair.dump());
                int layers[2];
                for (int k = 0; k < 2; ++k) {
                    if (!pair[k].is_string()) fail(place, "expected a layer name, found " + pair[k].dump());
                    layers[k] = Layers::NameToLayer(pair[k].get<std::string>());
                    // An unknown name gives a negative number, which must not reach the array
                    // index and the shift below.
                    if (layers[k] < 0) fail(place, "layer '" + pair[k].get<std::string>() + "' is not declared in \"layers\"");
                }
                next.ignore[layers[0]] |= 1u << layers[1];
                next.ignore[layers[1]] |= 1u << layers[0];
            }
        }
    }
    // Reached only once the whole section has passed its checks, so the settings change together
    // or not at all.
    S() = next;
    if (auto* w = PhysicsWorld::Current()) {
        w->impl().SetGravity(next.gravity);
        w->impl().RefreshFilters();
    }
}

// ============================================================================= queries

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    // Kept between calls: most casts come from the wheels, every step.
    static std::vector<RaycastHit> hits;
    if (!Cast(origin, direction, maxDistance, layerMask, triggers, ignore, false, hits)) return false;
    // Written only on success; after a miss the caller's hit keeps its old contents.
    hit = hits[0];
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    std::vector<RaycastHit> hits;
    Cast(origin, direction, maxDistance, layerMask, triggers, ignore, true, hits);
    return hits;
}

// Refills the caller's list, so one kept between calls can reuse its memory.
bool Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                         QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits) {
    return Cast(origin, direction, maxDistance, layerMask, triggers, nullptr, true, hits);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    const float len = Magnitude(d);
    // Two equal points give no direction to cast along. The difference is passed on unnormalised,
    // since Cast divides by its length.
    if (len <= 0) return false;
    return Raycast(start, d, hit, len, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

// Returns each touched collider once, ordered by physicsId, so the result does not depend on the
// order in which Bullet found them. A radius of 0 is accepted.
std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    detail::WorldImpl* w = QueryWorld();
    if (!w || !IsFinite(position) || !std::isfinite(radius) || radius < 0) return {};
    btSphereShape sphere(radius);
    // The probe is never added to the world; it and its shape only need to live until the contact
    // test returns.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    OverlapQuery cb;
    cb.filter = {layerMask, HitsTriggers(triggers), nullptr};
    cb.probe = &probe;
    w->world().contactTest(&probe, cb);
    auto& found = cb.found;
    std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return a->physicsId() < b->physicsId(); });
    // std::unique removes only neighbours, so the sort must come first: a mesh touched on three
    // triangles stands there three times in a row.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

bool Physics::CheckSphere(const Vector3& position, float radius, uint32_t layerMask, QueryTriggerInteraction triggers) {
    return !OverlapSphere(position, radius, layerMask, triggers).empty();
}

// Brings the world up to date at once, in a fixed order: pending changes, then all scenery, then
// poses. What SyncScenery changed is flushed before the poses are taken.
void Physics::SyncTransforms() {
    detail::WorldImpl* w = QueryWorld();
    if (!w) return;
    if (w->SyncScenery(true)) w->Flush();
    w->SyncPoses(false);
}

} // namespace platform
