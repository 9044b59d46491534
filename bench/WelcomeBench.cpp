// The welcome menu "cargowaymenu": its load up to the first frame (headless and drawn in
// the hidden window), the world loaded behind its progress bar after "Play" (the frames
// until the world's first, with the bar's steps counted), and the device rating
// (headless, and drawing in the hidden window).
//
// Budgets: the menu's load to its first frame <= 500 ms; the world behind the bar <= 1 s
// with at least 10 steps of the bar; the device rating <= 500 ms.
#include <benchmark/benchmark.h>

#include "ProgramRun.h"
#include "RenderTiming.h"

#include <cmath>
#include <memory>
#include <string>

#include "app/ComponentLists.h"
#include "frontend/WelcomeButtons.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/rating/DeviceRating.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "platform/ui/Slider.h"

using namespace platform;

namespace {

void OpenMenu(Runtime& rt) {
    app::RegisterAllComponents();
    Content::Open(bench::ContentDir(), rt);
    rt.scenes().LoadSceneImmediate("cargowaymenu");
}

bool MenuIsUp(benchmark::State& state) {
    if (!SceneObject::Find("Bg/Renault(Clone)") || !SceneObject::Find("UI/Play")) {
        state.SkipWithError("the menu did not come up with its truck");
        return false;
    }
    return true;
}

// A first start each time (fresh saves): the factory paint written, the truck dressed.
void BM_WelcomeLoadToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Stores::OpenInMemory();
        state.ResumeTiming();
        {
            Runtime rt;
            rt.AddSystem(std::make_unique<PhysicsWorld>());
            rt.AddSystem(std::make_unique<RenderSystem>());
            OpenMenu(rt);
            rt.Frame(1.0 / 60.0);
            state.PauseTiming();
            if (!MenuIsUp(state)) return;
            Content::Close();
        }
        Stores::Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WelcomeLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WelcomeLoadToFirstFrameDrawn(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Runtime rt;
        if (!bench::OpenWindowedRuntime(state, rt)) return;
        state.ResumeTiming();
        OpenMenu(rt);
        bench::RenderFrames(rt, 1);
        bench::WaitForGpu();
        state.PauseTiming();
        if (!MenuIsUp(state)) return;
        Content::Close();
        rt.activeScene().Clear();
        Stores::Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WelcomeLoadToFirstFrameDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the tap on "Play" to the world's first frame; the menu draws nothing here, so what
// is timed is the reading and building spread over the frames, and the world's start.
void BM_WorldLoadBehindTheBar(benchmark::State& state) {
    int steps = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Stores::OpenInMemory();
        {
            Runtime rt;
            rt.AddSystem(std::make_unique<PhysicsWorld>());
            rt.AddSystem(std::make_unique<RenderSystem>());
            OpenMenu(rt);
            rt.Frame(1.0 / 60.0);
            SceneObject* play = SceneObject::Find("UI/Play");
            auto* slider = SceneObject::Find("UI")->transform().Find("LoadScreen/Panel/Slider");
            state.ResumeTiming();
            play->GetComponent<game::WelcomeButtons>()->OnClick();
            Slider* bar = slider ? slider->gameObject().GetComponent<Slider>() : nullptr;
            float last = -1;
            steps = frames = 0;
            while (SceneManager::ActiveSceneName() != "Main" && frames < 600) {
                rt.Frame(1.0 / 60.0);
                ++frames;
                if (SceneManager::ActiveSceneName() == "cargowaymenu" && bar && bar->value != last) {
                    last = bar->value;
                    ++steps;
                }
            }
            rt.Frame(1.0 / 60.0);
            state.PauseTiming();
            if (!SceneObject::Find("Truck/Renault")) {
                state.SkipWithError("the world did not open");
                return;
            }
            if (steps < 10) {
                state.SkipWithError("the bar moved fewer than 10 times");
                return;
            }
            Content::Close();
        }
        Stores::Close();
        state.ResumeTiming();
    }
    state.counters["bar_steps"] = steps;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_WorldLoadBehindTheBar)->Unit(benchmark::kMillisecond)->Iterations(3);

void Rate(benchmark::State& state, bool windowed) {
    Runtime rt;
    if (windowed) {
        if (!bench::OpenWindowedRuntime(state, rt)) return;
    } else {
        Stores::OpenInMemory();
    }
    DeviceRating::Result r;
    for (auto _ : state) {
        r = DeviceRating::Measure();
        if (!std::isfinite(r.total()) || r.gpuMeasured != windowed) {
            state.SkipWithError("the rating did not measure what it says");
            break;
        }
    }
    state.counters["score"] = r.total();
    state.counters["cpu"] = r.cpu;
    state.counters["gpu"] = r.gpu;
    state.counters["step_ms"] = r.physicsStepMs;
    state.counters["picture_ms"] = r.drawMs;
    Stores::Close();
}

void BM_DeviceRatingHeadless(benchmark::State& state) { Rate(state, false); }
BENCHMARK(BM_DeviceRatingHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeviceRatingDrawn(benchmark::State& state) { Rate(state, true); }
BENCHMARK(BM_DeviceRatingDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
