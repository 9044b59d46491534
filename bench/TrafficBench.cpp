// Road traffic in the world scene "Main": the truck on a highway near the North junction
// with the spawner keeping N cars round it (0 = the spawner off, the baseline), one frame
// of logic and physics; the traffic model's step alone over the same lanes for 40/100/200
// cars; a rendered frame with the cars in view; and a soak of the spawner following a
// truck driven along the highways.
//
// Budgets: traffic's share of a frame with 40 cars <= 0.6 ms (against the spawner off);
// 200 cars <= 2 ms, growing no faster than linearly; a rendered frame with 40 cars in view
// <= 16.7 ms and <= 300 draw calls; no allocation per frame once running.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ProgramRun.h"
#include "RenderTiming.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/ComponentLists.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficSim.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/Prefs.h"

using namespace platform;

namespace {

// The simulation library takes its own memory through malloc, out of sight of the counter
// of operator new: counted here as well, so that the world frame shows what the simulation
// itself still takes per frame (its broadphase entry when a body comes back into the
// world, and the contact bookkeeping of bodies that come near each other).
std::atomic<int64_t> g_bulletAllocations{0};
void* BulletAlloc(size_t n) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void BulletFree(void* p) { std::free(p); }
const bool g_bulletCounted = (btAlignedAllocSetCustom(&BulletAlloc, &BulletFree), true);


double ResidentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

TrafficSpawner* Spawner() {
    SceneObject* truck = SceneObject::FindWithTag("Player");
    Transform* t = truck ? truck->transform().Find("TrafficSpawner") : nullptr;
    return t ? t->gameObject().GetComponent<TrafficSpawner>() : nullptr;
}

// A highway lane's point near the North junction (Highway3, North to Leipzig).
bool HighwayPose(const TrafficGraph& g, Vector3& p, Vector3& f, int& lane) {
    float s = 0, off = 0;
    lane = g.Nearest({-200, 0.15f, 3650}, s, off);
    if (lane < 0) return false;
    g.Sample(lane, s, p, f);
    return true;
}

// Opens the world, puts the truck on the highway and the spawner to `cars` cars (0: off).
// Returns the spawner, or null with an error.
TrafficSpawner* OpenTrafficWorld(Runtime& rt, int cars, float physicsRadius, std::string& error) {
    app::RegisterAllComponents();
    Content::Open(bench::ContentDir(), rt);
    rt.scenes().LoadSceneImmediate("Main");
    rt.Frames(2, 1.0 / 60);
    TrafficSpawner* sp = Spawner();
    if (!sp || !sp->graph()) {
        error = "no traffic spawner under the truck";
        return nullptr;
    }
    SceneObject* truck = SceneObject::FindWithTag("Player");
    Vector3 p, f;
    int lane = -1;
    if (!HighwayPose(*sp->graph(), p, f, lane)) {
        error = "no lanes";
        return nullptr;
    }
    if (SceneObject* map = SceneObject::Find("/Map"))
        for (const char* s : {"Highway1", "Highway2", "Highway3"})
            if (Transform* t = map->transform().Find(s)) t->gameObject().SetActive(true);
    truck->transform().SetPositionAndRotation(p + Vector3(0, 0.3f, 0), LookRotation(f));
    sp->RemoveAll();
    // A spawner re-made at the new size: the model and the pool are sized at start.
    SceneObject* holder = &sp->gameObject();
    Destroy(sp);
    rt.Frame(1.0 / 60);
    auto* fresh = holder->AddComponent<TrafficSpawner>();
    fresh->maxCars = std::max(cars, 1);
    fresh->density = cars;
    fresh->physicsRadius = physicsRadius;
    // Enough road in range for the count asked for.
    fresh->spawnRadius = cars > 60 ? 1600.0f : 500.0f;
    fresh->removeRadius = fresh->spawnRadius + 100;
    fresh->minSpawnDistance = 160.0f;
    if (cars == 0) fresh->SetEnabled(false);
    rt.Frames(600, 1.0 / 60); // the traffic fills in and settles
    return fresh;
}

// One frame of logic and physics on the highway with `range(0)` cars round the truck
// (`range(1)`: the radius within which they are rigid bodies; 600 makes all of them).
void BM_TrafficWorldFrame(benchmark::State& state) {
    Stores::OpenInMemory();
    Runtime rt;
    rt.AddSystem(std::make_unique<PhysicsWorld>());
    rt.AddSystem(std::make_unique<RenderSystem>());
    int cars = static_cast<int>(state.range(0));
    std::string error;
    TrafficSpawner* sp = OpenTrafficWorld(rt, cars, static_cast<float>(state.range(1)), error);
    if (!sp) {
        state.SkipWithError(error.c_str());
        return;
    }
    int64_t allocs = bench::AllocationCount();
    const int64_t bulletAllocs = g_bulletAllocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        rt.Frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocs) / static_cast<double>(frames);
    state.counters["bullet_allocs_per_frame"] =
        static_cast<double>(g_bulletAllocations.load() - bulletAllocs) / static_cast<double>(frames);
    state.counters["cars"] = sp->sim() ? sp->sim()->count() : 0;
    state.counters["physical"] = sp->physicalCount();
    state.counters["pool"] = sp->poolSize();
    Content::Close();
    Stores::Close();
}
BENCHMARK(BM_TrafficWorldFrame)
    ->Args({0, 0})
    ->Args({40, 600})
    ->Args({40, 0})
    ->Args({100, 120})
    ->Args({200, 120})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1200)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The traffic model alone: `range(0)` cars on the world's lanes round the North junction,
// one step of 1/50 s.
void BM_TrafficModelStep(benchmark::State& state) {
    Stores::OpenInMemory();
    Runtime rt;
    app::RegisterAllComponents();
    Content::Open(bench::ContentDir(), rt);
    rt.scenes().LoadSceneImmediate("Main");
    TrafficGraph g;
    g.BuildFromScene();
    int cars = static_cast<int>(state.range(0));
    TrafficSim sim(g, cars);
    // Spread over the whole map.
    uint32_t seed = 1;
    const auto& points = g.spawnPoints();
    for (size_t i = 0; i < points.size() && sim.count() < cars; i += points.size() / (cars * 2)) {
        const auto& sp = points[i];
        if (sim.FreeAt(sp.lane, sp.s, 40))
            sim.Add(sp.lane, sp.s, 15, seed % 5 == 0 ? 16.5f : 4.4f, 2.0f, seed, 0.85f + 0.05f * (seed % 5)), ++seed;
    }
    for (int i = 0; i < 500; ++i) sim.Step(1.0f / 50);
    int64_t allocs = bench::AllocationCount();
    for (auto _ : state) sim.Step(1.0f / 50);
    state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - allocs);
    state.counters["cars"] = sim.count();
    state.counters["overlaps"] = sim.CountOverlaps();
    Content::Close();
    Stores::Close();
}
BENCHMARK(BM_TrafficModelStep)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// A rendered frame at Medium, 1280x720, from a camera above the highway near the truck
// looking along it at the 40 cars round it.
void BM_TrafficRenderedFrame(benchmark::State& state) {
    std::string error;
    Runtime rt;
    RenderSystem* renderer = bench::OpenWindowedRuntime(state, rt);
    if (!renderer) return;
    // The player's stored level: the world applies it at its start.
    game::Prefs::SetQuality("Medium");
    TrafficSpawner* sp = OpenTrafficWorld(rt, static_cast<int>(state.range(0)), 400, error);
    Time::SetTargetFrameRate(-1);
    SceneObject* cam = SceneObject::Find("Main Camera");
    if (!sp || !cam) {
        state.SkipWithError(sp ? "no camera" : error.c_str());
        return;
    }
    if (auto* vcc = cam->GetComponent<VehicleCameraController>()) vcc->SetEnabled(false);
    Vector3 p = sp->Centre();
    cam->transform().SetPosition(p + Vector3(-30, 25, 60));
    cam->transform().SetRotation(LookRotation(glm::normalize(p + Vector3(0, 0, -120) - (p + Vector3(-30, 25, 60)))));
    int inView = sp->sim() ? sp->sim()->count() : 0;
    if (bench::DrawnAt(state, "Medium")) {
        bench::TimeRenderedFrames(state, rt, *renderer, 5);
        bench::DrawnAt(state, "Medium");
    }
    state.counters["cars"] = inView;
    Content::Close();
    Stores::Close();
}
BENCHMARK(BM_TrafficRenderedFrame)->Arg(0)->Arg(40)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The soak: the truck is carried along the highways at 25 m/s (its own lane route, taking
// the junctions and cities as they come) for `range(0)` simulated minutes at 60 frames a
// second, the spawner keeping 40 cars round it. Counted every second: cars inside one
// another, cars off their lanes or below the road, positions that are not numbers; and
// the memory at the start and the end.
void BM_TrafficSoak(benchmark::State& state) {
    Stores::OpenInMemory();
    Runtime rt;
    rt.AddSystem(std::make_unique<PhysicsWorld>());
    rt.AddSystem(std::make_unique<RenderSystem>());
    std::string error;
    TrafficSpawner* sp = OpenTrafficWorld(rt, 40, 120, error);
    if (!sp) {
        state.SkipWithError(error.c_str());
        return;
    }
    SceneObject* truck = SceneObject::FindWithTag("Player");
    Rigidbody* body = truck->GetComponent<Rigidbody>();
    if (body) body->SetIsKinematic(true);
    // The truck's own route: a one-car model on the same lanes (it sees no traffic, the
    // traffic sees it).
    TrafficSim route(*sp->graph(), 1);
    Vector3 p, f;
    int lane = -1;
    HighwayPose(*sp->graph(), p, f, lane);
    float s0 = 0, off = 0;
    route.Add(sp->graph()->Nearest(p, s0, off), s0, 25, 16, 2.5f, 77, 1.0f);
    route.model.maxAcceleration = 3;
    double overlaps = 0, offLane = 0, below = 0, nan = 0, checks = 0, maxCars = 0, minCars = 1e9;
    double memStart = 0, memEnd = 0, longestStill = 0;
    double distance = 0;
    const int frames = static_cast<int>(state.range(0)) * 60 * 60;
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            float before = route.car(0).s;
            int beforeLane = route.car(0).lane;
            route.Step(1.0f / 60);
            distance += route.car(0).lane == beforeLane ? route.car(0).s - before : 0;
            route.Pose(0, p, f);
            truck->transform().SetPositionAndRotation(p + Vector3(0, 0.3f, 0), LookRotation(f));
            rt.Frame(1.0 / 60);
            if (i % 60 != 0) continue;
            if (i == 60 * 60) memStart = ResidentMiB(); // after the first minute's pool has grown
            TrafficSim* sim = sp->sim();
            ++checks;
            overlaps += sim->CountOverlaps(0.05f);
            maxCars = std::max(maxCars, static_cast<double>(sim->count()));
            if (i > 600) minCars = std::min(minCars, static_cast<double>(sim->count()));
            for (int k = 0; k < sim->capacity(); ++k) {
                const TrafficCarState& c = sim->car(k);
                if (!c.active) continue;
                Vector3 at = sp->CarObject(k)->transform().position();
                if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z) || !std::isfinite(c.s)) ++nan;
                if (at.y < -0.5f) ++below;
                if (c.stopped) continue;
                longestStill = std::max(longestStill, static_cast<double>(c.stillFor));
                Vector3 lp, lf;
                sim->Pose(k, lp, lf);
                if (Distance(lp, at) > 1.5f) ++offLane;
            }
        }
        memEnd = ResidentMiB();
    }
    state.counters["sim_minutes"] = state.range(0);
    state.counters["truck_km"] = distance / 1000;
    state.counters["checks"] = checks;
    state.counters["overlaps"] = overlaps;
    state.counters["off_lane"] = offLane;
    state.counters["below_road"] = below;
    state.counters["nan"] = nan;
    state.counters["cars_min"] = minCars;
    state.counters["cars_max"] = maxCars;
    state.counters["pool"] = sp->poolSize();
    state.counters["longest_wait_s"] = longestStill;
    state.counters["MiB_after_1min"] = memStart;
    state.counters["MiB_end"] = memEnd;
    Content::Close();
    Stores::Close();
}
BENCHMARK(BM_TrafficSoak)->Arg(20)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
