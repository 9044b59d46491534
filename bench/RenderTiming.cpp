#include "RenderTiming.h"

#include "AllocationCounter.h"

#include <chrono>
#include <memory>

#include "platform/desktop/Desktop.h"

namespace bench {

namespace {
platform::Desktop* HiddenWindow(std::string& error) {
    static std::string openError;
    static std::unique_ptr<platform::Desktop> window = [] {
        platform::DesktopOptions o;
        o.hidden = true;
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

void RenderFrames(platform::Runtime& rt, int frames) {
    std::string error;
    platform::Desktop* window = HiddenWindow(error);
    for (int i = 0; i < frames; ++i) {
        rt.Frame(1.0 / 60.0);
        if (window) window->Present();
    }
}

platform::FrameStats TimeRenderedFrames(benchmark::State& state, platform::Runtime& rt,
                                        platform::RenderSystem& renderer, int warmupFrames) {
    std::string error;
    platform::Desktop& window = *HiddenWindow(error);
    RenderFrames(rt, warmupFrames);
    window.WaitForGpu();
    platform::FrameStats last;
    const int64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        rt.Frame(1.0 / 60.0);
        window.Present();
        window.WaitForGpu();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        last = renderer.lastFrameStats();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["ui_draw_calls"] = last.uiDrawCalls;
    state.counters["visible"] = last.visibleObjects;
    state.counters["triangles"] = last.triangles;
    return last;
}

} // namespace bench
