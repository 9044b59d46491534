// What the picture effects cost a rendered frame of the shipped world at medium quality,
// each against the same frame without them:
//   bloom and colour grading at the truck's start in Berlin (arg: 0 both, 1 bloom alone,
//   2 grading alone, 3 both with the bloom in the GPU's passes, the way a GPU draws it,
//   in place of the CPU's work a software renderer is given);
//   grass on a roadside view of the highway north of Leipzig.
// Off and on frames are drawn in turns and their medians compared ("added_ms"), so that a
// busy machine weighs on both alike.
//
// Budgets: bloom plus grading add <= 2.0 ms to the Berlin start; grass adds <= 1.5 ms to
// the roadside view (llvmpipe, 1280x720, medians).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "RenderTiming.h"
#include "app/ComponentLists.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/PostEffects.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleCameraController.h"

using namespace platform;

namespace {


// The world in the hidden window, past the intro (START pressed, the camera flown in
// behind the truck), or null with the benchmark skipped.
RenderSystem* OpenWorldPastIntro(benchmark::State& state, Runtime& rt) {
    RenderSystem* renderer = bench::OpenWindowedRuntime(state, rt);
    if (!renderer) return nullptr;
    app::RegisterAllComponents();
    Content::Open(bench::ContentDir(), rt);
    rt.scenes().LoadSceneImmediate("Main");
    Time::SetTargetFrameRate(-1);
    rt.Frames(30);
    SceneObject* start = SceneObject::Find("UI/StartEngine");
    Button* startButton = start ? start->GetComponent<Button>() : nullptr;
    if (!startButton || !startButton->Press()) {
        state.SkipWithError("no START button waiting");
        return nullptr;
    }
    rt.Frames(6 * 60);
    // The world's start-up applied the stored quality: these frames are measured at Medium.
    QualitySettings::SetQualityLevel("Medium");
    if (QualitySettings::current().name != "Medium") {
        state.SkipWithError("the quality level is not Medium");
        return nullptr;
    }
    return renderer;
}

void Close() {
    PostEffects::SetBloom(false);
    PostEffects::SetColorGrading(false);
    PostEffects::SetGrass(true);
    Content::Close();
    Stores::Close();
}

// Frames with the effect off and on, taken in turns so that both see the same load on the
// machine; the counters are the medians of each and the median added time. The iteration
// time is the frame with the effect on.
// The CPU time of every thread of the process (the software renderer's too), in ms: less
// swayed than the wall time when other programs keep the renderer's threads waiting.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

template <typename Switch>
void TimePaired(benchmark::State& state, Runtime& rt, RenderSystem& renderer, Switch&& setOn) {
    auto frame = [&] { return bench::TimedFrame(rt); };
    for (int i = 0; i < 5; ++i) setOn(i % 2 == 1), frame();
    std::vector<double> off, on, offCpu, onCpu;
    const size_t n = static_cast<size_t>(state.max_iterations);
    off.reserve(n), on.reserve(n), offCpu.reserve(n), onCpu.reserve(n);
    for (auto _ : state) {
        setOn(false);
        double cpu = ProcessCpuMs();
        off.push_back(frame());
        offCpu.push_back(ProcessCpuMs() - cpu);
        setOn(true);
        cpu = ProcessCpuMs();
        double t = frame();
        onCpu.push_back(ProcessCpuMs() - cpu);
        on.push_back(t);
        state.SetIterationTime(t / 1000.0);
    }
    const auto median = bench::Median;
    state.counters["off_ms"] = median(off);
    state.counters["on_ms"] = median(on);
    state.counters["added_ms"] = median(on) - median(off);
    state.counters["added_cpu_ms"] = median(onCpu) - median(offCpu);
    const FrameStats& last = renderer.lastFrameStats();
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["triangles"] = last.triangles;
}

// arg 0: bloom and grading together; 1: bloom alone; 2: grading alone; 3: both, the bloom
// in the GPU's passes.
void BM_PostEffectsBerlinStart(benchmark::State& state) {
    Runtime rt;
    RenderSystem* renderer = OpenWorldPastIntro(state, rt);
    if (!renderer) return;
    const int which = static_cast<int>(state.range(0));
    const bool onCpu = which == 3 ? bench::SetBloomOnCpu(false) : false;
    TimePaired(state, rt, *renderer, [which](bool on) {
        PostEffects::SetBloom(on && which != 2);
        PostEffects::SetColorGrading(on && which != 1);
    });
    if (which == 3) bench::SetBloomOnCpu(onCpu);
    Close();
}
BENCHMARK(BM_PostEffectsBerlinStart)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

void BM_GrassRoadside(benchmark::State& state) {
    Runtime rt;
    RenderSystem* renderer = OpenWorldPastIntro(state, rt);
    if (!renderer) return;
    PostEffects::SetBloom(false);
    PostEffects::SetColorGrading(false);
    SceneObject* cam = SceneObject::Find("Main Camera");
    if (!cam) {
        state.SkipWithError("the world has no main camera");
        return;
    }
    if (auto* vcc = cam->GetComponent<VehicleCameraController>()) vcc->SetEnabled(false);
    if (SceneObject* map = SceneObject::Find("/Map"))
        if (Transform* t = map->transform().Find("Highway3")) t->gameObject().SetActive(true);
    // On the verge of the northbound carriageway, looking along the road with grass ahead.
    cam->transform().SetPosition({-92, 2.2f, 3406});
    cam->transform().SetEulerAngles({9, 154, 0});
    TimePaired(state, rt, *renderer, [](bool on) { PostEffects::SetGrass(on); });
    Close();
}
BENCHMARK(BM_GrassRoadside)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
