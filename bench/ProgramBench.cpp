// The whole program, each run in a process of its own on a fresh data folder:
//
// - start to first frame: from starting the process (loading the program, the window and
//   its GL context, shaders, uploads, sound, the file store, the world scene) until the
//   first frame of the world has been drawn and shown, headless and in a window, with the
//   memory the process holds then and at most during the run; and the same for the
//   welcome menu, the scene every start shows first;
// - the player's view: the program in a window at each quality level, START pressed, the
//   one-time notice closed and then 30 s of driving out of the Berlin yard and through the
//   city: 8 s on the on-screen gas pedal (past 40 km/h), then on at that speed on cruise
//   control. Every frame of those 30 s (1,805 frames of 1/60 s of game time, so every run
//   is the same drive) is timed as the player waits for it: input, logic, physics, drawing
//   and presenting. The time column is the median frame; the counters are the median,
//   90th and 99th percentile and the share of frames over 16.7 ms.
//
// Budgets: start to first frame <= 1 s, <= 300 MiB resident; at Medium <= 10 % of the
// drive's frames over 16.7 ms.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" longhaul_bench --benchmark_filter="Program|PlayerView"
//            --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

std::vector<std::string> WorldArgs(const bench::TempDir& dir, const std::string& script, bool headless) {
    std::vector<std::string> args{"--content", bench::ContentDir().string(), "--data-dir", (dir.path() / "data").string(),
                                  "--run", (dir.path() / script).string(), "--seed", "1"};
    if (headless) args.push_back("--headless");
    return args;
}

// Says why a run does not count; true when it does.
bool Check(benchmark::State& state, const bench::ProgramRun& run) {
    if (!run.ran || run.exitStatus != 0 || run.reportSeconds < 0) {
        std::string why = !run.ran ? run.errors : "exit status " + std::to_string(run.exitStatus);
        if (run.ran && run.reportSeconds < 0) why += ", no frame times printed";
        if (run.ran && !run.errors.empty()) why += ": " + run.errors.substr(0, 400);
        state.SkipWithError(why.c_str());
        return false;
    }
    return true;
}

// Starts the world scene (or stays in the welcome menu, the first scene), shows one frame,
// prints when it is done, then lives on for half a second so its memory can be read.
const char* kWorldFirstFrame = "scene Main\nframetimes start\nframes 1\nframetimes stop\nframes 30\n";
const char* kMenuFirstFrame = "frametimes start\nframes 1\nframetimes stop\nframes 30\n";

bench::ProgramRun StartOnce(bool headless, const char* script) {
    bench::TempDir dir;
    bench::WriteFile(dir.path() / "first_frame.play", script);
    return bench::RunProgram(WorldArgs(dir, "first_frame.play", headless));
}

void BM_ProgramStartToFirstFrame(benchmark::State& state, bool headless, bool world) {
    if (!headless && !HasDisplay()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    const char* script = world ? kWorldFirstFrame : kMenuFirstFrame;
    // Once untimed: the program's files and the driver's shader cache are then as warm as
    // for a player who has played before.
    if (!Check(state, StartOnce(headless, script))) return;
    double resident = 0, peak = 0;
    for (auto _ : state) {
        bench::ProgramRun run = StartOnce(headless, script);
        if (!Check(state, run)) return;
        state.SetIterationTime(run.reportSeconds);
        resident = std::max(resident, run.residentMiB);
        peak = std::max(peak, run.peakMiB);
    }
    state.counters["resident_MiB"] = resident;
    state.counters["peak_MiB"] = peak;
}
BENCHMARK_CAPTURE(BM_ProgramStartToFirstFrame, headless, true, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ProgramStartToFirstFrame, windowed, false, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// The welcome menu, where every start begins.
BENCHMARK_CAPTURE(BM_ProgramStartToFirstFrame, menu_headless, true, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ProgramStartToFirstFrame, menu_windowed, false, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The drive as a player does it on a first start (the stored quality level set first, as
// the settings menu would have left it).
std::string DriveScript(const std::string& level) {
    return "set pref plain string kl33440ddo " + level +
           "\n"
           "scene Main\n"
           "frames 30\n"
           "click UI/StartEngine\n"
           "wait 6\n"
           "click UI/Warn/OK\n"
           "frametimes start\n"
           "hold UI/Controls/Gas 8\n"
           "expect text UI/DashBoard/RPM/Speed > 40\n"
           // On at city speed with the cruise control (C): straight on the gas the truck
           // reaches 120 km/h through the centre and hits a house after 26 s.
           "key c 0.05\n"
           "wait 22\n"
           "expect text UI/DashBoard/RPM/Speed > 40\n"
           "frametimes stop frames.txt\n";
}

// The value below which `share` of the sorted times lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double share) {
    const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

void BM_PlayerViewDrive(benchmark::State& state, const char* level) {
    if (!HasDisplay()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        bench::TempDir dir;
        bench::WriteFile(dir.path() / "drive.play", DriveScript(level));
        bench::ProgramRun run = bench::RunProgram(WorldArgs(dir, "drive.play", false));
        if (!Check(state, run)) return;
        // The renderer's own word on the level it drew at.
        if (run.report.find(std::string(", quality ") + level) == std::string::npos) {
            state.SkipWithError(("drawn at another quality level: " + run.report).c_str());
            return;
        }
        std::ifstream in(dir.path() / "frames.txt");
        std::vector<double> drive;
        for (double v; in >> v;) drive.push_back(v);
        // The hold's 480 frames and the one that sees the pedal let go, the cruise key's 3
        // and the 1,320 on cruise control, and the check's.
        if (drive.size() != 1805) {
            state.SkipWithError(("the drive timed " + std::to_string(drive.size()) + " frames, not 1805").c_str());
            return;
        }
        std::sort(drive.begin(), drive.end());
        state.SetIterationTime(Percentile(drive, 0.5) / 1000.0);
        ms.insert(ms.end(), drive.begin(), drive.end());
    }
    std::sort(ms.begin(), ms.end());
    const auto over = std::count_if(ms.begin(), ms.end(), [](double t) { return t > 1000.0 / 60.0; });
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p90_ms"] = Percentile(ms, 0.9);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["over_16.7ms_pct"] = 100.0 * static_cast<double>(over) / static_cast<double>(ms.size());
}
BENCHMARK_CAPTURE(BM_PlayerViewDrive, Low, "Low")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlayerViewDrive, Medium, "Medium")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlayerViewDrive, High, "High")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
