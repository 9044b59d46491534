// Truck condition and road services: the damage component's handling of one collision
// event, and a rescue with the trailer coupled (the route point, the placement, the
// re-attachment and clearing the traffic about it) on the real world scene.
//
// Budgets: the damage handler <= 5 us per collision event; a rescue <= 5 ms.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "condition/RescueTruck.h"
#include "condition/TruckDamage.h"
#include "platform/core/Runtime.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/spline/Spline.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "state/Prefs.h"

using namespace platform;

namespace {

// Alternates a damaging hit past the cool-down (as the next collision 3 s later is) with
// one inside it, on a truck whose gauge never runs out.
void BM_DamageCollisionEvent(benchmark::State& state) {
    Stores::OpenInMemory();
    {
        Runtime rt;
        auto* ui = SceneObject::Create("UI");
        auto* holder = SceneObject::Create("TruckDamage", &SceneObject::Create("DashBoard", &ui->transform())->transform());
        Image* gauge = SceneObject::Create("Radial", &holder->transform())->AddComponent<Image>();
        SceneObject::Create("Message", &holder->transform())->SetActive(false);
        SceneObject::Create("Wreck", &holder->transform())->SetActive(false);
        auto* truck = SceneObject::Create("Renault");
        auto* damage = truck->AddComponent<game::TruckDamage>();
        SceneObject* wall = SceneObject::Create("Wall");
        rt.Frame(1.0 / 60);
        Collision hit;
        hit.gameObject = wall;
        hit.relativeVelocity = Vector3(0, 0, -0.01f);
        int i = 0;
        const int64_t before = bench::AllocationCount();
        for (auto _ : state) {
            if (i++ % 2 == 0) damage->getDamage = true;
            damage->OnCollisionEnter(hit);
            if (gauge->fillAmount < 0.5f) gauge->fillAmount = 1;
        }
        state.counters["allocs_per_event"] = benchmark::Counter(
            static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    }
    Stores::Close();
}
BENCHMARK(BM_DamageCollisionEvent);

// A route as long as the longest the map has (about forty pieces of some fifteen points),
// a coupled pair and a ring of traffic sensors; the truck is rescued from alternating
// places along it.
void BM_RescueWithTrailer(benchmark::State& state) {
    Stores::OpenInMemory();
    {
        Runtime rt;
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        auto* route = SceneObject::Create("NavigationPath");
        for (int p = 0; p < 40; ++p) {
            auto* piece = SceneObject::Create("Road" + std::to_string(p), &route->transform());
            piece->AddComponent<Spline>();
            for (int k = 0; k < 15; ++k)
                SceneObject::Create(std::to_string(k), &piece->transform())
                    ->transform()
                    .SetPosition(Vector3(static_cast<float>(p) * 150 + static_cast<float>(k) * 10, 3.5f, 0));
        }
        auto* truck = SceneObject::Create("Renault");
        truck->SetTag("Player");
        truck->AddComponent<Rigidbody>();
        truck->AddComponent<Drv_CarControllerV3>();
        SceneObject::Create("ConnectPoint", &SceneObject::Create("Static", &truck->transform())->transform())
            ->transform()
            .SetLocalPosition(Vector3(0, 1.2f, -1.5f));
        auto* trailer = SceneObject::Create("Woods");
        trailer->SetTag("Trailer");
        trailer->AddComponent<Rigidbody>();
        trailer->AddComponent<ConfigurableJoint>();
        SceneObject::Create("ConnectPoint", &SceneObject::Create("Static", &trailer->transform())->transform());
        auto* ui = SceneObject::Create("UI");
        auto* rescue = SceneObject::Create("RescueMenu", &ui->transform())->AddComponent<game::RescueTruck>();
        rt.Frame(1.0 / 60);
        game::Prefs::SetIsTrailerContacted(true);
        int i = 0;
        for (auto _ : state) {
            truck->transform().SetPosition(Vector3(static_cast<float>((i++ * 733) % 6000), 0, 40));
            rescue->Rescue(true);
        }
    }
    Stores::Close();
}
BENCHMARK(BM_RescueWithTrailer)->Unit(benchmark::kMicrosecond);

} // namespace
