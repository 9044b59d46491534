// The dashboard's display step (speed and gear labels, needles, consumption sample) and its
// drain step (clock, fuel), with the heap allocations each makes per call.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "condition/Drv_DashboardInputs.h"
#include "platform/core/Runtime.h"
#include "platform/sky/Sky.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_Settings.h"

using namespace platform;
using game::Drv_DashboardInputs;

namespace {
// Builds the smallest scene the dashboard steps need and keeps plain pointers into it for the
// benchmarks to set inputs through. The runtime is a member, so it is constructed before the
// constructor body creates objects, and it is destroyed only after the destructor body has closed
// the stores.
struct DashboardScene {
    DashboardScene() {
        Stores::OpenInMemory();
        SceneObject::Create("Settings")->AddComponent<Drv_Settings>()->controllerType = 2;
        sky = SceneObject::Create("Sky Dome")->AddComponent<Sky>();
        sky->progressTime = false;
        auto* dashObject = SceneObject::Create("DashBoard", &SceneObject::Create("UI")->transform());
        Transform* d = &dashObject->transform();
        auto text = [&](const char* name) { return SceneObject::Create(name, d)->AddComponent<Text>(); };
        dash = dashObject->AddComponent<Drv_DashboardInputs>();
        dash->RPMNeedle = SceneObject::Create("RPM Needle", d);
        dash->KmhNeedle = SceneObject::Create("KMH Needle", d);
        dash->KMHLabel = text("KMH");
        dash->KMHLabelInside = text("KMH Inside");
        dash->SpeedType = text("SpeedType");
        dash->GearLabel = text("Gear");
        dash->GearLabelInside = text("Gear Inside");
        dash->Hour = text("Hour");
        dash->FuelGuage = SceneObject::Create("Radial", &SceneObject::Create("Fuel", d)->transform())->AddComponent<Image>();
        truck = SceneObject::Create("Renault")->AddComponent<Drv_CarControllerV3>();
        // The labels, needles and truck are all in place before this single frame runs. The
        // benchmarks run no further frames and call the dashboard's steps directly, so the
        // LateDisplay routine is stopped once the frame is over.
        rt.Frame(1.0 / 60);
        dash->StopRoutine("LateDisplay");
    }
    ~DashboardScene() { Stores::Close(); }
    Runtime rt;
    Sky* sky;
    Drv_DashboardInputs* dash;
    Drv_CarControllerV3* truck;
};

// Speeds over the whole dial and past it (the labels above 199 are formatted on the spot),
// gears and directions changing every call.
void BM_DashboardDisplayStep(benchmark::State& state) {
    DashboardScene s;
    int i = 0;
    int64_t allocations = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        // Sweeps from 0.5 to 259.5 and starts again: i = 259 gives 259.5, i = 260 gives 0.5.
        s.truck->speed = static_cast<float>(i % 260) + 0.5f;
        s.truck->engineRPM = 650.0f + static_cast<float>(i % 1650);
        s.truck->currentGear = i % 9;
        s.truck->direction = i % 13 == 0 ? -1 : 1;
        s.truck->changingGear = i % 17 == 0;
        s.truck->currentConsumption = 1e-9f;
        // The view flips every 100 calls and the unit every 260, which is one full speed sweep, so
        // each unit sees every speed before it changes.
        s.dash->isInside = (i / 100) % 2 == 1;
        s.dash->isKmh = (i / 260) % 2 == 0;
        ++i;
        // The two readings enclose only the dashboard call, so allocations made while setting the
        // inputs are left out. The counter is shared by the whole program, so an allocation on
        // another thread in between would be included.
        const int64_t before = bench::AllocationCount();
        s.dash->GetValues();
        allocations += bench::AllocationCount() - before;
        ++calls;
    }
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);
}
BENCHMARK(BM_DashboardDisplayStep);

void BM_DashboardDrainStep(benchmark::State& state) {
    DashboardScene s;
    int i = 0;
    int64_t allocations = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        // Steps through the day in hundredths of an hour, from 0.00 to 23.99, then wraps: i = 1250
        // gives 12.5.
        s.sky->SetHour(static_cast<float>(i % 2400) / 100.0f);
        // Fuel level and consumption are set again before every call, so whatever the step changes
        // in them cannot build up over a long run and each call starts from the same values.
        s.dash->FuelGuage->fillAmount = 0.9f;
        s.dash->totalConsumption = 1e-6f;
        ++i;
        const int64_t before = bench::AllocationCount();
        s.dash->GetValues2();
        allocations += bench::AllocationCount() - before;
        ++calls;
    }
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);
}
BENCHMARK(BM_DashboardDrainStep);
} // namespace
