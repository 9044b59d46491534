// The F3 frame overlay shown: a frame of its work (timing, and twice a second its line
// formatted into the text it keeps), alone (/0: no heap allocation) and with the UI's
// triangles built for it (/1: the batcher lays the changed line out anew twice a second).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <memory>

#include "app/FrameOverlay.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/UiBatcher.h"

namespace {

void BM_FrameOverlayShownFrame(benchmark::State& state) {
    platform::Runtime rt;
    auto* renderer = rt.AddSystem(std::make_unique<platform::RenderSystem>());
    app::FrameOverlay* overlay = app::FrameOverlay::Create(renderer);
    overlay->SetShown(true);
    platform::UiBatcher batcher;
    for (int i = 0; i < 120; ++i) {
        rt.Frame(1.0 / 60.0);
        batcher.Build(1280, 720);
    }
    const int64_t allocations = bench::AllocationCount();
    for (auto _ : state) {
        rt.Frame(1.0 / 60.0);
        if (state.range(0)) benchmark::DoNotOptimize(batcher.Build(1280, 720).vertices.size());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
    state.SetLabel(overlay->line());
}
BENCHMARK(BM_FrameOverlayShownFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace
