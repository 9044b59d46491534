// One world frame of logic and physics at the start in Berlin with the job's trailer
// coupled behind the truck (a world restored mid-job), against the same frame with no job:
// the joint, the trailer's body, its six wheels and its own step.
//
// Budget: <= 1 ms a frame of logic and physics with the trailer coupled.
#include <benchmark/benchmark.h>

#include "ProgramRun.h"

#include <memory>

#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "app/ComponentLists.h"
#include "state/Prefs.h"

using namespace platform;
using game::Prefs;

namespace {

void BM_WorldFrameWithTrailer(benchmark::State& state) {
    const bool coupled = state.range(0) != 0;
    Stores::OpenInMemory();
    if (coupled) {
        Prefs::Job::SetJobID(1);
        Prefs::Job::SetName("CurtainSide");
        Prefs::Job::SetFrom("Berlin");
        Prefs::Job::SetTo("Munich");
        Prefs::Job::SetKm(476);
        Prefs::Job::SetReward(4000);
        Prefs::SetCurrentCity("Berlin");
        Prefs::SetIsTrailerContacted(true);
    }
    {
        Runtime rt;
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        rt.AddSystem(std::make_unique<RenderSystem>());
        app::RegisterAllComponents();
        Content::Open(bench::ContentDir(), rt);
        rt.scenes().LoadSceneImmediate("Main");
        rt.Frames(120); // the pair settles on its wheels
        SceneObject* trailer = SceneObject::FindWithTag("Trailer");
        if (coupled != (trailer != nullptr)) state.SkipWithError("the trailer is not as the benchmark expects");
        for (auto _ : state) rt.Frame(1.0 / 60.0);
        state.SetLabel(coupled ? "coupled trailer" : "no trailer");
        Content::Close();
    }
    Stores::Close();
}
BENCHMARK(BM_WorldFrameWithTrailer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
