/*
 * Adds the script commands that time frames and take screenshots. While frames are being timed,
 * the context's step function is replaced by a wrapper that runs the original one frame at a time
 * and notes how long each took; stopping puts the original back and prints a summary. The
 * recording is a single shared pointer, null when nothing is being timed, and the wrapper holds a
 * reference of its own.
 */
#include "app/RenderCommands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayScript.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "sdl/Desktop.h"

namespace app {

namespace {

// An absolute name is used as it is. A relative one is joined to the script's directory, or left
// relative to the working directory when scriptDir is empty.
std::filesystem::path InScriptDir(const ScriptContext& ctx, const std::string& name) {
    std::filesystem::path file(name);
    if (file.is_relative() && !ctx.scriptDir.empty()) file = std::filesystem::path(ctx.scriptDir) / file;
    return file;
}

// The frames timed since `frametimes start`, and the step it wrapped.
struct FrameTimes {
    // Kept in the order the frames ran, which is also the order they are written to FILE.
    std::vector<double> ms;
    std::function<void(int, double)> untimed;
    int targetFrameRate = -1; // the game's, given back at the stop
};
// Null means no timing is going on; both start and stop decide by that.
std::shared_ptr<FrameTimes>& Recording() {
    static std::shared_ptr<FrameTimes> recording;
    return recording;
}

// The value below which `share` of the sorted times lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    // Five times with share 0.5 give ceil(2.5) = 3, so index 2, the middle one. The clamp keeps
    // the rank from 1 to the size, so a share of 0 cannot make the index wrap below zero.
    const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

bool FrameTimesCommand(ScriptContext& ctx, const std::vector<std::string>& a) {
    auto& recording = Recording();
    if (a.size() == 1 && a[0] == "start") {
        if (recording) return ctx.Fail("frametimes start: already timing frames");
        recording = std::make_shared<FrameTimes>();
        // Room for 16384 frames up front, so that up to there no reallocation falls between the
        // frames.
        recording->ms.reserve(1 << 14);
        // Must be saved before ctx.step is replaced, or the wrapper would end up calling itself.
        recording->untimed = ctx.step;
        recording->targetFrameRate = platform::Time::targetFrameRate();
        // The work only: the game's frame-rate target would hold every frame to 1/60 s.
        ctx.step = [times = recording](int n, double seconds) {
            using Clock = std::chrono::steady_clock;
            // A request for n frames is split into n calls of one frame, because each frame needs
            // its own time.
            for (int i = 0; i < n; ++i) {
                // Lifted again before each frame, since the game may have set a target during the
                // last one.
                platform::Time::SetTargetFrameRate(-1);
                const auto begin = Clock::now();
                times->untimed(1, seconds);
                times->ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                // Anything other than -1 was set by the frame just run. If the game asks for 30,
                // that 30 is remembered and given back at the stop, in place of the target noted
                // at the start.
                if (platform::Time::targetFrameRate() != -1) times->targetFrameRate = platform::Time::targetFrameRate();
            }
        };
        return true;
    }
    if ((a.size() == 1 || a.size() == 2) && a[0] == "stop") {
        if (!recording) return ctx.Fail("frametimes stop: no frames are being timed (frametimes start first)");
        // Moving leaves the shared pointer null, so a new start is possible even if writing FILE
        // fails below. done keeps the data alive while the next line destroys the wrapper and its
        // reference.
        std::shared_ptr<FrameTimes> done = std::move(recording);
        ctx.step = done->untimed;
        platform::Time::SetTargetFrameRate(done->targetFrameRate);
        // A copy is sorted because FILE needs the times in frame order.
        std::vector<double> sorted = done->ms;
        std::sort(sorted.begin(), sorted.end());
        const auto over = std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 1000.0 / 60.0; });
        char line[200];
        std::snprintf(line, sizeof line,
                      "frametimes: %zu frames, median %.2f ms, p90 %.2f ms, p99 %.2f ms, over 16.7 ms %.1f %%, quality %s",
                      sorted.size(), Percentile(sorted, 0.5), Percentile(sorted, 0.9), Percentile(sorted, 0.99),
                      sorted.empty() ? 0.0 : 100.0 * static_cast<double>(over) / static_cast<double>(sorted.size()),
                      platform::QualitySettings::current().name.c_str());
        if (a.size() == 2) {
            std::ofstream out(InScriptDir(ctx, a[1]));
            for (double ms : done->ms) out << ms << '\n';
            // One test after the loop also covers a file that could not be opened, as the stream
            // stays failed from then on. The summary is not printed in that case.
            if (!out) return ctx.Fail("frametimes stop: " + a[1] + " cannot be written");
        }
        ctx.Print(line);
        return true;
    }
    return ctx.Fail("usage: frametimes start | frametimes stop [FILE]");
}

} // namespace

// The screenshot command keeps this pointer, so the window has to live as long as the command can
// be run.
void RegisterRenderCommands(platform::Desktop* desktop) {
    // A script that ended while timing leaves nothing behind for the next one.
    Recording().reset();
    AddPlayCommand("frametimes", "frametimes start | frametimes stop [FILE]", FrameTimesCommand);
    AddPlayCommand("screenshot", "screenshot FILE", [desktop](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() != 1 || a[0].empty()) {
            ctx.error = "usage: screenshot FILE";
            return false;
        }
        // Checked when the command runs and not when it is added, so a headless run gets this
        // message and not an unknown command.
        if (!desktop) {
            ctx.error = "screenshot needs a window (run without --headless)";
            return false;
        }
        const std::filesystem::path file = InScriptDir(ctx, a[0]);
        std::string error;
        if (!desktop->Screenshot(file.string(), error)) {
            ctx.error = "screenshot " + a[0] + ": " + error;
            return false;
        }
        return true;
    });
}

} // namespace app
