// The world scene "Main" as shipped in content/: loading it up to the first frame, one
// frame of logic and physics with the world loaded, memory, and (with a display) a
// rendered frame with its draw calls at the truck's start in Berlin, on a highway and
// above Frankfurt's towers. Then the same frames while driving out of Berlin on the
// on-screen gas pedal, in the orbit view and in the cab view (dashboard and both mirror
// cameras drawing).
//
// Budgets: load to first frame <= 1 s, <= 300 MiB resident, <= 300 draw calls.
#include <benchmark/benchmark.h>

#include "RenderTiming.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "sdl/Desktop.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/Drv_UIController.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "app/ComponentLists.h"
#include "world/Init.h"

using namespace platform;

namespace {

std::filesystem::path ContentDir() {
    const char* src = std::getenv("LONGHAUL_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "content";
}

double ResidentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void OpenWorld(Runtime& rt) {
    app::RegisterAllComponents();
    Content::Open(ContentDir(), rt);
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
        state.counters["resident_MiB"] = ResidentMiB();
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
    for (auto _ : state) rt.Frame(1.0 / 60.0);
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

// The world in the hidden window at medium quality, or null (and the benchmark skipped)
// without a display.
RenderSystem* OpenRenderedWorld(benchmark::State& state, Runtime& rt, Desktop*& window) {
    std::string error;
    window = bench::HiddenWindow(error);
    if (!window) {
        state.SkipWithError(("needs a display: " + error).c_str());
        return nullptr;
    }
    Stores::OpenInMemory();
    QualitySettings::Reset();
    RenderSettings::Reset();
    QualitySettings::SetQualityLevel("Medium");
    rt.AddSystem(std::make_unique<PhysicsWorld>());
    RenderSystem* renderer = rt.AddSystem(window->CreateRenderer());
    OpenWorld(rt);
    // The world asks for 60 frames a second; a benchmark wants what a frame costs.
    Time::SetTargetFrameRate(-1);
    return renderer;
}

// Presses START when the intro shows it and lets the camera fly in behind the truck.
bool PastIntro(Runtime& rt, std::string& error) {
    rt.Frames(30); // the intro sets out and shows its START button
    SceneObject* start = SceneObject::Find("UI/StartEngine");
    Button* startButton = start ? start->GetComponent<Button>() : nullptr;
    if (!startButton || !startButton->Press()) {
        error = "no START button waiting";
        return false;
    }
    rt.Frames(6 * 60);
    return true;
}

// view 0: behind the truck at its start in Berlin; 1: on the highway north of Leipzig,
// looking at the city; 2: above Frankfurt's towers.
void BM_WorldRenderedFrame(benchmark::State& state) {
    Runtime rt;
    Desktop* window = nullptr;
    RenderSystem* renderer = OpenRenderedWorld(state, rt, window);
    if (!renderer) return;
    std::string error;
    SceneObject* cam = SceneObject::Find("Main Camera");
    if (!cam || !PastIntro(rt, error)) {
        state.SkipWithError(cam ? error.c_str() : "the world has no main camera");
        return;
    }
    // The other views hold the camera still where they put it.
    if (state.range(0) != 0)
        if (auto* vcc = cam->GetComponent<VehicleCameraController>()) vcc->SetEnabled(false);
    auto activate = [](const char* path) {
        if (SceneObject* map = SceneObject::Find("/Map"))
            if (Transform* t = map->transform().Find(path)) t->gameObject().SetActive(true);
    };
    if (state.range(0) == 1) {
        activate("Highway3");
        activate("Cities/Leipzig");
        cam->transform().SetPosition({-60, 4, 3200});
        cam->transform().SetEulerAngles({4, 160, 0});
    } else if (state.range(0) == 2) {
        activate("Cities/Frankfurt");
        activate("Highway5");
        cam->transform().SetPosition({-4500, 220, -200});
        cam->transform().SetEulerAngles({14, 25, 0});
    }
    bench::TimeRenderedFrames(state, rt, *window, *renderer, 5);
    state.counters["resident_MiB"] = ResidentMiB();
    Content::Close();
    Stores::Close();
}
BENCHMARK(BM_WorldRenderedFrame)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Past the intro (START pressed, the camera flown in), the gas pedal held, in camera mode
// `mode` (0 the cab with its mirrors, 1 the orbit view). Returns the pedal, or null.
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
    for (int i = 0; i < 120; ++i) {
        pedal->pressing = true;
        rt.Frame(1.0 / 60.0);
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
        return;
    }
    for (auto _ : state) {
        pedal->pressing = true;
        rt.Frame(1.0 / 60.0);
    }
    Content::Close();
    Stores::Close();
}
BENCHMARK(BM_WorldDrivingFrameLogic)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(900);

// The whole frame on screen while driving: orbit view (1) or the cab (0), where the two
// mirror cameras draw 20 times a second on top of the main view.
void BM_WorldDrivingRenderedFrame(benchmark::State& state) {
    Runtime rt;
    Desktop* window = nullptr;
    RenderSystem* renderer = OpenRenderedWorld(state, rt, window);
    if (!renderer) return;
    std::string error;
    Drv_UIController* pedal = DriveOff(rt, static_cast<int>(state.range(0)), error);
    if (!pedal) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The pedal stays down: nothing lets it go between frames.
    pedal->pressing = true;
    bench::TimeRenderedFrames(state, rt, *window, *renderer, 5);
    Content::Close();
    Stores::Close();
}
BENCHMARK(BM_WorldDrivingRenderedFrame)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
