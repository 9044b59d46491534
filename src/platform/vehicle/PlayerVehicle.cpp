#include "platform/vehicle/PlayerVehicle.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/vehicle/Drv_CarControllerV3.h"

namespace platform {

namespace {
constexpr const char* kPlayerTag = "Player";
} // namespace

bool IsPlayerVehicle(const Drv_CarControllerV3& controller) { return controller.CompareTag(kPlayerTag); }

Drv_CarControllerV3* FindPlayerVehicle() {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    Drv_CarControllerV3* aiDriven = nullptr;
    for (Drv_CarControllerV3* c : rt->activeScene().FindObjectsOfType<Drv_CarControllerV3>()) {
        if (!IsPlayerVehicle(*c)) continue;
        if (!c->AIController) return c;
        if (!aiDriven) aiDriven = c;
    }
    return aiDriven;
}

} // namespace platform
