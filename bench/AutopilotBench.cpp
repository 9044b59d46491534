// The game's own driver: one decision step (steering, speed from the bends ahead, the gap
// to the vehicle ahead) on a 10 km route with bends. Budget: 50 µs a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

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

// The same on a highway with a fast lane, among 40 cars round the truck (both lanes, both
// ways, some crossing): the leader along the path and the watch of the lane beside it.
void BM_AutopilotDecisionStepInTraffic(benchmark::State& state) {
    std::vector<platform::Vector2> pts;
    for (int i = 0; i < 250; ++i) {
        const float t = static_cast<float>(i) * 40.0f;
        pts.emplace_back(60.0f * std::sin(t / 300.0f), t);
    }
    const std::vector<uint8_t> passing(pts.size(), 1);
    game::AutopilotDriver d;
    d.SetPath(pts, false, 22, 0, nullptr, &passing);
    std::vector<game::AutopilotDriver::Vehicle> cars(40);
    game::AutopilotDriver::Sense s;
    s.speed = 20;
    float z = 0;
    for (auto _ : state) {
        z += 0.35f;
        if (z > 9000) z = 0, d.SetPath(pts, false, 22, 0, nullptr, &passing);
        for (size_t k = 0; k < cars.size(); ++k) {
            const float cz = z - 150.0f + 8.0f * static_cast<float>(k);
            const float side = k % 4 == 0 ? -3.6f : k % 4 == 1 ? 0.0f : k % 4 == 2 ? -10.0f : 3.0f;
            cars[k].position = platform::Vector2(60.0f * std::sin(cz / 300.0f) + side, cz);
            cars[k].forward = k % 4 == 2 ? platform::Vector2(0, -1) : k % 4 == 3 ? platform::Vector2(1, 0) : platform::Vector2(0, 1);
            cars[k].speed = 18;
        }
        s.rearAxle = platform::Vector3(60.0f * std::sin(z / 300.0f), 0, z);
        s.traffic = cars.data();
        s.trafficCount = cars.size();
        benchmark::DoNotOptimize(d.Step(s));
    }
    if (d.DistanceLeft() <= 0) throw std::runtime_error("the driver lost its path");
}
BENCHMARK(BM_AutopilotDecisionStepInTraffic);
} // namespace

#include <chrono>
#include <cstdio>
#include <string>

#include "ProgramRun.h"

namespace {
// The career soak's speed: one delivery driven headless by the program itself, as its own
// process; the counter is game time over clock time (budget: at least 20).
void BM_AutopilotSoakOneDelivery(benchmark::State& state) {
    for (auto _ : state) {
        bench::TempDir dir;
        bench::ProgramRun run = bench::RunProgram({"--headless", "--seed", "7", "--data-dir", dir.path().string(),
                                                   "--content", bench::ContentDir().string(), "--soak", "1"});
        double game = 0, wall = 0, ratio = 0;
        bool held = false;
        for (const std::string& line : run.lines)
            if (std::sscanf(line.c_str(), "soak: 1 deliveries in %lf s of game time, %lf s on the clock (%lfx", &game, &wall,
                            &ratio) == 3)
                held = line.find("every check held") != std::string::npos;
        if (!run.ran || run.exitStatus != 0 || !held || wall <= 0) {
            state.SkipWithError(("the soak did not deliver: " + run.errors.substr(0, 400)).c_str());
            return;
        }
        state.SetIterationTime(wall);
        state.counters["game_s"] = game;
        state.counters["times_real_time"] = ratio;
        state.counters["peak_MiB"] = run.peakMiB;
    }
}
BENCHMARK(BM_AutopilotSoakOneDelivery)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
