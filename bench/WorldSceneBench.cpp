// The world scene "Main" as shipped in content/: loading it up to the first frame (the
// scene's part of a start; the whole program's start and its memory are measured in a
// process of their own, see ProgramBench.cpp), one frame of logic and physics with the
// world loaded, and (with a display) a rendered frame with its draw calls at the truck's
// start in Berlin, on a highway, above Frankfurt's towers and on a Berlin street at 22:00 by
// the street lamps and the headlights, at each quality level. Then
// the same frames while driving out of Berlin on the on-screen gas pedal, in the orbit view
// and in the cab view (dashboard and both mirror cameras drawing).
//
// The quality level is the player's stored one, as the world applies it at its start; each
// rendered benchmark fails unless the renderer drew at the level in its name.
//
// Budgets: <= 300 draw calls; at Medium every view <= 16.7 ms; at High the Berlin start
// <= 20 ms.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ProgramRun.h"
#include "RenderTiming.h"

#include <memory>
#include <string>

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
#include "platform/render/UiBatcher.h"
#include "platform/sky/Sky.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/Drv_UIController.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "app/ComponentLists.h"
#include "state/Prefs.h"
#include "world/Init.h"

using namespace platform;

namespace {

void OpenWorld(Runtime& rt) {
    app::RegisterAllComponents();
    Content::Open(bench::ContentDir(), rt);
    rt.scenes().LoadSceneImmediate("Main");
}

void BM_WorldLoadToFirstFrame(benchmark::State& state) {
    Stores::OpenInMemory();
    size_t objects = 0;
    for (auto _ : state) {
        Runtime rt;
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        rt.AddSystem(std::make_unique<RenderSystem>());
        OpenWorld(rt);
        rt.Frame(1.0 / 60.0);
        objects = rt.activeScene().ObjectCount();
        state.PauseTiming();
        Content::Close();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    Stores::Close();
}
BENCHMARK(BM_WorldLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The truck standing at its start with the world around it: every component's update,
// the routines, the zones and the physics step, no drawing.
void BM_WorldFrameLogicAndPhysics(benchmark::State& state) {
    Stores::OpenInMemory();
    Runtime rt;
    rt.AddSystem(std::make_unique<PhysicsWorld>());
    rt.AddSystem(std::make_unique<RenderSystem>());
    OpenWorld(rt);
    rt.Frames(120);
    const int64_t allocations = bench::AllocationCount();
    for (auto _ : state) rt.Frame(1.0 / 60.0);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(rt.activeScene().ObjectCount());
    Content::Close();
    Stores::Close();
}
BENCHMARK(BM_WorldFrameLogicAndPhysics)->Unit(benchmark::kMicrosecond);

// One save of the world state (pose, clock, route progress, fuel) into saved games on
// disk, as the drive does every 30 s and after each milestone: the hitch it costs a frame.
// The files go to a fresh directory under $LONGHAUL_BENCH_DIR (default: the system's
// temporary directory).
void BM_WorldSaveGame(benchmark::State& state) {
    const char* base = std::getenv("LONGHAUL_BENCH_DIR");
    std::string dir = ((base && *base) ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
                      "longhaul-bench-save-XXXXXX";
    if (!::mkdtemp(dir.data()) || !Stores::Open(dir)) {
        state.SkipWithError("no saved games");
        return;
    }
    {
        Runtime rt;
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        OpenWorld(rt);
        rt.Frame(1.0 / 60.0);
        game::Init* init = game::Init::Find();
        if (!init) state.SkipWithError("no world controller");
        else
            for (auto _ : state) init->SaveGame();
        Content::Close();
    }
    Stores::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_WorldSaveGame)->Unit(benchmark::kMicrosecond);

// The world in the hidden window at the quality level `level` (stored as the player's
// choice, which the world applies at its start), or null (and the benchmark skipped)
// without a display.
RenderSystem* OpenRenderedWorld(benchmark::State& state, Runtime& rt, const char* level) {
    RenderSystem* renderer = bench::OpenWindowedRuntime(state, rt);
    if (!renderer) return nullptr;
    game::Prefs::SetQuality(level);
    OpenWorld(rt);
    // The world asks for 60 frames a second; a benchmark wants what a frame costs.
    Time::SetTargetFrameRate(-1);
    return renderer;
}

// What was drawn counts only at the level the benchmark is named after.
using bench::DrawnAt;

void CloseWorld() {
    Content::Close();
    Stores::Close();
    QualitySettings::Reset();
}

// Presses START when the intro shows it and lets the camera fly in behind the truck. The
// set-up runs in frames of 1/10 s (the measured frames are 1/60 s): the same game time in
// fewer drawn frames.
constexpr double kSetUpFrame = 0.1;
bool PastIntro(Runtime& rt, std::string& error) {
    rt.Frames(5, kSetUpFrame); // the intro sets out and shows its START button
    SceneObject* start = SceneObject::Find("UI/StartEngine");
    Button* startButton = start ? start->GetComponent<Button>() : nullptr;
    if (!startButton || !startButton->Press()) {
        error = "no START button waiting";
        return false;
    }
    rt.Frames(60, kSetUpFrame);
    return true;
}

// The rendered views: behind the truck at its start in Berlin; on the highway north of
// Leipzig, looking at the city; above Frankfurt's towers; at 22:00 on Berlin's ring street
// behind the truck with its headlights on, among the street lamps.
enum class View { BerlinStart, LeipzigHighway, FrankfurtTowers, BerlinStreetNight };

// Puts the truck on Berlin's ring street (its east side, heading south) with its low beam
// on, and the clock at 22:00.
bool OntoNightStreet(std::string& error) {
    SceneObject* truck = SceneObject::Find("Truck/Renault");
    Sky* sky = Runtime::Current().activeScene().FindObjectOfType<Sky>();
    if (!truck || !sky) {
        error = "no truck or no sky";
        return false;
    }
    sky->progressTime = false;
    sky->SetHour(22);
    truck->transform().SetPositionAndRotation({3175.6f, 0.5f, 4967.2f}, Euler(0, -175, 0));
    if (auto* rb = truck->GetComponent<Rigidbody>()) rb->SetVelocity(Vector3(0)), rb->SetAngularVelocity(Vector3(0));
    if (Transform* head = truck->transform().Find("Chassis/Lights/HeadLight")) head->gameObject().SetActive(true);
    return true;
}

void BM_WorldRenderedFrame(benchmark::State& state, View view, const char* level) {
    Runtime rt;
    RenderSystem* renderer = OpenRenderedWorld(state, rt, level);
    if (!renderer) return;
    std::string error;
    SceneObject* cam = SceneObject::Find("Main Camera");
    if (!cam || !PastIntro(rt, error)) {
        state.SkipWithError(cam ? error.c_str() : "the world has no main camera");
        CloseWorld();
        return;
    }
    // The other views hold the camera still where they put it.
    if (view != View::BerlinStart)
        if (auto* vcc = cam->GetComponent<VehicleCameraController>()) vcc->SetEnabled(false);
    auto activate = [](const char* path) {
        if (SceneObject* map = SceneObject::Find("/Map"))
            if (Transform* t = map->transform().Find(path)) t->gameObject().SetActive(true);
    };
    if (view == View::LeipzigHighway) {
        activate("Highway3");
        activate("Cities/Leipzig");
        cam->transform().SetPosition({-60, 4, 3200});
        cam->transform().SetEulerAngles({4, 160, 0});
    } else if (view == View::FrankfurtTowers) {
        activate("Cities/Frankfurt");
        activate("Highway5");
        cam->transform().SetPosition({-4500, 220, -200});
        cam->transform().SetEulerAngles({14, 25, 0});
    } else if (view == View::BerlinStreetNight) {
        if (!OntoNightStreet(error)) {
            state.SkipWithError(error.c_str());
            CloseWorld();
            return;
        }
        rt.Frames(10, kSetUpFrame); // the truck settles; the lamps come on
        // Behind and above the truck, looking down the street.
        cam->transform().SetPosition({3176.2f, 5.5f, 4981.0f});
        cam->transform().SetEulerAngles({10, -175, 0});
    }
    if (DrawnAt(state, level)) {
        bench::TimeRenderedFrames(state, rt, *renderer, 5);
        DrawnAt(state, level);
    }
    CloseWorld();
}

// Past the intro (START pressed, the camera flown in), the gas pedal held for two seconds,
// in camera mode `mode` (0 the cab with its mirrors, 1 the orbit view). Returns the pedal,
// or null.
Drv_UIController* DriveOff(Runtime& rt, int mode, std::string& error) {
    if (!PastIntro(rt, error)) return nullptr;
    SceneObject* gas = SceneObject::Find("UI/Controls/Gas");
    auto* pedal = gas ? gas->GetComponent<Drv_UIController>() : nullptr;
    SceneObject* cam = SceneObject::Find("Main Camera");
    auto* vcc = cam ? cam->GetComponent<VehicleCameraController>() : nullptr;
    if (!pedal || !vcc) {
        error = "no gas pedal or camera controller";
        return nullptr;
    }
    vcc->mode = mode;
    for (int i = 0; i < 20; ++i) {
        pedal->pressing = true;
        rt.Frame(kSetUpFrame);
    }
    return pedal;
}

// Logic and physics of a driving frame (no drawing): every behaviour, the touch controls,
// the gauges, the camera mode, the zones switching map sections on and off.
void BM_WorldDrivingFrameLogic(benchmark::State& state) {
    Stores::OpenInMemory();
    Runtime rt;
    rt.AddSystem(std::make_unique<PhysicsWorld>());
    rt.AddSystem(std::make_unique<RenderSystem>());
    OpenWorld(rt);
    std::string error;
    Drv_UIController* pedal = DriveOff(rt, static_cast<int>(state.range(0)), error);
    if (!pedal) {
        state.SkipWithError(error.c_str());
        CloseWorld();
        return;
    }
    const int64_t allocations = bench::AllocationCount();
    for (auto _ : state) {
        pedal->pressing = true;
        rt.Frame(1.0 / 60.0);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
    CloseWorld();
}
BENCHMARK(BM_WorldDrivingFrameLogic)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(900);

// The whole frame on screen while driving: orbit view (1) or the cab (0), where the two
// mirror cameras draw 20 times a second on top of the main view.
void BM_WorldDrivingRenderedFrame(benchmark::State& state, int mode, const char* level) {
    Runtime rt;
    RenderSystem* renderer = OpenRenderedWorld(state, rt, level);
    if (!renderer) return;
    std::string error;
    Drv_UIController* pedal = DriveOff(rt, mode, error);
    if (!pedal) {
        state.SkipWithError(error.c_str());
        CloseWorld();
        return;
    }
    // The pedal stays down: nothing lets it go between frames.
    pedal->pressing = true;
    if (DrawnAt(state, level)) {
        bench::TimeRenderedFrames(state, rt, *renderer, 5);
        DrawnAt(state, level);
    }
    CloseWorld();
}

// The UI's triangles for one frame of the world past its intro (dashboard, touch controls,
// labels): the part of drawing the main thread does for the UI, with its allocations.
void BM_WorldUiBuild(benchmark::State& state) {
    Stores::OpenInMemory();
    Runtime rt;
    rt.AddSystem(std::make_unique<PhysicsWorld>());
    rt.AddSystem(std::make_unique<RenderSystem>());
    OpenWorld(rt);
    std::string error;
    if (!PastIntro(rt, error)) {
        state.SkipWithError(error.c_str());
        CloseWorld();
        return;
    }
    UiBatcher batcher;
    size_t vertices = batcher.Build(1280, 720).vertices.size();
    const int64_t allocations = bench::AllocationCount();
    for (auto _ : state) vertices = batcher.Build(1280, 720).vertices.size();
    state.counters["allocs_per_build"] =
        static_cast<double>(bench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["objects"] = static_cast<double>(rt.activeScene().ObjectCount());
    CloseWorld();
}
BENCHMARK(BM_WorldUiBuild)->Unit(benchmark::kMicrosecond);

// Named view/level: BM_WorldRenderedFrame/BerlinStart/Medium, BM_WorldDrivingRenderedFrame/Cab/High.
const int registered = [] {
    static const char* const levels[] = {"Low", "Medium", "High"};
    const std::pair<View, const char*> views[] = {
        {View::BerlinStart, "BerlinStart"}, {View::LeipzigHighway, "LeipzigHighway"}, {View::FrankfurtTowers, "FrankfurtTowers"},
        {View::BerlinStreetNight, "BerlinStreetNight"}};
    for (const char* level : levels)
        for (auto [view, name] : views)
            benchmark::RegisterBenchmark((std::string("BM_WorldRenderedFrame/") + name + "/" + level).c_str(),
                                         [view = view, level](benchmark::State& s) { BM_WorldRenderedFrame(s, view, level); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(20);
    for (const char* level : levels)
        for (auto [mode, name] : {std::pair(1, "Orbit"), std::pair(0, "Cab")})
            benchmark::RegisterBenchmark((std::string("BM_WorldDrivingRenderedFrame/") + name + "/" + level).c_str(),
                                         [mode = mode, level](benchmark::State& s) { BM_WorldDrivingRenderedFrame(s, mode, level); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(60);
    return 0;
}();

} // namespace
