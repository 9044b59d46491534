// The parking spot's test, which runs every physics step while the trailer stands in the
// spot: heading, squared distance, the slider, and the prompt only when its state changes.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "jobs/JobFunctions.h"
#include "jobs/ParkSpot.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Store.h"
#include "platform/ui/Slider.h"

using namespace platform;

namespace {
struct SpotScene {
    SpotScene() {
        Stores::OpenInMemory();
        Transform* ui = &SceneObject::Create("UI")->transform();
        Transform* prompt = &SceneObject::Create("Autopark", ui)->transform();
        Transform* bg = &SceneObject::Create("Bg", prompt)->transform();
        SceneObject::Create("Button", bg);
        SceneObject::Create("Wrong", bg);
        SceneObject::Create("Slider", bg)->AddComponent<Slider>();
        SceneObject::Create("JobDone", ui)->AddComponent<game::JobFunctions>();
        SceneObject* spotObject = SceneObject::Create("ParkSpot(Clone)");
        spotObject->transform().SetPositionAndRotation(Vector3(3000, 1.35f, 5250), Euler(0, 34.87f, 0));
        spot = spotObject->AddComponent<game::ParkSpot>();
        SceneObject* trailer = SceneObject::Create("CurtainSide");
        trailer->SetTag("Trailer");
        body = SceneObject::Create("Collider", &trailer->transform())->AddComponent<BoxCollider>();
        rt.Frame(1.0 / 60);
        spot->OnTriggerEnter(*body);
    }
    ~SpotScene() { Stores::Close(); }
    Runtime rt;
    game::ParkSpot* spot;
    BoxCollider* body;
};

// A trailer backing slowly towards the centre, never close enough to deliver, sometimes
// swinging past the heading limit (the prompt changes state then). The time includes
// moving the trailer, so it is an upper bound of the test's own cost.
void BM_ParkSpotStep(benchmark::State& state) {
    SpotScene s;
    Transform& trailer = *s.body->transform().parent();
    const Vector3 centre = s.spot->transform().position();
    int i = 0;
    const int64_t before = bench::AllocationCount();
    for (auto _ : state) {
        const float yaw = 34.87f + (i % 400 < 380 ? 170.0f : 60.0f) + static_cast<float>(i % 7);
        trailer.SetPositionAndRotation(centre + Vector3(3.0f + static_cast<float>(i % 50) * 0.1f, 0, 1),
                                       Euler(0, yaw, 0));
        s.spot->OnTriggerStay(*s.body);
        ++i;
    }
    state.counters["allocs_per_step"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ParkSpotStep);
} // namespace
