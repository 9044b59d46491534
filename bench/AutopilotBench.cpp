// The game's own driver: one decision step (steering, speed from the bends ahead, the gap
// to the vehicle ahead) on a 10 km route with bends. Budget: 50 µs a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>

#include "autopilot/AutopilotDriver.h"

namespace {
void BM_AutopilotDecisionStep(benchmark::State& state) {
    std::vector<platform::Vector2> pts;
    for (int i = 0; i < 250; ++i) {
        const float t = static_cast<float>(i) * 40.0f;
        pts.emplace_back(60.0f * std::sin(t / 300.0f), t);
    }
    game::AutopilotDriver d;
    d.SetPath(pts, false, 22);
    game::AutopilotDriver::Sense s;
    s.speed = 20;
    s.leaderGap = 60;
    s.leaderSpeed = 18;
    float z = 0;
    for (auto _ : state) {
        // Along the path, so the projection and the preview move as they do while driving.
        z += 0.35f;
        if (z > 9000) z = 0, d.SetPath(pts, false, 22);
        s.rearAxle = platform::Vector3(60.0f * std::sin(z / 300.0f), 0, z);
        benchmark::DoNotOptimize(d.Step(s));
    }
    if (d.DistanceLeft() <= 0) throw std::runtime_error("the driver lost its path");
}
BENCHMARK(BM_AutopilotDecisionStep);
} // namespace
