#include "platform/vehicle/Drv_TruckTrailer.h"

#include "platform/content/Fields.h"
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/AirDrag.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/WheelCollider.h"

namespace platform {

void Drv_TruckTrailer::Fields(FieldSet<Drv_TruckTrailer>& f) {
    using T = Drv_TruckTrailer;
    f("carController", &T::carController)("COM", &T::COM)("MinDistance", &T::MinDistance);
    f("wheelColliders", &T::wheelColliders)("wheelModels", &T::wheelModels);
    f("isTrailerConnected", &T::isTrailerConnected)("brakeTorque", &T::brakeTorque)("airDragArea", &T::airDragArea);
}

void Drv_TruckTrailer::Start() {
    if (connectedAtStartProvider) isTrailerConnected = connectedAtStartProvider();
    rigid = gameObject().GetComponent<Rigidbody>();
    // The trailer hangs on the player's truck.
    if (Drv_CarControllerV3* found = FindPlayerVehicle()) carController = found;
    if (wheelColliders.empty())
        for (auto* w : gameObject().GetComponentsInChildren<WheelCollider>(true)) wheelColliders.emplace_back(w);
    // Without a list of models, each wheel's model is the one of the same name under "Wheel Models".
    if (wheelModels.empty())
        for (auto& w : wheelColliders)
            wheelModels.emplace_back(w ? transform().Find("Wheel Models/" + w->gameObject().name()) : nullptr);
    // A joint the game has coupled already keeps the rest pose it was coupled in.
    if (isTrailerConnected && carController)
        if (auto* joint = gameObject().GetComponent<ConfigurableJoint>())
            if (joint->connectedBody() != carController->rigid.get()) joint->SetConnectedBody(carController->rigid.get());
}

void Drv_TruckTrailer::FixedUpdate() {
    Rigidbody* rb = rigid.get();
    if (rb && std::isfinite(airDragArea)) ApplyAirDrag(*rb, airDragArea);
    if (!isTrailerConnected) return;
    if (rb && COM) rb->SetCenterOfMass(transform().InverseTransformPoint(COM->position()));
    Drv_CarControllerV3* truck = carController.get();
    if (!truck) return;
    // Low forward gears and reverse: the trailer's wheels pull with a tenth of the engine.
    const bool forward = truck->direction == 1;
    if ((forward && truck->currentGear <= 2) || !forward) {
        const float torque = truck->gasInput * truck->engineTorque / (forward ? 10.0f : -10.0f);
        for (auto& w : wheelColliders)
            if (w) w->motorTorque = torque;
    }
    // The trailer brakes with the truck, so that the pair stops straight.
    const float brake = truck->BrakeLevel() * brakeTorque;
    for (auto& w : wheelColliders)
        if (w) w->brakeTorque = brake;
}

void Drv_TruckTrailer::LateUpdate() {
    for (size_t i = 0; i < wheelColliders.size() && i < wheelModels.size(); ++i) {
        if (!wheelColliders[i] || !wheelModels[i]) continue;
        Vector3 p;
        Quaternion q;
        wheelColliders[i]->GetWorldPose(p, q);
        wheelModels[i]->SetPositionAndRotation(p, q);
    }
}

} // namespace platform
