/*
 * Steps a Runtime frame by frame against one hidden window shared by the whole process, and
 * measures what the frames cost. The renderer made from that window is added to the runtime first;
 * each frame then advances the game by 1/60 s and is presented. The timed paths also wait for the
 * GPU, so that drawing still in its queue counts towards the frame that asked for it.
 */
#include "RenderTiming.h"

#include "AllocationCounter.h"

#include <chrono>
#include <ctime>
#include <algorithm>
#include <memory>

#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/Store.h"
#include "gl/GlBackend.h"
#include "sdl/Desktop.h"

namespace bench {

namespace {
// CPU time of the whole process, every thread (the software renderer's too).
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The window is opened on the first call and kept for later ones. A failed opening is not tried
// again: each later call returns null with the same stored message.
platform::Desktop* HiddenWindow(std::string& error) {
    static std::string openError;
    static std::unique_ptr<platform::Desktop> window = [] {
        platform::DesktopOptions o;
        o.hidden = true;
        // With vsync on, Present could wait for the display, and a 5 ms frame would measure as
        // about 16.7 ms at 60 Hz.
        o.vsync = false;
        o.frameCap = 0;
        return platform::Desktop::Open(o, openError);
    }();
    error = openError;
    return window.get();
}
} // namespace

platform::RenderSystem* AddWindowRenderer(platform::Runtime& rt, std::string& error) {
    platform::Desktop* window = HiddenWindow(error);
    return window ? rt.AddSystem(window->CreateRenderer()) : nullptr;
}

// On null the benchmark is already marked as skipped, so the caller only has to return. The resets
// keep settings changed by an earlier benchmark in this process out of the next.
platform::RenderSystem* OpenWindowedRuntime(benchmark::State& state, platform::Runtime& rt) {
    std::string error;
    rt.AddSystem(std::make_unique<platform::PhysicsWorld>());
    platform::RenderSystem* renderer = AddWindowRenderer(rt, error);
    if (!renderer) {
        state.SkipWithError(("needs a display: " + error).c_str());
        return nullptr;
    }
    platform::Stores::OpenInMemory();
    platform::QualitySettings::Reset();
    platform::RenderSettings::Reset();
    return renderer;
}

bool DrawnAt(benchmark::State& state, const char* level) {
    if (platform::QualitySettings::current().name == level) return true;
    state.SkipWithError(("drawn at " + platform::QualitySettings::current().name + ", not " + level).c_str());
    return false;
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: {4, 1, 3, 2} gives 3. Empty input gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Does not wait for the GPU, so work may still be queued on return.
void RenderFrames(platform::Runtime& rt, int frames) {
    std::string error;
    platform::Desktop* window = HiddenWindow(error);
    for (int i = 0; i < frames; ++i) {
        rt.Frame(1.0 / 60.0);
        if (window) window->Present();
    }
}

double TimedFrame(platform::Runtime& rt) {
    std::string error;
    // Fetched before the clock starts, so that a first opening of the window is not timed.
    platform::Desktop* window = HiddenWindow(error);
    auto start = std::chrono::steady_clock::now();
    rt.Frame(1.0 / 60.0);
    if (window) {
        window->Present();
        window->WaitForGpu();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void WaitForGpu() {
    std::string error;
    if (platform::Desktop* window = HiddenWindow(error)) window->WaitForGpu();
}

platform::FrameStats TimeRenderedFrames(benchmark::State& state, platform::Runtime& rt,
                                        platform::RenderSystem& renderer, int warmupFrames) {
    std::string error;
    // The window must already be open, as it is once AddWindowRenderer has returned a renderer.
    platform::Desktop& window = *HiddenWindow(error);
    RenderFrames(rt, warmupFrames);
    // Lets the warm-up's queued drawing finish, which the first timed frame would otherwise pay
    // for.
    window.WaitForGpu();
    platform::FrameStats last;
    // Kept outside the timed loop, sized first: the frames' own allocations are what is counted.
    std::vector<double> frameMs;
    // With more than 100,000 iterations the median may cover only the earlier frames: the capacity
    // check in the loop stops adding before the vector would grow and be counted as an allocation.
    frameMs.reserve(static_cast<size_t>(std::clamp<int64_t>(state.max_iterations, 1, 100000)));
    const int64_t allocationsBefore = AllocationCount();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        rt.Frame(1.0 / 60.0);
        window.Present();
        window.WaitForGpu();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Counts only for benchmarks registered with UseManualTime.
        state.SetIterationTime(seconds);
        if (frameMs.size() < frameMs.capacity()) frameMs.push_back(1000.0 * seconds);
        last = renderer.lastFrameStats();
    }
    // Read before the counters below are written: their own map nodes are not the frames'.
    const int64_t frameAllocations = AllocationCount() - allocationsBefore;
    const double cpuSeconds = ProcessCpuSeconds() - cpuBefore;
    // Less swayed than the wall time by other programs on the machine: what the frame
    // cost all of the renderer's threads together.
    state.counters["cpu_ms_per_frame"] = 1000.0 * cpuSeconds / static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / static_cast<double>(state.iterations());
    // The time column is the mean; one slow frame on a busy machine moves it, the median less.
    state.counters["median_ms"] = Median(frameMs);
    // These counts describe the last frame alone, not an average over the run.
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["ui_draw_calls"] = last.uiDrawCalls;
    state.counters["visible"] = last.visibleObjects;
    state.counters["triangles"] = last.triangles;
    return last;
}

// Returns the previous setting so that the caller can put it back afterwards. Without a window
// nothing changes and the argument itself comes back.
bool SetBloomOnCpu(bool onCpu) {
    std::string error;
    platform::Desktop* window = HiddenWindow(error);
    if (!window) return onCpu;
    const bool was = window->backend().bloomOnCpu();
    window->backend().SetBloomOnCpu(onCpu);
    return was;
}

} // namespace bench
