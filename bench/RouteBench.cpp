// The route guidance in the world scene as shipped: one pass of the distance-left update
// (what runs every 3 s while a trailer is coupled) on the longest route, and one render of
// the dashboard's mini-map (about 11.5 a second) in the hidden window on the software
// renderer.
//
// Budgets: the distance-left pass <= 50 us; a mini-map render <= 2 ms.
#include <benchmark/benchmark.h>

#include "ProgramRun.h"
#include "RenderTiming.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "app/ComponentLists.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/spline/Spline.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "state/Prefs.h"
#include "world/Init.h"
#include "world/NavigationCamera.h"

using namespace platform;

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

const char* const kCities[] = {"Berlin", "Bremen", "Leipzig", "Frankfurt", "Prague",
                               "Munich", "Milan",  "Venice",  "Vienna"};

void SaveCoupledJob(const std::string& from, const std::string& to) {
    game::Prefs::Job::SetJobID(7);
    game::Prefs::Job::SetName("CurtainSide");
    game::Prefs::Job::SetFrom(from);
    game::Prefs::Job::SetTo(to);
    game::Prefs::Job::SetKm(900);
    game::Prefs::Job::SetReward(3000);
    game::Prefs::SetIsTrailerContacted(true);
}

// The point half way along the route's middle piece, in world space.
Vector3 MidRoute(Transform& root) {
    Transform* mid = root.GetChild(root.childCount() / 2);
    auto* s = mid->gameObject().GetComponent<Spline>();
    return s ? s->GetWorldPoint(0.5f) : mid->position();
}

// mode 0: mid-route as driven (the pieces behind the truck completed, the one under it
// started); mode 1: the worst case, every piece started and none completed, so each is
// measured with a nearest-point query.
void BM_RouteDistanceLeftPass(benchmark::State& state) {
    Stores::OpenInMemory();
    {
        Runtime rt;
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        app::RegisterAllComponents();
        Content::Open(bench::ContentDir(), rt);
        SaveCoupledJob("Berlin", "Munich");
        rt.scenes().LoadSceneImmediate("Main");
        rt.Frame(1.0 / 60.0);
        game::Init* init = game::Init::Find();
        if (!init) {
            state.SkipWithError("no world controller");
            Content::Close();
            Stores::Close();
            return;
        }
        // The longest route of all city pairs.
        std::string from, to;
        float longest = 0;
        for (const char* a : kCities)
            for (const char* b : kCities) {
                if (std::string(a) == b) continue;
                game::Prefs::Job::SetFrom(a);
                game::Prefs::Job::SetTo(b);
                init->SetNavigation(true, false);
                const float length = init->RouteLength();
                if (length > longest) longest = length, from = a, to = b;
            }
        game::Prefs::Job::SetFrom(from);
        game::Prefs::Job::SetTo(to);
        init->SetNavigation(true, true);
        init->_navPercTotalLength = init->RouteLength();
        init->_percTotatlKm = 900;
        Transform& root = *init->_navPath;
        const Vector3 truck = MidRoute(root);
        std::vector<game::Init::NavPercentage> start;
        for (size_t i = 0; i < root.childCount(); ++i) {
            Transform* p = root.GetChild(i);
            if (p->name().find('-') != std::string::npos) continue;
            auto* s = p->gameObject().GetComponent<Spline>();
            const bool behind = state.range(0) == 0 && i < root.childCount() / 2;
            if (state.range(0) == 1 || i <= root.childCount() / 2) start.push_back({p->name(), behind, s->Length()});
        }
        for (auto _ : state) {
            init->navperc = start; // the same pass every time: nothing completes for good
            init->UpdateLeftLength(truck);
            benchmark::DoNotOptimize(init->_navYuzde);
        }
        if (!(init->_navYuzde > 0 && init->_navYuzde < 100)) state.SkipWithError("the truck is not on the route");
        state.SetLabel(from + " to " + to + ", " + std::to_string(root.childCount()) + " pieces, " +
                       std::to_string(static_cast<int>(longest)) + " m");
        Content::Close();
    }
    Stores::Close();
}
BENCHMARK(BM_RouteDistanceLeftPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One mini-map picture: the camera moved behind the truck and drawn into its texture,
// waited for on the GPU. The world at Medium quality, the route of a coupled job shown.
void BM_MiniMapRender(benchmark::State& state) {
    Runtime rt;
    RenderSystem* renderer = bench::OpenWindowedRuntime(state, rt);
    if (!renderer) return;
    game::Prefs::SetQuality("Medium");
    SaveCoupledJob("Berlin", "Munich");
    app::RegisterAllComponents();
    Content::Open(bench::ContentDir(), rt);
    rt.scenes().LoadSceneImmediate("Main");
    Time::SetTargetFrameRate(-1);
    rt.Frames(30, 0.1);
    SceneObject* camObj = SceneObject::Find("Assets/NavigationCamera");
    auto* nav = camObj ? camObj->GetComponent<game::NavigationCamera>() : nullptr;
    game::Init* init = game::Init::Find();
    if (!nav || !init || !init->_navPath || !init->_navPath->gameObject().activeInHierarchy()) {
        state.SkipWithError("no mini-map camera or no route shown");
    } else {
        // Only the renders timed here: the camera's own loop stops.
        nav->SetEnabled(false);
        for (int i = 0; i < 5; ++i) nav->RenderOnce(1.0f / 60);
        bench::WaitForGpu();
        bool drawn = true;
        const double cpuBefore = ProcessCpuSeconds();
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            drawn = nav->RenderOnce(nav->shortWait) && drawn;
            bench::WaitForGpu();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        if (!drawn) state.SkipWithError("the mini-map did not draw");
        // Less swayed by other programs than the wall time: what a picture cost all of the
        // renderer's threads together.
        state.counters["cpu_ms_per_render"] =
            1000.0 * (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    }
    Content::Close();
    Stores::Close();
    QualitySettings::Reset();
}
BENCHMARK(BM_MiniMapRender)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
