/*
 * Applies the physics step and decides which settings object the rest of the package reads.
 * Components enter a shared list when enabled and leave it when disabled or destroyed. Instance()
 * reads only that list, while ForScene() also searches the active scene before both fall back to
 * one static default object.
 */
#include "platform/vehicle/Drv_Settings.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/audio/AudioClipFields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace platform {

void Drv_Settings::Fields(FieldSet<Drv_Settings>& f) {
    f("controllerType", &Drv_Settings::controllerType)("units", &Drv_Settings::units)("uiType", &Drv_Settings::uiType);
    f("fixedTimeStep", &Drv_Settings::fixedTimeStep);
    f("useAccelerometerForSteering", &Drv_Settings::useAccelerometerForSteering);
    f("useSteeringWheelForSteering", &Drv_Settings::useSteeringWheelForSteering);
    f("gearShiftingClips", &Drv_Settings::gearShiftingClips);
    f("maxGearShiftingSoundVolume", &Drv_Settings::maxGearShiftingSoundVolume);
    f("crashClips", &Drv_Settings::crashClips)("maxCrashSoundVolume", &Drv_Settings::maxCrashSoundVolume);
}

void Drv_Settings::Awake() {
    // The finite test is needed besides the sign test, because infinity is greater than zero.
    if (!(std::isfinite(fixedTimeStep) && fixedTimeStep > 0)) {
        Log::Error("vehicle: Drv_Settings on '", transform().Path(), "': fixedTimeStep ", fixedTimeStep,
                   " is not a positive number; 0.02 s is used");
        // Written back to the field so that later readers see the step really in use.
        fixedTimeStep = 0.02f;
    }
    Time::SetFixedDeltaTime(fixedTimeStep);
}

Drv_Settings& Drv_Settings::Defaults() {
    static Drv_Settings defaults;
    return defaults;
}

namespace {
// Switched-on settings in the order they came on: the lookup every wheel, sound and
// frame makes costs nothing, also in scenes that have none.
std::vector<Drv_Settings*>& Enabled() {
    static std::vector<Drv_Settings*> list;
    return list;
}
} // namespace

void Drv_Settings::OnEnable() {
    // The search keeps an object from being listed twice, and a repeated enable does not change
    // its place.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}
void Drv_Settings::OnDisable() { std::erase(Enabled(), this); }
// The list holds raw pointers, so an object must leave it before its memory goes.
Drv_Settings::~Drv_Settings() { std::erase(Enabled(), this); }

// If A and then B are enabled, A is returned; once A is disabled B takes over, and A rejoins
// behind B when enabled again.
Drv_Settings* Drv_Settings::Instance() { return Enabled().empty() ? &Defaults() : Enabled().front(); }

Drv_Settings* Drv_Settings::ForScene() {
    // An enabled object wins here too, so writes made through this pointer reach what Instance()
    // returns.
    if (!Enabled().empty()) return Enabled().front();
    if (Runtime* rt = Runtime::CurrentOrNull())
        if (Drv_Settings* s = rt->activeScene().FindObjectOfType<Drv_Settings>()) return s;
    return &Defaults();
}

} // namespace platform
