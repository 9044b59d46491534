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
    // Walked in place rather than listed: the weather asks every second, and a list of the
    // scene's vehicles was an allocation each time.
    Drv_CarControllerV3 *driven = nullptr, *aiDriven = nullptr;
    rt->activeScene().ForEachComponent([&](Component& component) {
        if (driven || !component.isActiveAndEnabled()) return;
        auto* c = dynamic_cast<Drv_CarControllerV3*>(&component);
        if (!c || !IsPlayerVehicle(*c)) return;
        if (!c->AIController) driven = c;
        else if (!aiDriven) aiDriven = c;
    });
    return driven ? driven : aiDriven;
}

} // namespace platform
