/*
 * Keeps a timed loop running that moves a camera after the player's truck and renders it by hand.
 * Start finds the camera and truck and begins the loop; later enables restart it and disabling
 * stops it. Each pass goes through RenderOnce, which looks the truck up again when the reference
 * is empty.
 */
#include "world/NavigationCamera.h"

#include "platform/content/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ShaderFields.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"

using namespace platform;

namespace game {

void NavigationCamera::Fields(FieldSet<NavigationCamera>& f) {
    f("navShader", &NavigationCamera::navShader)("distance", &NavigationCamera::distance);
    f("height", &NavigationCamera::height)("shortWait", &NavigationCamera::shortWait);
    f("currentRotationAngle", &NavigationCamera::currentRotationAngle)("marker", &NavigationCamera::marker);
}

namespace {
// Counted in real time: the map keeps its rate in the payout's slow motion, and its
// easing still settles while the world stands still.
Routine RenderLoop(NavigationCamera* self) {
    for (;;) {
        self->RenderOnce(Time::unscaledDeltaTime());
        co_await WaitForSecondsRealtime(self->shortWait);
    }
}
} // namespace

void NavigationCamera::Start() {
    cam = gameObject().GetComponent<Camera>();
    if (cam && navShader) cam->SetReplacementShader(navShader, "RenderType");
    if (Drv_CarControllerV3* car = FindPlayerVehicle()) target = &car->transform();
    started_ = true;
    StartLoop();
}

void NavigationCamera::OnEnable() {
    // The first enable can come before Start, when the camera and its shader are not set up yet;
    // Start then begins the loop itself.
    if (started_) StartLoop();
}

void NavigationCamera::OnDisable() { StopAllRoutines(); }

void NavigationCamera::StartLoop() {
    StopAllRoutines();
    StartRoutine("Render", RenderLoop(this));
}

bool NavigationCamera::RenderOnce(float dt) {
    // The player's truck changes at the dealership; follow whichever one is driven now.
    if (!target)
        if (Drv_CarControllerV3* car = FindPlayerVehicle()) target = &car->transform();
    if (!cam || !target) return false;
    Transform& t = transform();
    // Eases from the camera's actual yaw: with dt at 1/60 s the factor is 0.25, so a 40 degree lag
    // shrinks by 10.
    currentRotationAngle = LerpAngle(t.eulerAngles().y, target->eulerAngles().y, dt * 15.0f);
    // Built from yaw alone, so the truck's pitch and roll do not swing the camera.
    const Vector3 back = Euler(0, currentRotationAngle, 0) * Vec3::forward;
    t.SetPosition(target->position() + Vector3(0, height, 0) - back * distance);
    // Must follow the move, since the direction depends on the new position.
    t.LookAt(*target);
    if (marker) marker->SetPositionAndRotation(target->position(), Euler(0, target->eulerAngles().y, 0));
    cam->Render();
    return true;
}

} // namespace game
