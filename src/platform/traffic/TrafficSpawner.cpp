#include "platform/traffic/TrafficSpawner.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sky/Sky.h"
#include "platform/traffic/TrafficCar.h"

namespace platform {

void TrafficSpawner::Fields(FieldSet<TrafficSpawner>& f) {
    f("density", &TrafficSpawner::density)("minSpawnDistance", &TrafficSpawner::minSpawnDistance);
    f("spawnRadius", &TrafficSpawner::spawnRadius)("removeRadius", &TrafficSpawner::removeRadius);
    f("physicsRadius", &TrafficSpawner::physicsRadius)("maxCars", &TrafficSpawner::maxCars);
    f("templates", &TrafficSpawner::templates);
}

void TrafficSpawner::Start() {
    std::vector<std::string> problems;
    graph_ = std::make_unique<TrafficGraph>();
    graph_->BuildFromScene(&problems);
    for (size_t i = 0; i < problems.size() && i < 5; ++i) Log::Warning("traffic: ", problems[i]);
    if (problems.size() > 5) Log::Warning("traffic: ", problems.size() - 5, " more lane problems");
    maxCars = std::clamp(maxCars, 0, 1024);
    density = std::clamp(density, 0, maxCars);
    sim_ = std::make_unique<TrafficSim>(*graph_, maxCars);
    // Traffic is nothing to the map's loading zones and the game's trigger volumes (they
    // watch the player's truck); without this every car near the player would be told it
    // stays in a zone every physics step.
    const int traffic = Layers::NameToLayer("Traffic");
    for (const char* other : {"Map", "Trigger"}) {
        const int l = Layers::NameToLayer(other);
        if (traffic >= 0 && l >= 0) Physics::IgnoreLayerCollision(traffic, l, true);
    }
    for (const std::string& path : Resources::List(templates)) {
        const SceneObject* t = Resources::Load(path);
        const TrafficCar* car = t ? t->GetComponent<TrafficCar>() : nullptr;
        if (!car) continue;
        templates_.push_back(
            {t, car->IsTruck, car->hasTrailer, std::max(car->length, 1.0f), std::max(car->width, 0.5f)});
    }
    if (templates_.empty() && graph_->LaneCount() > 0)
        Log::Warning("traffic: no car templates under \"", templates, "\"; the roads stay empty");
    pool_.reserve(static_cast<size_t>(maxCars));
    slotItem_.assign(static_cast<size_t>(maxCars), -1);
    obstacles_.reserve(static_cast<size_t>(maxCars) + 2);
    SceneObject* c = SceneObject::Find("TrafficCarsContainer");
    container_ = c ? c : SceneObject::Create("TrafficCarsContainer");
    sky_ = Runtime::CurrentOrNull() ? Runtime::Current().activeScene().FindObjectOfType<Sky>() : nullptr;
    FindPlayer();
    Fill(density, 60);
}

void TrafficSpawner::OnDisable() { RemoveAll(); }

void TrafficSpawner::FindPlayer() {
    SceneObject* before = player_.get();
    player_ = SceneObject::FindWithTag("Player");
    trailer_ = SceneObject::FindWithTag("Trailer");
    // The player changed trucks: every car, on the road or in the pool, looks at the new one.
    if (player_.get() != before)
        for (PoolItem& p : pool_)
            if (p.car) p.car->RefreshPlayer();
}

Vector3 TrafficSpawner::Centre() const {
    if (SceneObject* p = player_.get()) return p->transform().position();
    return transform().position();
}

uint32_t TrafficSpawner::NextRandom() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    return static_cast<uint32_t>(rng_ >> 16);
}

SceneObject* TrafficSpawner::CarObject(int slot) const {
    int item = slot >= 0 && static_cast<size_t>(slot) < slotItem_.size() ? slotItem_[slot] : -1;
    return item >= 0 ? pool_[item].object.get() : nullptr;
}

TrafficCar* TrafficSpawner::Car(int slot) const {
    int item = slot >= 0 && static_cast<size_t>(slot) < slotItem_.size() ? slotItem_[slot] : -1;
    return item >= 0 ? pool_[item].car.get() : nullptr;
}

int TrafficSpawner::Fill(int n, float nearest) {
    int made = 0;
    for (int tries = 0; made < n && tries < n * 4; ++tries)
        if (SpawnOne(nearest, spawnRadius)) ++made;
    return made;
}

void TrafficSpawner::RemoveAll() {
    if (!sim_) return;
    for (int i = 0; i < sim_->capacity(); ++i)
        if (sim_->car(i).active) Release(i);
}

// One more waiting car a step until the pool holds the density's worth, so that the road
// fills from the pool and, once full, nothing is made again (spawning fails often on a busy
// road; without this the last cars of a big density were still being made minutes later).
void TrafficSpawner::WarmPool() {
    if (templates_.empty() || static_cast<int>(pool_.size()) >= std::min(density, maxCars)) return;
    // The templates in turn, the trucks with trailers (highways only) every third round.
    const size_t n = templates_.size();
    int t = static_cast<int>(pool_.size() % n);
    if (templates_[static_cast<size_t>(t)].trailer && (pool_.size() / n) % 3 != 0)
        for (size_t k = 1; k < n; ++k) {
            const int u = static_cast<int>((static_cast<size_t>(t) + k) % n);
            if (!templates_[static_cast<size_t>(u)].trailer) {
                t = u;
                break;
            }
        }
    SceneObject* obj = Instantiate(*templates_[t].object, container_ ? &container_->transform() : nullptr);
    WakeOnce(*obj);
    pool_.push_back({obj, obj->GetComponent<TrafficCar>(), t, -1});
}

namespace {
void WakeChildren(Transform& t) {
    for (size_t i = 0; i < t.childCount(); ++i) {
        SceneObject& child = t.GetChild(i)->gameObject();
        const bool off = !child.activeSelf();
        if (off) child.SetActive(true);
        WakeChildren(child.transform());
        if (off) child.SetActive(false);
    }
}
} // namespace

// A pooled car is woken now, lights and all, and its rigid body built (the physics world
// keeps it while switched off), and put away before anything draws or steps it: its first
// trip out of the pool, into the physics radius, or the first time it brakes or signals
// then allocates nothing.
void TrafficSpawner::WakeOnce(SceneObject& car) {
    car.SetActive(true);
    WakeChildren(car.transform());
    const TrafficCar* tc = car.GetComponent<TrafficCar>();
    Rigidbody* body = tc ? tc->body() : nullptr;
    Collider* sensor = tc ? tc->sensor() : nullptr;
    if (PhysicsWorld* world = PhysicsWorld::Current(); world && body && sensor) {
        const bool bodyOn = body->enabled(), sensorOn = sensor->enabled();
        body->SetEnabled(true);
        sensor->SetEnabled(true);
        world->BuildPending();
        body->SetEnabled(bodyOn);
        sensor->SetEnabled(sensorOn);
    }
    car.SetActive(false);
}

void TrafficSpawner::Release(int slot) {
    sim_->Remove(slot);
    int item = slotItem_[slot];
    slotItem_[slot] = -1;
    if (item < 0) return;
    PoolItem& p = pool_[item];
    p.slot = -1;
    if (p.object && p.object->activeSelf()) p.object->SetActive(false);
}

bool TrafficSpawner::SpawnOne(float nearest, float farthest) {
    if (!sim_ || templates_.empty() || sim_->count() >= sim_->capacity()) return false;
    const Vector3 centre = Centre();
    const float n2 = nearest * nearest, f2 = farthest * farthest;
    auto inRing = [&](const TrafficSpawnPoint& p) {
        float dx = p.position.x - centre.x, dz = p.position.z - centre.z;
        float d2 = dx * dx + dz * dz;
        return d2 >= n2 && d2 <= f2;
    };
    int candidates = 0;
    graph_->ForSpawnPointsNear(centre, farthest, [&](const TrafficSpawnPoint& p) { candidates += inRing(p); });
    if (candidates == 0) return false;
    int pick = static_cast<int>(NextRandom() % static_cast<uint32_t>(candidates));
    const TrafficSpawnPoint* chosen = nullptr;
    graph_->ForSpawnPointsNear(centre, farthest, [&](const TrafficSpawnPoint& p) {
        if (chosen || !inRing(p)) return;
        if (pick-- == 0) chosen = &p;
    });
    if (!chosen || !sim_->FreeAt(chosen->lane, chosen->s, 35)) return false;
    for (const TrafficObstacle& o : obstacles_)
        if (Distance(o.centre, chosen->position) < 40) return false;

    // Long trucks keep to the highways (lanes with a neighbour); cars are the most common.
    const TrafficLaneData& lane = graph_->lane(chosen->lane);
    bool highway = lane.left >= 0 || lane.right >= 0;
    int templ = -1;
    for (int attempt = 0; attempt < 8 && templ < 0; ++attempt) {
        int t = static_cast<int>(NextRandom() % templates_.size());
        const Template& tp = templates_[t];
        if (tp.trailer && !highway) continue;
        if (tp.truck && NextRandom() % 3 != 0) continue;
        templ = t;
    }
    if (templ < 0) return false;
    int item = -1;
    for (size_t i = 0; i < pool_.size() && item < 0; ++i)
        if (pool_[i].slot < 0 && pool_[i].templ == templ && pool_[i].object) item = static_cast<int>(i);
    if (item < 0 && static_cast<int>(pool_.size()) < maxCars) {
        SceneObject* obj = Instantiate(*templates_[templ].object, container_ ? &container_->transform() : nullptr);
        WakeOnce(*obj);
        pool_.push_back({obj, obj->GetComponent<TrafficCar>(), templ, -1});
        item = static_cast<int>(pool_.size()) - 1;
    }
    for (size_t i = 0; i < pool_.size() && item < 0; ++i)
        if (pool_[i].slot < 0 && pool_[i].object && (!templates_[pool_[i].templ].trailer || highway))
            item = static_cast<int>(i);
    if (item < 0) return false;
    PoolItem& p = pool_[item];
    const Template& tp = templates_[p.templ];
    uint32_t seed = nextSeed_++;
    float factor = 0.85f + 0.25f * static_cast<float>(NextRandom() % 1000) / 1000.0f;
    if (tp.truck) factor = std::min(factor, 0.9f);
    int slot = sim_->Add(chosen->lane, chosen->s, lane.speedLimit * factor * 0.8f, tp.length, tp.width, seed, factor);
    if (slot < 0) return false;
    slotItem_[slot] = item;
    p.slot = slot;
    if (p.car) {
        p.car->Reset();
        if (Rigidbody* b = p.car->body()) {
            b->SetEnabled(false);
            b->SetIsKinematic(true);
        }
        if (Collider* s = p.car->sensor()) s->SetEnabled(false);
    }
    PlaceCar(slot, false);
    p.object->SetActive(true);
    return true;
}

void TrafficSpawner::PlaceCar(int slot, bool physical) {
    PoolItem& p = pool_[slotItem_[slot]];
    Vector3 pos, fwd;
    sim_->Pose(slot, pos, fwd);
    Quaternion rot = LookRotation(fwd);
    Rigidbody* body = p.car ? p.car->body() : nullptr;
    Collider* sensor = p.car ? p.car->sensor() : nullptr;
    if (body && physical && body->enabled()) {
        body->MovePosition(pos);
        body->MoveRotation(rot);
        return;
    }
    p.object->transform().SetPositionAndRotation(pos, rot);
    if (body && body->enabled() != physical) body->SetEnabled(physical);
    if (sensor && sensor->enabled() != physical) sensor->SetEnabled(physical);
}

void TrafficSpawner::FixedUpdate() {
    if (!sim_) return;
    float dt = Time::fixedDeltaTime();
    findTimer_ -= dt;
    if (findTimer_ <= 0 || !player_) {
        FindPlayer();
        findTimer_ = 1.0f;
    }
    const Vector3 centre = Centre();

    // What stands in the lanes besides lane cars: the player's truck and trailer, and wrecks.
    obstacles_.clear();
    auto addObstacle = [&](SceneObject* o, float halfLength, float halfWidth, float behind = 0) {
        if (!o || !o->activeInHierarchy()) return;
        Vector3 f = o->transform().forward();
        f.y = 0;
        float n = glm::length(f);
        TrafficObstacle ob;
        ob.centre = o->transform().position() - (n > 1e-4f ? f / n : Vec3::forward) * behind;
        ob.forward = n > 1e-4f ? f / n : Vec3::forward;
        ob.halfLength = halfLength;
        ob.halfWidth = halfWidth;
        if (auto* b = o->GetComponent<Rigidbody>()) ob.velocity = b->velocity();
        obstacles_.push_back(ob);
    };
    addObstacle(player_.get(), 3.8f, 1.4f);
    // A trailer's object sits at its king-pin; its body (the first solid collider under it)
    // reaches back from there. Counted from the king-pin, the back half of the trailer was
    // invisible to the cars behind, which drove on into its tail and pushed the truck along.
    float trailerBehind = 0;
    if (SceneObject* t = trailer_.get())
        for (size_t i = 0; i < t->transform().childCount(); ++i) {
            SceneObject& ch = t->transform().GetChild(i)->gameObject();
            if (auto* col = ch.GetComponent<Collider>(); col && !col->isTrigger) {
                trailerBehind = std::max(0.0f, -ch.transform().localPosition().z);
                break;
            }
        }
    addObstacle(trailer_.get(), 7.2f, 1.4f, trailerBehind);

    for (int i = 0; i < sim_->capacity(); ++i) {
        const TrafficCarState& c = sim_->car(i);
        if (!c.active) continue;
        PoolItem& p = pool_[slotItem_[i]];
        // Deactivated by someone else (road assistance clears the road): back into the pool.
        if (!p.object || !p.object->activeSelf()) {
            Release(i);
            continue;
        }
        Vector3 pos = p.object->transform().position();
        float dx = pos.x - centre.x, dz = pos.z - centre.z;
        float d = std::sqrt(dx * dx + dz * dz);
        if (d > removeRadius || (c.stopped && d > minSpawnDistance) || !std::isfinite(d)) {
            Release(i);
            continue;
        }
        if (p.car && p.car->wrecked() && !c.stopped) {
            sim_->Stop(i);
            if (Rigidbody* b = p.car->body()) {
                b->SetEnabled(true);
                b->SetIsKinematic(false);
            }
            if (Collider* s = p.car->sensor()) s->SetEnabled(true);
        }
        if (sim_->car(i).stopped) addObstacle(p.object.get(), c.length * 0.5f, c.width * 0.5f);
    }

    for (int k = 0; k < 2 && sim_->count() < density; ++k) SpawnOne(minSpawnDistance, spawnRadius);
    WarmPool();

    sim_->Step(dt, obstacles_.data(), static_cast<int>(obstacles_.size()));

    const bool night = sky_ && sky_->IsNight();
    const bool blink = std::fmod(Time::time(), 0.8) < 0.4;
    const float pr2 = physicsRadius * physicsRadius;
    physical_ = 0;
    for (int i = 0; i < sim_->capacity(); ++i) {
        const TrafficCarState& c = sim_->car(i);
        if (!c.active) continue;
        PoolItem& p = pool_[slotItem_[i]];
        if (!c.stopped) {
            Vector3 pos, fwd;
            sim_->Pose(i, pos, fwd);
            float dx = pos.x - centre.x, dz = pos.z - centre.z;
            bool physical = dx * dx + dz * dz < pr2;
            physical_ += physical;
            PlaceCar(i, physical);
        }
        if (p.car) p.car->SetLights(c.braking && !c.stopped, night, c.signal, c.stopped, blink);
    }
}

} // namespace platform
