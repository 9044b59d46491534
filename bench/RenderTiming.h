#pragma once
// The hidden window the render benchmarks draw in (one for the whole program), and the
// timing of whole rendered frames (logic, drawing, presenting, waiting for the GPU) for a
// manual-time benchmark, after a few warm-up frames, reporting the last frame's counts, the
// CPU time per frame of all threads (the software renderer's included) and the heap
// allocations per frame (the GL driver's own included).
// The window itself is known only to RenderTiming.cpp.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/render/RenderSystem.h"

namespace bench {

// Adds a renderer drawing in the hidden window (opened on first use, without vsync or a
// frame cap) to `rt`; null, and `error` says why, without a display.
platform::RenderSystem* AddWindowRenderer(platform::Runtime& rt, std::string& error);

// The start of every world render benchmark: physics and the hidden window's renderer in
// `rt`, the saves in memory, the quality and render settings at their defaults. Null, with
// the benchmark skipped, without a display.
platform::RenderSystem* OpenWindowedRuntime(benchmark::State& state, platform::Runtime& rt);

// Whether the renderer draws at the quality level `level`; if not, the benchmark is skipped
// with the level it drew at. (The world's start applies the player's stored level, "High"
// unless set: a level set before the world opens does not last.)
bool DrawnAt(benchmark::State& state, const char* level);

// The median of a sample (0 for none).
double Median(std::vector<double> v);

// Runs `frames` frames of 1/60 s, each drawn and shown.
void RenderFrames(platform::Runtime& rt, int frames);

// One frame of 1/60 s, drawn, shown and waited for; its wall time in milliseconds.
double TimedFrame(platform::Runtime& rt);

// Waits until the GPU has done everything asked of it so far (for timing on-demand
// renders outside a frame).
void WaitForGpu();

// Whether the hidden window's bloom is worked out on the CPU after one pass (as on a
// software renderer, the default there) or in the GPU's passes (as on a GPU); returns what
// it was.
bool SetBloomOnCpu(bool onCpu);

platform::FrameStats TimeRenderedFrames(benchmark::State& state, platform::Runtime& rt,
                                        platform::RenderSystem& renderer, int warmupFrames);

} // namespace bench
