/*
 * Loads the world, gets past its start-up screens and measures four camera views one after
 * another, printing a line of figures for each. Flight runs and times the frames, a pose function
 * moves the camera or holds the pedal before each one, and Summarise reduces the samples to
 * medians and a 95th percentile. The order matters: the first three views need the camera
 * controller off, and the last turns it on and drives the truck away. The first failure ends the
 * run with status 1, after whatever lines were already printed.
 */
#include "app/BenchmarkMode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/BuildInfo.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/Drv_UIController.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "sdl/Desktop.h"

namespace app {

using namespace platform;

namespace {

constexpr int kMeasuredFrames = 180; // 3 s of game time a view
constexpr int kWarmupFrames = 10;    // shaders, map sections and textures settle first
constexpr double kStep = 1.0 / 60.0;
constexpr double kSetUpStep = 0.1; // the intro and the drive off: the same game time in fewer frames

// Returns a value that was really measured, never a mean of two. The input must be sorted
// ascending: with 180 samples a share of 0.5 picks the 90th and 0.95 the 171st. An empty list
// gives zero.
template <typename T> T NearestRank(const std::vector<T>& sorted, double share) {
    if (sorted.empty()) return T{};
    const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    // The clamp keeps a share of 0 from giving rank 0, which would wrap round when 1 is taken off.
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Carries what each frame needs, by reference, so it must not outlive RunBenchmark's arguments.
// When one of its methods returns false, error holds the reason and the run should end.
struct Flight {
    Runtime& rt;
    Desktop& desktop;
    const RenderSystem& renderer;
    const volatile std::sig_atomic_t& stop;
    std::string error;

    // A frame as played, the game's frame-rate target lifted so the frame shows what it costs.
    bool Frame(double seconds, double* ms = nullptr) {
        if (stop || !desktop.PumpEvents() || rt.quitRequested()) {
            error = "stopped before the end";
            return false;
        }
        // Set before each frame, as game code run in the frame before may have set a target again.
        Time::SetTargetFrameRate(-1);
        // The clock starts after the events are pumped, so their handling isn't counted.
        const auto begin = std::chrono::steady_clock::now();
        rt.Frame(seconds);
        desktop.Present();
        // Without this wait the time would cover handing the work to the GPU, but not necessarily
        // its drawing.
        desktop.WaitForGpu();
        if (ms) *ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        return true;
    }

    bool Frames(int n, double seconds) {
        for (int i = 0; i < n; ++i)
            if (!Frame(seconds)) return false;
        return true;
    }

    // Warm-up, then the measured frames; `pose(t)` places the camera for t from 0 to 1.
    bool Measure(const std::function<void(double)>& pose, ViewFigures& out) {
        std::vector<double> ms;
        std::vector<int> calls, uiCalls;
        // Reserved up front so that the vectors don't reallocate between measured frames.
        ms.reserve(kMeasuredFrames), calls.reserve(kMeasuredFrames), uiCalls.reserve(kMeasuredFrames);
        for (int i = 0; i < kWarmupFrames + kMeasuredFrames; ++i) {
            // Negative during warm-up, when the pose stays at t = 0. The measured frames run from
            // k = 0 to 179, and 179 / 179 puts the last one exactly at t = 1.
            const int k = i - kWarmupFrames;
            if (pose) pose(std::max(0, k) / static_cast<double>(kMeasuredFrames - 1));
            double frameMs = 0;
            if (!Frame(kStep, &frameMs)) return false;
            if (k < 0) continue;
            ms.push_back(frameMs);
            calls.push_back(renderer.lastFrameStats().drawCalls);
            uiCalls.push_back(renderer.lastFrameStats().uiDrawCalls);
        }
        // Written only after a full set of frames; a stopped run leaves the caller's figures as
        // they were.
        out = Summarise(std::move(ms), std::move(calls), std::move(uiCalls));
        return true;
    }
};

// Switches a part of the map on for a view and back as it was afterwards; the zones that
// switch parts on and off follow the truck, which stays in Berlin.
class MapSections {
public:
    void Show(const char* path) {
        if (SceneObject* map = SceneObject::Find("/Map"))
            if (Transform* t = map->transform().Find(path)) {
                // The earlier state is noted before the part is switched on. A path that isn't
                // found is passed over without an error.
                shown_.push_back({&t->gameObject(), t->gameObject().activeSelf()});
                t->gameObject().SetActive(true);
            }
    }
    ~MapSections() {
        // Undone last to first, so a part shown twice ends in the state it had before the first
        // call.
        for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) it->first->SetActive(it->second);
    }

private:
    std::vector<std::pair<SceneObject*, bool>> shown_;
};

// Flies straight along the heading `euler` from `start`, `metres` in all.
std::function<void(double)> StraightPath(Transform& cam, Vector3 start, Vector3 euler, float metres) {
    // Holds the camera by reference, so the transform must outlive the returned function.
    return [&cam, start, euler, metres](double t) {
        const Quaternion rot = Euler(euler);
        Vector3 ahead = rot * Vec3::forward;
        // Dropping the height keeps the flight level while the camera still looks down, and
        // normalising afterwards makes metres the distance over the ground. The heading must
        // therefore not point straight up or down.
        ahead.y = 0;
        cam.SetPositionAndRotation(start + glm::normalize(ahead) * (metres * static_cast<float>(t)), rot);
    };
}

} // namespace

// Each list is sorted on its own, so the median draw calls need not come from the frame with the
// median time.
ViewFigures Summarise(std::vector<double> frameMs, std::vector<int> drawCalls, std::vector<int> uiDrawCalls) {
    ViewFigures f;
    std::sort(frameMs.begin(), frameMs.end());
    std::sort(drawCalls.begin(), drawCalls.end());
    std::sort(uiDrawCalls.begin(), uiDrawCalls.end());
    f.medianMs = NearestRank(frameMs, 0.5);
    f.p95Ms = NearestRank(frameMs, 0.95);
    f.worstMs = frameMs.empty() ? 0 : frameMs.back();
    f.drawCalls = NearestRank(drawCalls, 0.5);
    f.uiDrawCalls = NearestRank(uiDrawCalls, 0.5);
    return f;
}

std::string FormatViewLine(const std::string& view, const ViewFigures& f) {
    char line[200];
    // The column widths match the heading that RunBenchmark prints; change both together.
    std::snprintf(line, sizeof line, "%-18s %9.2f %9.2f %9.2f %11d %8d", view.c_str(), f.medianMs, f.p95Ms, f.worstMs,
                  f.drawCalls, f.uiDrawCalls);
    return line;
}

int RunBenchmark(Runtime& rt, Desktop& desktop, const RenderSystem& renderer, const std::string& quality,
                 const volatile std::sig_atomic_t& stop) {
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "longhaul: --benchmark: %s\n", why.c_str());
        return 1;
    };
    if (rt.scenes().IndexOf("Main") < 0) return fail("the content has no world scene 'Main' in its build list");
    rt.scenes().LoadSceneImmediate("Main");
    Flight flight{rt, desktop, renderer, stop, {}};

    // Past the intro: START pressed, the camera flown in behind the truck.
    if (!flight.Frames(5, kSetUpStep)) return fail(flight.error);
    SceneObject* start = SceneObject::Find("UI/StartEngine");
    Button* startButton = start ? start->GetComponent<Button>() : nullptr;
    if (!startButton || !startButton->Press()) return fail("the world shows no START button");
    // 60 steps of 0.1 s give the intro 6 s of game time.
    if (!flight.Frames(60, kSetUpStep)) return fail(flight.error);
    // The first drive's safety notice, answered as a player would.
    if (SceneObject* ok = SceneObject::Find("UI/Warn/OK"))
        if (auto* okButton = ok->GetComponent<Button>(); okButton && ok->activeInHierarchy()) okButton->Press();
    if (!flight.Frames(5, kSetUpStep)) return fail(flight.error);

    SceneObject* camObj = SceneObject::Find("Main Camera");
    SceneObject* truck = SceneObject::Find("Truck/Renault");
    auto* vcc = camObj ? camObj->GetComponent<VehicleCameraController>() : nullptr;
    SceneObject* gas = SceneObject::Find("UI/Controls/Gas");
    auto* pedal = gas ? gas->GetComponent<Drv_UIController>() : nullptr;
    if (!camObj || !truck || !vcc || !pedal) return fail("the world has no main camera, truck or gas pedal");
    Transform& cam = camObj->transform();
    // Checked before any figure is printed and again after the last view; an empty quality accepts
    // whichever level is in use.
    if (!quality.empty() && QualitySettings::current().name != quality)
        return fail("the world started at " + QualitySettings::current().name + ", not " + quality);

    std::printf("benchmark: %s, quality %s, window %dx%d drawn at %dx%d, %s, %d frames of 1/60 s a view\n",
                VersionLine().c_str(), QualitySettings::current().name.c_str(), desktop.windowWidth(),
                desktop.windowHeight(), desktop.renderWidth(), desktop.renderHeight(), desktop.rendererName().c_str(),
                kMeasuredFrames);
    std::printf("%-18s %9s %9s %9s %11s %8s\n", "view", "median ms", "p95 ms", "worst ms", "draw calls", "UI calls");
    // Flushed so that each line shows as soon as its view is done, even when the output goes to a
    // pipe or file.
    std::fflush(stdout);
    auto report = [](const char* view, const ViewFigures& f) {
        std::printf("%s\n", FormatViewLine(view, f).c_str());
        std::fflush(stdout);
    };

    ViewFigures figures;
    // Left on, the controller could move the camera away from the poses set below.
    vcc->SetEnabled(false);
    {
        // One turn round the truck where it stands in the Berlin yard.
        const Vector3 centre = truck->transform().position() + Vector3(0, 1.5f, 0);
        const float yaw = glm::radians(truck->transform().eulerAngles().y);
        auto orbit = [&cam, centre, yaw](double t) {
            // Half a turn is added so the orbit begins behind the truck: at yaw 0 the offset is
            // (0, 3, -14). At t = 1 the camera is back where it began.
            const float a = yaw + glm::pi<float>() + static_cast<float>(t) * glm::two_pi<float>();
            cam.SetPosition(centre + Vector3(std::sin(a) * 14.0f, 3.0f, std::cos(a) * 14.0f));
            cam.LookAt(centre);
        };
        if (!flight.Measure(orbit, figures)) return fail(flight.error);
        report("Berlin start", figures);
    }
    {
        // Lives until the end of this block, so the parts go back to their earlier state before
        // the next view, and also on an early return.
        MapSections sections;
        sections.Show("Cities/Frankfurt");
        sections.Show("Highway5");
        // 90 m over 179 steps moves the camera about half a metre a frame.
        if (!flight.Measure(StraightPath(cam, {-4500, 220, -200}, {14, 25, 0}, 90), figures)) return fail(flight.error);
        report("Frankfurt (city)", figures);
    }
    {
        MapSections sections;
        sections.Show("Highway3");
        sections.Show("Cities/Leipzig");
        if (!flight.Measure(StraightPath(cam, {-60, 4, 3200}, {4, 160, 0}, 75), figures)) return fail(flight.error);
        report("Leipzig highway", figures);
    }
    {
        // From the driver's seat, mirrors drawing, driving off with the gas pedal held.
        vcc->SetEnabled(true);
        vcc->mode = 0;
        // 20 frames of 0.1 s give the truck 2 s to get going before the warm-up starts.
        for (int i = 0; i < 20; ++i) {
            pedal->pressing = true;
            if (!flight.Frame(kSetUpStep)) return fail(flight.error);
        }
        // The pose function leaves the camera to its controller and only presses the pedal again
        // before each frame.
        if (!flight.Measure([pedal](double) { pedal->pressing = true; }, figures)) return fail(flight.error);
        report("Cab view", figures);
    }
    // A level the world did not keep to would make the figures mean something else.
    if (!quality.empty() && QualitySettings::current().name != quality)
        return fail("the world drew at " + QualitySettings::current().name + ", not " + quality);
    return 0;
}

} // namespace app
