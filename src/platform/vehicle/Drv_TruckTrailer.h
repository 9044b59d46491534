#pragma once
// The trailer's own vehicle component: while it is coupled it keeps the trailer's centre
// of mass at its marker, helps the truck with a share of its engine at low gears and in
// reverse, and brakes with the truck. Its body meets the air as the truck's does (see
// Drv_CarControllerV3); behind a cab it adds only the drag of its own sides and tail.
//
//   {"type": "Drv_TruckTrailer", "COM": "Woods/COM", "MinDistance": 15,
//    "wheelColliders": ["Woods/Wheel Colliders/L0", "Woods/Wheel Colliders/R0"],
//    "wheelModels": ["Woods/Wheel Models/L0", "Woods/Wheel Models/R0"]}
//
// The coupling itself is the ConfigurableJoint on the trailer's object; when the trailer
// starts coupled, the joint is connected to the truck's body.
#include <functional>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class Drv_CarControllerV3;
class Rigidbody;
class WheelCollider;

class Drv_TruckTrailer : public Component {
public:
    Ref<Drv_CarControllerV3> carController; // the truck; the scene's controller when it starts
    Ref<Rigidbody> rigid;                   // the trailer's body
    Ref<Transform> COM;                     // centre-of-mass marker
    float MinDistance = 15.0f;              // how much farther back the orbit camera may go
    std::vector<Ref<WheelCollider>> wheelColliders;
    std::vector<Ref<Transform>> wheelModels; // follow the colliders of the same index
    bool isTrailerConnected = false;
    float brakeTorque = 5000.0f; // per wheel at the truck's full brake
    float airDragArea = 1.0f;    // drag coefficient × frontal area it adds, square metres

    // Whether the trailer starts coupled (the saved game knows); unset: as the field says.
    static inline std::function<bool()> connectedAtStartProvider;

    static void Fields(FieldSet<Drv_TruckTrailer>& f);
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
};

} // namespace platform
