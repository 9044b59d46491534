// The per-frame input update: the touch controls (keyboard and pad read, pedals, steering,
// lamp glass, sounds) in each of the three layouts, and the desktop shortcut keys, with the
// heap allocations they make per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "cockpit/DriveKeys.h"
#include "cockpit/Drv_MobileButtons.h"
#include "cockpit/SteeringWheel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_Settings.h"
#include "platform/vehicle/Drv_UIController.h"

using namespace platform;
using game::Drv_MobileButtons;

namespace {
SceneObject* Child(SceneObject* p, const char* n) { return SceneObject::Create(n, &p->transform()); }

// Builds the smallest scene the two input components need, by hand instead of from content. `rt`
// is a member, so it exists before the constructor body creates the first object. The raw pointers
// kept here are the benchmark's handles for setting inputs and calling the updates.
struct ControlsScene {
    ControlsScene() {
        Stores::OpenInMemory();
        SceneObject::Create("Settings")->AddComponent<Drv_Settings>()->controllerType = 1;
        SceneObject* truck = SceneObject::Create("Truck");
        car = truck->AddComponent<Drv_CarControllerV3>();
        // The lamp's renderer sits one level deeper, on a second "Brake" under this one:
        // Truck/Chassis/Lights/Brake/Brake.
        SceneObject* brake = Child(Child(Child(truck, "Chassis"), "Lights"), "Brake");
        glass = std::make_shared<Material>();
        Child(brake, "Brake")->AddComponent<MeshRenderer>()->sharedMaterials = {glass};
        SceneObject* sounds = Child(truck, "Sounds");
        for (const char* n : {"AirBrake", "BrakeOff", "Retarder", "Horn"}) Child(sounds, n)->AddComponent<AudioSource>();
        SceneObject* controls = Child(SceneObject::Create("UI"), "Controls");
        SceneObject* wheelLayout = Child(controls, "SteeeringWheel");
        SceneObject* w = Child(wheelLayout, "Steering Wheel");
        w->AddComponent<RectTransform>();
        auto* wheel = w->AddComponent<game::SteeringWheel>();
        wheel->UI_Element = w->AddComponent<Image>();
        // Inactive while the component is added and its pointers are filled in; it is switched on
        // again only once the five buttons and the wheel are set.
        controls->SetActive(false);
        buttons = controls->AddComponent<Drv_MobileButtons>();
        // Loops over the addresses of the fields, so each assignment fills the component's own
        // pointer. The five objects share one name but are separate, so each can be pressed alone.
        for (auto* b : {&buttons->gasButton, &buttons->brakeButton, &buttons->airButton, &buttons->leftButton,
                        &buttons->rightButton})
            *b = Child(controls, "Button")->AddComponent<Drv_UIController>();
        buttons->steeringWheel = wheel;
        controls->SetActive(true);
        keys = SceneObject::Create("DashBoard")->AddComponent<game::DriveKeys>();
    }
    ~ControlsScene() { Stores::Close(); }
    Runtime rt;
    Drv_CarControllerV3* car;
    std::shared_ptr<Material> glass;
    Drv_MobileButtons* buttons;
    game::DriveKeys* keys;
};

// Calls both updates directly and never runs a runtime frame, so the rest of the frame's work
// stays out of the figures.
void BM_TouchControlsUpdate(benchmark::State& state) {
    ControlsScene s;
    s.buttons->ChangeController(static_cast<int>(state.range(0)));
    // One frame first: a sound's first play sets up its voice once.
    s.buttons->Update();
    s.keys->Update();
    int i = 0;
    int64_t allocations = 0, calls = 0;
    for (auto _ : state) {
        // Presses change every few frames so the lamps, sounds and ramps all take turns.
        s.buttons->gasButton->pressing = (i / 40) % 2 == 0;
        // Held for 60 frames of every 180: at i = 59 the quotient is 0 (pressed), at 60 it is 1
        // (released), at 180 it is 3 and pressed again.
        s.buttons->brakeButton->pressing = (i / 60) % 3 == 0;
        s.buttons->airButton->pressing = (i / 90) % 4 == 0;
        s.buttons->leftButton->pressing = (i / 25) % 2 == 0;
        // True for a single frame in 200, and written back to false on the others.
        s.car->isCCOn = i % 200 == 0;
        s.car->speed = static_cast<float>(i % 120);
        ++i;
        // Read after the inputs are set, so only allocations made within the two updates are
        // counted.
        const int64_t before = bench::AllocationCount();
        s.buttons->Update();
        s.keys->Update();
        allocations += bench::AllocationCount() - before;
        ++calls;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(calls);
}
BENCHMARK(BM_TouchControlsUpdate)->Arg(0)->Arg(1)->Arg(2);
} // namespace
