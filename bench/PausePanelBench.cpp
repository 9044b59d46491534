// The world with the pause panel open: what a frame costs and how many heap allocations it
// makes once the panel is up (the first frame after opening may allocate: the pages start).
// Budget: no allocation per frame after the first.
//
// Arg 0: logic and physics only (no window); arg 1: the rendered frame in the hidden window
// at medium quality (skipped without a display), the panel's pages drawn.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ProgramRun.h"
#include "RenderTiming.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ComponentLists.h"
#include "frontend/QuickPause.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "state/Prefs.h"

using namespace platform;

namespace {


void BM_PausePanelOpenFrame(benchmark::State& state) {
    const bool rendered = state.range(0) == 1;
    Stores::OpenInMemory();
    QualitySettings::Reset();
    RenderSettings::Reset();
    // The player's stored level: the world applies it at its start.
    game::Prefs::SetQuality("Medium");
    Runtime rt;
    rt.AddSystem(std::make_unique<PhysicsWorld>());
    if (rendered) {
        std::string error;
        if (!bench::AddWindowRenderer(rt, error)) {
            state.SkipWithError(("needs a display: " + error).c_str());
            Stores::Close();
            return;
        }
    } else {
        rt.AddSystem(std::make_unique<RenderSystem>());
    }
    app::RegisterAllComponents();
    Content::Open(bench::ContentDir(), rt);
    rt.scenes().LoadSceneImmediate("Main");
    Time::SetTargetFrameRate(-1);
    rt.Frames(30);
    auto* panel = game::QuickPause::Find();
    if (!panel) {
        state.SkipWithError("the world has no pause panel");
        return;
    }
    panel->Open();
    // The first frames after opening: the pages and the tab bar start, the music begins.
    for (int i = 0; i < 2; ++i) {
        if (rendered) bench::RenderFrames(rt, 1);
        else rt.Frame(1.0 / 60.0);
    }
    int64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int64_t before = bench::AllocationCount();
        if (rendered) bench::TimedFrame(rt);
        else rt.Frame(1.0 / 60.0);
        allocations += bench::AllocationCount() - before;
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["time_scale"] = Time::timeScale();
    if (rendered) bench::DrawnAt(state, "Medium");
    panel->Close();
    Content::Close();
    Stores::Close();
    Time::Reset();
}
BENCHMARK(BM_PausePanelOpenFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
