/*
 * Enters the vehicle component classes in the component registry, each under its own class name.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_Chassis.h"
#include "platform/vehicle/Drv_Settings.h"
#include "platform/vehicle/Drv_TruckTrailer.h"
#include "platform/vehicle/Drv_UIController.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleChaseCamera.h"
#include "platform/vehicle/WheelCollider.h"

namespace platform {

// The string is what content gives as "type", as in {"type": "WheelCollider"}; changing one here
// cuts off content that still uses the old name, while renaming only the class does not.
void RegisterVehicleComponents() {
    RegisterComponent<WheelCollider>("WheelCollider");
    RegisterComponent<Drv_CarControllerV3>("Drv_CarControllerV3");
    RegisterComponent<Drv_TruckTrailer>("Drv_TruckTrailer");
    RegisterComponent<Drv_Settings>("Drv_Settings");
    RegisterComponent<Drv_UIController>("Drv_UIController");
    RegisterComponent<VehicleCameraController>("VehicleCameraController");
    RegisterComponent<Drv_Chassis>("Drv_Chassis");
    RegisterComponent<VehicleChaseCamera>("VehicleChaseCamera");
}

} // namespace platform
