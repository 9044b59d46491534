#pragma once
// --benchmark: the world scene drawn along a fixed camera path at a fixed time step, so
// that machines and settings can be compared. Four views, each flown for the same frames of
// 1/60 s after a few unmeasured ones: round the truck at its start in Berlin, over
// Frankfurt's towers, along the highway by Leipzig, and from the driver's seat driving off.
// For each it prints the median, 95th-percentile and worst frame time (the frame's logic,
// drawing and presenting, waited for on the GPU) and the draw calls.
#include <csignal>
#include <string>
#include <vector>

namespace platform {
class Desktop;
class RenderSystem;
class Runtime;
} // namespace platform

namespace app {

struct ViewFigures {
    double medianMs = 0, p95Ms = 0, worstMs = 0;
    int drawCalls = 0, uiDrawCalls = 0; // medians over the frames
};

// The figures of one view's frames (nearest-rank percentiles; all zero for no frames).
ViewFigures Summarise(std::vector<double> frameMs, std::vector<int> drawCalls, std::vector<int> uiDrawCalls);

// One line of the report, the view's name padded to the table's first column.
std::string FormatViewLine(const std::string& view, const ViewFigures& figures);

// Runs the benchmark in `runtime`, whose content is open and whose saves are in memory with
// `quality` stored as the player's choice (the world applies it at its start). Prints the report; returns the exit
// status (0, or 1 with the reason printed when the world cannot be flown, the window closes or `stop` is raised).
int RunBenchmark(platform::Runtime& runtime, platform::Desktop& desktop, const platform::RenderSystem& renderer,
                 const std::string& quality, const volatile std::sig_atomic_t& stop);

} // namespace app
