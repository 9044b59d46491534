#pragma once
// Times whole rendered frames (logic, drawing, presenting, waiting for the GPU) for a
// manual-time benchmark, after a few warm-up frames, and reports the last frame's counts.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/core/Runtime.h"
#include "platform/desktop/Desktop.h"
#include "platform/render/RenderSystem.h"

namespace bench {

inline platform::FrameStats TimeRenderedFrames(benchmark::State& state, platform::Runtime& rt,
                                               platform::Desktop& window, platform::RenderSystem& renderer,
                                               int warmupFrames) {
    for (int i = 0; i < warmupFrames; ++i) {
        rt.Frame(1.0 / 60.0);
        window.Present();
    }
    window.WaitForGpu();
    platform::FrameStats last;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        rt.Frame(1.0 / 60.0);
        window.Present();
        window.WaitForGpu();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        last = renderer.lastFrameStats();
    }
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["ui_draw_calls"] = last.uiDrawCalls;
    state.counters["visible"] = last.visibleObjects;
    state.counters["triangles"] = last.triangles;
    return last;
}

} // namespace bench
