// The parking mode's level scenes as shipped in content/: each level (three bus, three car,
// three monster-truck levels) loaded up to its first frame, and one frame of its logic and
// physics with the vehicle on its course, no drawing. Each benchmark fails unless the level
// it is named after was built with the player's vehicle in it.
//
// Budgets: load to the first frame <= 300 ms; a frame's logic and physics <= 0.5 ms.
#include <benchmark/benchmark.h>

#include "ProgramRun.h"

#include <memory>
#include <string>

#include "app/ComponentLists.h"
#include "cockpit/Drv_MobileButtons.h"
#include "parking/ParkingScenes.h"
#include "parking/PlayerPref.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"

using namespace platform;

namespace {

enum Series { Bus = 0, Car = 1, Monster = 2 };
const char* const kSeries[] = {"Bus", "Car", "Monster"};

// Picks the level as the mode's level selection does, then opens its scene.
void OpenLevel(Runtime& rt, Series series, int level) {
    game::PlayerPref::Reset();
    if (series == Bus) game::PlayerPref::LevelNo = game::PlayerPref::MissionNo = level;
    if (series == Car) game::PlayerPref::LevelNo2 = level;
    if (series == Monster) game::PlayerPref::LevelNo3 = level;
    Stores::Plain().SetInt("vehicleselection", series == Monster ? 2 : 1);
    rt.scenes().LoadSceneImmediate(series == Bus ? "buslevels" : "drivelevels");
}

// Whether the level named was built: its copy and the player's vehicle of the series.
bool Built(benchmark::State& state, Series series, int level) {
    const std::string copy = "Level" + std::to_string(level) + "(Clone)";
    Drv_CarControllerV3* vehicle = FindPlayerVehicle();
    if (SceneObject::Find(copy) && vehicle && vehicle->gameObject().name() == kSeries[series]) return true;
    state.SkipWithError(("no " + copy + " with its " + kSeries[series]).c_str());
    return false;
}

void BM_ParkingLevelLoadToFirstFrame(benchmark::State& state) {
    const auto series = static_cast<Series>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    app::RegisterAllComponents();
    Stores::OpenInMemory();
    bool ok = true;
    size_t objects = 0;
    for (auto _ : state) {
        Runtime rt;
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        rt.AddSystem(std::make_unique<RenderSystem>());
        Content::Open(bench::ContentDir(), rt);
        OpenLevel(rt, series, level);
        rt.Frame(1.0 / 60.0);
        state.PauseTiming();
        ok = ok && Built(state, series, level);
        objects = rt.activeScene().ObjectCount();
        Content::Close();
        state.ResumeTiming();
        if (!ok) break;
    }
    state.counters["objects"] = static_cast<double>(objects);
    Stores::Close();
}

// One frame of a level (the level's countdown running where it has one): every component's
// update, the routines and the physics step, with the vehicle standing at its start or
// driving off on a held gas pedal (the frames stop before it reaches anything).
void LevelFrames(benchmark::State& state, bool drive) {
    const auto series = static_cast<Series>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    app::RegisterAllComponents();
    Stores::OpenInMemory();
    {
        Runtime rt;
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        rt.AddSystem(std::make_unique<RenderSystem>());
        Content::Open(bench::ContentDir(), rt);
        OpenLevel(rt, series, level);
        rt.Frames(30);
        if (Built(state, series, level)) {
            Drv_CarControllerV3* vehicle = FindPlayerVehicle();
            if (drive) {
                // The gas held as the touch controls would hold it.
                if (SceneObject* controls = SceneObject::Find("UI/Controls"))
                    if (auto* touch = controls->GetComponent<game::Drv_MobileButtons>()) touch->SetEnabled(false);
                vehicle->gasInput = 1;
            }
            for (auto _ : state) rt.Frame(1.0 / 60.0);
            state.counters["kmh"] = vehicle->speed;
            if (drive && vehicle->speed < 10) state.SkipWithError("the vehicle did not drive off");
            // A level that ended (its countdown ran out) stands still: that is not a frame of play.
            if (Time::timeScale() != 1) state.SkipWithError("the level ended while it was measured");
        }
        state.counters["objects"] = static_cast<double>(rt.activeScene().ObjectCount());
        Content::Close();
    }
    Stores::Close();
}

void Levels(benchmark::internal::Benchmark* b) {
    b->ArgNames({"series", "level"});
    for (int s = Bus; s <= Monster; ++s)
        for (int l = 1; l <= 3; ++l) b->Args({s, l});
}

} // namespace

BENCHMARK(BM_ParkingLevelLoadToFirstFrame)->Apply(Levels)->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_ParkingLevelFrameLogicAndPhysics(benchmark::State& state) { LevelFrames(state, false); }
void BM_ParkingLevelFrameDriving(benchmark::State& state) { LevelFrames(state, true); }

// 25 s of play: within the shortest countdown (35 s), so every measured frame is one of play.
BENCHMARK(BM_ParkingLevelFrameLogicAndPhysics)->Apply(Levels)->Unit(benchmark::kMicrosecond)->Iterations(1500);
// 2 s of driving: short of the first obstacle or finish of every course.
BENCHMARK(BM_ParkingLevelFrameDriving)->Apply(Levels)->Unit(benchmark::kMicrosecond)->Iterations(120);
