#pragma once
// The hidden window the render benchmarks draw in (one for the whole program), and the
// timing of whole rendered frames (logic, drawing, presenting, waiting for the GPU) for a
// manual-time benchmark, after a few warm-up frames, reporting the last frame's counts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Runtime.h"
#include "sdl/Desktop.h"
#include "platform/render/RenderSystem.h"

namespace bench {

// The window, opened on first use without vsync or a frame cap; null (and `error` says
// why) without a display.
inline platform::Desktop* HiddenWindow(std::string& error) {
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
