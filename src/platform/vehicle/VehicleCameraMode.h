#pragma once
// Base of the driving camera's modes (in the cab, orbiting behind, watching from the
// roadside...). A mode is a component on the camera's object; the VehicleCameraController
// there collects the modes, switches between them and runs the active one each frame.
// `self` is the camera's transform, `target` the vehicle's (null until there is one).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class VehicleCameraMode : public Component {
public:
    // Once, when the controller collects its modes.
    virtual void Initialize(Transform& self) { (void)self; }
    // The mode becomes the active one.
    virtual void OnActivate(Transform& self, Transform* target, const Vector3& targetOffset) {
        (void)self, (void)target, (void)targetOffset;
    }
    // The camera is put back to the mode's starting view.
    virtual void Reset(Transform& self, Transform* target, const Vector3& targetOffset) {
        (void)self, (void)target, (void)targetOffset;
    }
    // Each frame while active, after everything has moved.
    virtual void UpdateCamera(Transform& self, Transform* target, const Vector3& targetOffset, float z) {
        (void)self, (void)target, (void)targetOffset, (void)z;
    }
    // Another mode takes over.
    virtual void OnDeactivate(Transform& self, Transform* target, const Vector3& targetOffset) {
        (void)self, (void)target, (void)targetOffset;
    }
    // Place among the controller's modes (0 first); modes without one follow the placed
    // ones in the order they sit on the object.
    virtual int ModeSlot() const { return -1; }
};

} // namespace platform
