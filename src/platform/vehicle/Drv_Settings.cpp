#include "platform/vehicle/Drv_Settings.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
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
    if (!(std::isfinite(fixedTimeStep) && fixedTimeStep > 0)) {
        Log::Error("vehicle: Drv_Settings on '", transform().Path(), "': fixedTimeStep ", fixedTimeStep,
                   " is not a positive number; 0.02 s is used");
        fixedTimeStep = 0.02f;
    }
    Time::SetFixedDeltaTime(fixedTimeStep);
}

Drv_Settings& Drv_Settings::Defaults() {
    static Drv_Settings defaults;
    return defaults;
}

Drv_Settings* Drv_Settings::Instance() {
    // Looked up once per frame at most: a scene without settings must not be searched by
    // every wheel and sound on every call.
    static Ref<Drv_Settings> cached;
    static int64_t searchedFrame = -1;
    static const void* searchedScene = nullptr;
    if (Drv_Settings* s = cached.get(); s && s->enabled()) return s;
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return &Defaults();
    const void* scene = &rt->activeScene();
    if (searchedFrame != Time::frameCount() || searchedScene != scene) {
        searchedFrame = Time::frameCount();
        searchedScene = scene;
        Drv_Settings* found = rt->activeScene().FindObjectOfType<Drv_Settings>(true);
        if (!found) found = rt->persistentScene().FindObjectOfType<Drv_Settings>(true);
        cached = found;
    }
    return cached ? cached.get() : &Defaults();
}

} // namespace platform
