/*
 * Checks a level choice, copies its template and connects the copy to the controls, the camera and
 * the timer. SpawnLevel tests the number first, then the load, then the vehicle and target; the
 * first failure calls ReturnToMenu with a notice and gives null, so a caller has to accept a null
 * level. Binding the vehicle and setting the timer come last, when these checks have passed.
 */
#include "parking/LevelSetup.h"

#include <exception>

#include "cockpit/Drv_MobileButtons.h"
#include "parking/GameTimer.h"
#include "parking/ParkingScenes.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/VehicleCameraController.h"

using namespace platform;

namespace game::parking {

namespace {
// Searches depth first, starting with the object itself. With skipVehicles a vehicle's whole
// branch is left out, so a tag on the vehicle cannot pass for the target.
bool HasTag(SceneObject& o, const std::string& tag, bool skipVehicles) {
    if (skipVehicles && o.GetComponent<Drv_CarControllerV3>()) return false;
    if (o.tag() == tag) return true;
    for (size_t i = 0; i < o.transform().childCount(); ++i)
        if (HasTag(o.transform().GetChild(i)->gameObject(), tag, skipVehicles)) return true;
    return false;
}

std::string LevelName(const LevelChoice& s) { return std::string(s.series) + " level " + std::to_string(s.levelno); }
} // namespace

SceneObject* SpawnLevel(const LevelChoice& choice) {
    const int count = choice.templates ? static_cast<int>(choice.templates->size()) : 0;
    // With 3 templates, level 4 means the series is finished, while 0 or 5 gets the notice below.
    // With an empty list level 1 would also equal count + 1, hence the test on count.
    if (choice.levelno == count + 1 && count > 0) {
        ReturnToMenu("Every " + std::string(choice.series) + " level is cleared.");
        return nullptr;
    }
    if (choice.levelno < 1 || choice.levelno > count) {
        ReturnToMenu("There is no " + LevelName(choice) + ".");
        return nullptr;
    }
    const std::string& path = (*choice.templates)[static_cast<size_t>(choice.levelno - 1)];
    SceneObject* level = nullptr;
    // A load that throws and one that finds nothing both leave level null and end in the same
    // notice; the exception's text goes to the log as well.
    try {
        if (const SceneObject* templ = Resources::Load(path)) level = Instantiate(*templ);
    } catch (const std::exception& error) {
        Log::Error("parking: ", error.what());
    }
    if (!level) {
        ReturnToMenu("The " + LevelName(choice) + " could not be loaded.");
        return nullptr;
    }
    auto* vehicle = level->GetComponentInChildren<Drv_CarControllerV3>(true);
    const bool hasVehicle = vehicle && vehicle->CompareTag("Player");
    const bool hasTarget = HasTag(*level, choice.targetTag, true);
    if (!hasVehicle || !hasTarget) {
        // Inactive at once, so none of it starts (binds buttons, drives) before it is gone.
        level->SetActive(false);
        Destroy(level);
        // When both are missing, the notice names the vehicle.
        ReturnToMenu("The " + LevelName(choice) + " has no " + (hasVehicle ? "target" : "vehicle") +
                     "; pick another level.");
        return nullptr;
    }
    BindPlayerVehicle();
    // With limits 0, 40, 35, level 2 gets 40 seconds. Level 1, or a level past the end of the
    // list, gets 0, which switches the timer's object off below.
    const float limit = choice.timeLimits && choice.levelno <= static_cast<int>(choice.timeLimits->size())
                            ? (*choice.timeLimits)[static_cast<size_t>(choice.levelno - 1)]
                            : 0.0f;
    if (Transform* ui = SceneObject::Find("UI") ? &SceneObject::Find("UI")->transform() : nullptr)
        if (Transform* timer = ui->Find("GamePlay/Timer")) {
            // Set before the object is activated, because GameTimer's Start copies startTime into
            // countdown.
            if (auto* t = timer->gameObject().GetComponent<GameTimer>(); t && limit > 0) t->startTime = limit;
            timer->gameObject().SetActive(limit > 0);
        }
    return level;
}

void BindPlayerVehicle() {
    if (SceneObject* controls = SceneObject::Find("UI/Controls"))
        if (auto* touch = controls->GetComponent<Drv_MobileButtons>()) {
            // Comes before carController is read, so that the gearbox setting below goes to the
            // vehicle just handed over.
            touch->SetController();
            // The levels have no drive / reverse button: the box chooses, and the brake held
            // at a standstill backs the vehicle up.
            if (touch->carController) touch->carController->semiAutomaticGear = false;
        }
    if (Camera* cam = Camera::main())
        if (auto* vc = cam->gameObject().GetComponent<VehicleCameraController>(); vc && vc->isActiveAndEnabled())
            vc->Rebind();
}

} // namespace game::parking
