#pragma once
// A plain chase view for the vehicle camera controller: behind and above the vehicle,
// swinging round with it smoothly. The game brings its own modes; this one serves
// wherever a scene has none of its own.
//
//   {"type": "VehicleChaseCamera", "distance": 14, "height": 4.5, "lookHeight": 1.8}
#include "platform/content/FieldsFwd.h"
#include "platform/vehicle/VehicleCameraMode.h"

namespace platform {

class VehicleChaseCamera : public VehicleCameraMode {
public:
    float distance = 14.0f;
    float height = 4.5f;
    float lookHeight = 1.8f;
    // How quickly the camera swings round behind the vehicle (per second).
    float rotationDamping = 3.0f;
    float heightDamping = 2.0f;
    int slot = -1;

    static void Fields(FieldSet<VehicleChaseCamera>& f);
    int ModeSlot() const override { return slot; }
    void OnActivate(Transform& self, Transform* target, const Vector3& targetOffset) override;
    void Reset(Transform& self, Transform* target, const Vector3& targetOffset) override;
    void UpdateCamera(Transform& self, Transform* target, const Vector3& targetOffset, float z) override;

private:
    float yaw_ = 0;
    float y_ = 0;
};

} // namespace platform
