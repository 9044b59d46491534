#include "platform/physics/bullet/WorldImpl.h"

#include <algorithm>

#include "platform/core/HookGuard.h"
#include "platform/core/SceneObject.h"

namespace platform::detail {

namespace {
// Contact points closer than this count as touching (a resting contact hovers around 0).
constexpr btScalar kTouching = 0.005f;
} // namespace

// ========================================================================== messages

struct WorldImpl::Event {
    enum class Kind { TriggerEnter, TriggerStay, TriggerExit, Collision };
    Kind kind;
    Ref<Collider> a, b;
    Collision forA, forB;
};

namespace {

// The objects told about a collider's contacts: its own and its body's (kept in place:
// every step tells of every touching pair, and a list on the heap for each was most of what
// a frame allocated).
struct Receivers {
    Ref<SceneObject> objects[2];
    int count = 1;
    explicit Receivers(Collider& c) : objects{Ref<SceneObject>(&c.gameObject()), Ref<SceneObject>()} {
        if (Rigidbody* rb = c.attachedRigidbody())
            if (&rb->gameObject() != &c.gameObject()) objects[count++] = Ref<SceneObject>(&rb->gameObject());
    }
    Ref<SceneObject>* begin() { return objects; }
    Ref<SceneObject>* end() { return objects + count; }
};

template <typename Fn> void Tell(Collider& self, const Ref<Collider>& other, Fn&& call) {
    Receivers receivers(self);
    for (auto& ref : receivers) {
        SceneObject* o = ref.get();
        if (!WorldImpl::Accepts(o)) continue;
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component* comp = o->components()[i].get();
            if (!comp->isActiveAndEnabled()) continue;
            GuardHook(*comp, "a physics message", [&] { call(*comp); });
            if (!other || !ref || !WorldImpl::Accepts(o)) break;
        }
        if (!other) return;
    }
}

void SendTrigger(Collider& self, const Ref<Collider>& otherRef, int kind) {
    Tell(self, otherRef, [&](Component& comp) {
        Collider* other = otherRef.get();
        if (!other) return;
        if (kind == 0) comp.OnTriggerEnter(*other);
        else if (kind == 1) comp.OnTriggerStay(*other);
        else comp.OnTriggerExit(*other);
    });
}

} // namespace

Vector3 WorldImpl::PointVelocity(const Body* b, const btVector3& p) const {
    if (!b || b->kind != Body::Kind::Rigid) return Vector3(0);
    const btRigidBody* r = b->rigid();
    if (!r) return Vector3(0);
    if (b->kinematic) return ToVec(r->getLinearVelocity() + r->getAngularVelocity().cross(p - r->getCenterOfMassPosition()));
    return ToVec(b->preLin + b->preAng.cross(p - b->preCom));
}

void WorldImpl::ExitPairsOf(Collider* c) {
    std::vector<Event> leaving;
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.a != c && p.b != c) return false;
        if (p.trigger && p.announced) leaving.push_back({Event::Kind::TriggerExit, p.a, p.b, {}, {}});
        return true;
    });
    for (Event& e : leaving) {
        if (Collider* a = e.a.get(); a && e.b) SendTrigger(*a, e.b, 2);
        if (Collider* b = e.b.get(); b && e.a) SendTrigger(*b, e.a, 2);
    }
}

void WorldImpl::DeliverEvents() {
    GatherTouches();
    // The list of the last step, reused: every step has its stays to tell, and a new list
    // each time was an allocation a step. Taken out while its messages are told, so that a
    // step run from inside one of them gets a list of its own.
    static std::vector<Event> spare;
    std::vector<Event> events = std::move(spare);
    ComparePairs(events);
    for (Event& e : events) Deliver(e);
    events.clear();
    if (events.capacity() > spare.capacity()) spare = std::move(events);
}

// The pairs of colliders touching after this step, in key order, each once.
void WorldImpl::GatherTouches() {
    std::vector<Touch>& cur = touches_;
    cur.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        Body* b0 = static_cast<Body*>(m->getBody0()->getUserPointer());
        Body* b1 = static_cast<Body*>(m->getBody1()->getUserPointer());
        if (!b0 || !b1 || b0->dead || b1->dead) continue;
        const bool trigger = b0->kind == Body::Kind::Trigger || b1->kind == Body::Kind::Trigger;
        Collider* lastA = nullptr;
        Collider* lastB = nullptr;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kTouching) continue;
            Collider* c0 = b0->ColliderAt(pt.m_index0);
            Collider* c1 = b1->ColliderAt(pt.m_index1);
            if (!c0 || !c1 || (c0 == lastA && c1 == lastB)) continue;
            lastA = c0, lastB = c1;
            const bool swap = c1->physicsId_ < c0->physicsId_;
            Touch t{};
            t.a = swap ? c1 : c0;
            t.b = swap ? c0 : c1;
            t.ba = swap ? b1 : b0;
            t.bb = swap ? b0 : b1;
            t.ida = t.a->physicsId_;
            t.idb = t.b->physicsId_;
            t.trigger = trigger;
            t.m = m;
            t.aIsBody0 = !swap;
            cur.push_back(t);
        }
    }
    std::sort(cur.begin(), cur.end(), [](const Touch& x, const Touch& y) { return x.ida != y.ida ? x.ida < y.ida : x.idb < y.idb; });
    cur.erase(std::unique(cur.begin(), cur.end(), [](const Touch& x, const Touch& y) { return x.ida == y.ida && x.idb == y.idb; }),
              cur.end());
}

// This step against the last one, pair by pair in key order: what enters, stays, leaves
// and first touches. The pairs of this step become the known ones.
void WorldImpl::ComparePairs(std::vector<Event>& events) {
    const std::vector<Touch>& cur = touches_;
    events.clear();
    std::vector<Pair>& next = nextPairs_;
    next.clear();
    size_t j = 0;
    auto key = [](uint64_t a, uint64_t b) { return std::pair(a, b); };
    auto exitPrev = [&](const Pair& p) {
        if (p.trigger && p.announced) events.push_back({Event::Kind::TriggerExit, p.a, p.b, {}, {}});
    };
    for (const Touch& t : cur) {
        while (j < pairs_.size() && key(pairs_[j].ida, pairs_[j].idb) < key(t.ida, t.idb)) exitPrev(pairs_[j++]);
        const bool known = j < pairs_.size() && pairs_[j].ida == t.ida && pairs_[j].idb == t.idb;
        if (known) ++j;
        next.push_back({t.ida, t.idb, t.a, t.b, t.trigger, known});
        if (t.trigger) {
            events.push_back({known ? Event::Kind::TriggerStay : Event::Kind::TriggerEnter, t.a, t.b, {}, {}});
            continue;
        }
        if (known) continue;
        events.push_back(FirstContact(t));
    }
    while (j < pairs_.size()) exitPrev(pairs_[j++]);
    std::swap(pairs_, next);
    // Every exit of the step goes before its enters (and stays): a body that jumped from one
    // volume into another in a single step has left the first before it arrives in the
    // second, whichever order the pairs happened to sort in.
    // (In place, keeping the order on each side: a stable partition would take a buffer.)
    auto firstOther = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.kind != Event::Kind::TriggerExit; });
    for (auto it = firstOther; it != events.end(); ++it)
        if (it->kind == Event::Kind::TriggerExit) {
            std::rotate(firstOther, it, it + 1);
            ++firstOther;
        }
}

// A first contact: what each side is told.
WorldImpl::Event WorldImpl::FirstContact(const Touch& t) const {
    Event e{Event::Kind::Collision, t.a, t.b, {}, {}};
    Vector3 relSum{0};
    int count = 0;
    for (int k = 0; k < t.m->getNumContacts(); ++k) {
        const btManifoldPoint& pt = t.m->getContactPoint(k);
        if (pt.getDistance() > kTouching) continue;
        const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
        // The simulation's normal points from its second object to its first.
        const Vector3 n0 = ToVec(pt.m_normalWorldOnB);
        const Vector3 towardsA = t.aIsBody0 ? n0 : -n0;
        e.forA.contacts.push_back({ToVec(mid), towardsA, t.a, t.b, static_cast<float>(pt.getDistance())});
        e.forB.contacts.push_back({ToVec(mid), -towardsA, t.b, t.a, static_cast<float>(pt.getDistance())});
        relSum += PointVelocity(t.bb, mid) - PointVelocity(t.ba, mid);
        ++count;
    }
    const Vector3 rel = count ? relSum / static_cast<float>(count) : Vector3(0);
    e.forA.collider = t.b;
    e.forA.rigidbody = t.b->attachedRigidbody();
    e.forA.gameObject = &t.b->gameObject();
    e.forA.relativeVelocity = rel;
    e.forB.collider = t.a;
    e.forB.rigidbody = t.a->attachedRigidbody();
    e.forB.gameObject = &t.a->gameObject();
    e.forB.relativeVelocity = -rel;
    return e;
}

// Tells both sides, unless one of them left the world meanwhile (an exit is told still).
void WorldImpl::Deliver(Event& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    if (e.kind != Event::Kind::TriggerExit && (!a->registered_ || !b->registered_)) return; // left meanwhile
    switch (e.kind) {
    case Event::Kind::TriggerEnter:
    case Event::Kind::TriggerStay:
    case Event::Kind::TriggerExit: {
        const int k = e.kind == Event::Kind::TriggerEnter ? 0 : e.kind == Event::Kind::TriggerStay ? 1 : 2;
        if (k == 0) {
            // From now on a departure of either side is an exit.
            auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair(a->physicsId_, b->physicsId_),
                                       [](const Pair& p, const std::pair<uint64_t, uint64_t>& k2) {
                                           return std::pair(p.ida, p.idb) < k2;
                                       });
            if (it != pairs_.end() && it->ida == a->physicsId_ && it->idb == b->physicsId_) it->announced = true;
        }
        SendTrigger(*a, e.b, k);
        if (Collider* bb = e.b.get(); bb && e.a && (k == 2 || (bb->registered_ && e.a->registered_)))
            SendTrigger(*bb, e.a, k);
        break;
    }
    case Event::Kind::Collision:
        Tell(*a, e.b, [&](Component& comp) { comp.OnCollisionEnter(e.forA); });
        if (Collider* bb = e.b.get(); bb && e.a && bb->registered_ && e.a->registered_)
            Tell(*bb, e.a, [&](Component& comp) { comp.OnCollisionEnter(e.forB); });
        break;
    }
}

} // namespace platform::detail
