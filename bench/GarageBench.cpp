// The garage on the real world scene: a truck switch (the old truck removed, the new one
// built, dressed in its paint and items and the world re-attached to it, the menu map's
// model included), the catalogue's pictures rendered at their first use and then served
// from the cache (with a display), and the achievements and leaderboards reported after a
// delivery through the local game services on a store on disk.
//
//   longhaul_bench --benchmark_filter=Garage
//
// Budgets: a truck switch <= 30 ms; every picture of the catalogue at first use <= 200 ms
// together, cached afterwards; the report after a delivery <= 1 ms.
#include <benchmark/benchmark.h>

#include "ProgramRun.h"
#include "RenderTiming.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentLists.h"
#include "garage/TruckList.h"
#include "garage/TruckPictures.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/GameServices.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "social/Achievements.h"
#include "state/Prefs.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void OpenWorld(Runtime& rt) {
    app::RegisterAllComponents();
    Content::Open(bench::ContentDir(), rt);
    rt.scenes().LoadSceneImmediate("Main");
}

game::TruckList* Dealership(Runtime& rt) {
    SceneObject* o = rt.activeScene().FindIncludingInactive("UI/Paused/Window/Garage/Garage");
    return o ? o->GetComponent<game::TruckList>() : nullptr;
}

// Between the Renault and the Daf (each with its own paint and a roof item), a frame of the
// world after each so the new truck has started before the next switch.
void BM_GarageTruckSwitch(benchmark::State& state) {
    Stores::OpenInMemory();
    {
        Runtime rt;
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        rt.AddSystem(std::make_unique<RenderSystem>());
        game::Prefs::SetTruckBought("Daf");
        for (const char* t : {"Renault", "Daf"}) {
            game::Prefs::SetCurrentTruck(t);
            game::Prefs::SetTruckTopColor("Blue");
            game::Prefs::SetTruckTopItem(1);
        }
        game::Prefs::SetCurrentTruck("Renault");
        OpenWorld(rt);
        rt.Frames(30);
        game::TruckList* list = Dealership(rt);
        if (!list) {
            state.SkipWithError("no dealership at UI/Paused/Window/Garage/Garage");
        } else {
            std::vector<double> ms;
            bool daf = true;
            for (auto _ : state) {
                const char* next = daf ? "Daf" : "Renault";
                const auto t0 = Clock::now();
                list->Drive(next);
                const double took = MsSince(t0);
                state.SetIterationTime(took / 1000);
                ms.push_back(took);
                rt.Frame(1.0 / 60.0);
                // Measured only if the switch happened: the new truck drives, dressed.
                SceneObject* truck = SceneObject::Find(std::string("Truck/") + next);
                if (game::Prefs::CurrentTruck() != next || !truck ||
                    !truck->transform().Find("Chassis/Head/Upgrade/Top/1(Clone)")) {
                    state.SkipWithError((std::string("the switch to ") + next + " did not happen").c_str());
                    break;
                }
                daf = !daf;
            }
            state.counters["median_ms"] = bench::Median(ms);
        }
        Content::Close();
    }
    Stores::Close();
}
BENCHMARK(BM_GarageTruckSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// Every truck's and trailer's picture drawn from its model on first use, and the same asks
// once they are cached; each iteration starts with an empty cache.
void BM_GarageCataloguePictures(benchmark::State& state) {
    Runtime rt;
    RenderSystem* renderer = bench::OpenWindowedRuntime(state, rt);
    if (!renderer) return;
    OpenWorld(rt);
    Time::SetTargetFrameRate(-1);
    bench::RenderFrames(rt, 3);
    game::TruckList* list = Dealership(rt);
    if (!list) {
        state.SkipWithError("no dealership at UI/Paused/Window/Garage/Garage");
    } else {
        std::vector<double> first, cached;
        for (auto _ : state) {
            game::TruckPictures::Clear();
            bench::WaitForGpu();
            auto t0 = Clock::now();
            int drawn = 0;
            for (const auto* entries : {&list->Trucks, &list->Trailers})
                for (const auto& t : *entries)
                    drawn += game::TruckPictures::Get(t.Name, entries == &list->Trailers) != nullptr;
            bench::WaitForGpu();
            const double took = MsSince(t0);
            state.SetIterationTime(took / 1000);
            first.push_back(took);
            t0 = Clock::now();
            for (const auto* entries : {&list->Trucks, &list->Trailers})
                for (const auto& t : *entries) game::TruckPictures::Get(t.Name, entries == &list->Trailers);
            cached.push_back(MsSince(t0) * 1000);
            const int wanted = static_cast<int>(list->Trucks.size() + list->Trailers.size());
            if (drawn != wanted) {
                state.SkipWithError(
                    ("drew " + std::to_string(drawn) + " of " + std::to_string(wanted) + " pictures").c_str());
                break;
            }
            state.counters["pictures"] = drawn;
        }
        state.counters["median_first_use_ms"] = bench::Median(first);
        state.counters["median_cached_us"] = bench::Median(cached);
    }
    game::TruckPictures::Clear();
    Content::Close();
    Stores::Close();
}
BENCHMARK(BM_GarageCataloguePictures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// A fresh directory for the saves on disk (every write is a committed transaction there).
struct SavesOnDisk {
    SavesOnDisk() {
        const char* base = std::getenv("LONGHAUL_BENCH_DIR");
        std::string pattern = ((base && *base) ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
                              "longhaul-garage-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
        std::string error;
        if (!Stores::Open(path, &error)) std::abort();
        GameServices::Set(std::make_unique<LocalGameServices>([]() -> PlainStore& { return Stores::Plain(); }));
    }
    ~SavesOnDisk() {
        GameServices::Set(nullptr);
        Stores::Close();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// Arg 1: a new player's first delivery at level 12 (two scores and four unlocks, each with
// its date and done flag); arg 0: a later delivery that raises both scores and unlocks nothing.
void BM_GarageReportAfterDelivery(benchmark::State& state) {
    const bool unlocks = state.range(0) == 1;
    SavesOnDisk saves;
    game::Prefs::SetLevel(12);
    std::vector<double> us;
    int jobs = 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (unlocks)
            for (const char* k :
                 {"ondsad3k3kk3xylcn", "23mmasdm23bergksadse", "eldifsadm3m4mdsfm", "oyna52ma34bilader"})
                Stores::Plain().SetInt(k, 0);
        if (unlocks)
            for (const char* a : {"ontheroad", "beginner", "trucker2", "expert"})
                Stores::Plain().SetFloat(std::string(LocalGameServices::kAchievementPrefix) + a, 0);
        game::Prefs::SetCompetedJobs(unlocks ? 1 : ++jobs);
        game::Prefs::SetDistanceDriven(unlocks ? 470 : 400 + 10 * jobs);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        game::Achievements::ReportStanding();
        us.push_back(MsSince(t0) * 1000);
    }
    if (unlocks && Stores::Plain().GetInt("oyna52ma34bilader") != 1) state.SkipWithError("\"expert\" was not unlocked");
    state.counters["median_us"] = bench::Median(us);
}
BENCHMARK(BM_GarageReportAfterDelivery)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
