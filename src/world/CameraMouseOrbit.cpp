#include "world/CameraMouseOrbit.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/vehicle/Drv_TruckTrailer.h"
#include "platform/vehicle/Drv_UIController.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/Prefs.h"
#include "world/Init.h"

using namespace platform;

namespace game {

namespace {

template <typename T> T* ComponentAt(std::string_view scenePath) {
    SceneObject* o = SceneObject::Find(scenePath);
    return o ? o->GetComponent<T>() : nullptr;
}

// Angle between two yaws, 0..180.
float YawGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

} // namespace

void CameraMouseOrbit::Fields(FieldSet<CameraMouseOrbit>& f) {
    using C = CameraMouseOrbit;
    f("distance", &C::distance)("minVerticalAngle", &C::minVerticalAngle)("maxVerticalAngle", &C::maxVerticalAngle);
    f("horizontalSpeed", &C::horizontalSpeed)("verticalSpeed", &C::verticalSpeed)("orbitDamping", &C::orbitDamping);
    f("minDistance", &C::minDistance)("maxDistance", &C::maxDistance)("distanceSpeed", &C::distanceSpeed);
    f("distanceDamping", &C::distanceDamping)("m_orbitX", &C::m_orbitX)("m_orbitY", &C::m_orbitY);
    f("m_orbitDistance", &C::m_orbitDistance)("orbit", &C::orbit)("wantedYawRotationAngle", &C::wantedYawRotationAngle);
    f("orjYlimit", &C::orjYlimit)("x", &C::x)("y", &C::y)("CurrentRotation", &C::CurrentRotation);
    f("orbitArea", &C::orbitArea)("isEditor", &C::isEditor)("_horizontalSpeed", &C::_horizontalSpeed);
    f("_verticalSpeed", &C::_verticalSpeed)("trailerMinDistance", &C::trailerMinDistance);
    f("isTrailerAttached", &C::isTrailerAttached)("_distance", &C::_distance)("trailer", &C::trailer);
    f.Method("SetTrailer", &C::SetTrailer);
}

void CameraMouseOrbit::Initialize(Transform& self) {
    (void)self;
    isEditor = Application::editorInput();
    orjYlimit = minVerticalAngle;
    // The look area is the same one the cab view uses unless the scene names another.
    if (!orbitArea) orbitArea = ComponentAt<Drv_UIController>("UI/OrBitArea");
    SetTrailer();
    m_orbitDistance = distance + (isTrailerAttached ? _distance : 0.0f);
    m_orbitX = 0;
    m_orbitY = 15;
    x = 0;
    y = 15;
    auto* vcc = gameObject().GetComponent<VehicleCameraController>();
    Transform* target = vcc ? vcc->target.get() : nullptr;
    wantedYawRotationAngle = target ? target->eulerAngles().y : 0.0f;
    ApplyResolution(Init::RenderDivisor(Prefs::Resolution()));
}

void CameraMouseOrbit::ApplyResolution(float res) {
    _horizontalSpeed = horizontalSpeed * res;
    _verticalSpeed = verticalSpeed * res;
}

void CameraMouseOrbit::SetTrailer() {
    SceneObject* found = SceneObject::FindWithTag("Trailer");
    if (found && Prefs::IsTrailerContacted()) {
        trailer = &found->transform();
        isTrailerAttached = true;
        if (auto* tt = found->GetComponent<Drv_TruckTrailer>()) trailerMinDistance = tt->MinDistance;
        _distance = 0.8f * trailerMinDistance;
    } else {
        isTrailerAttached = false;
        _distance = 0;
    }
}

void CameraMouseOrbit::Drag(const Touch& touch) {
    t = touch;
    m_orbitX += touch.deltaPosition.x * _horizontalSpeed * 0.065f;
    m_orbitY -= touch.deltaPosition.y * _verticalSpeed * 0.065f;
}

void CameraMouseOrbit::ReadInput() {
    const bool pressing = orbitArea && orbitArea->pressing;
    if (isEditor) {
        if (Input::GetMouseButton(0) && pressing) {
            m_orbitX += Input::GetAxis("Mouse X") * _horizontalSpeed;
            m_orbitY -= Input::GetAxis("Mouse Y") * _verticalSpeed;
        }
        distance -= Input::GetAxis("Mouse ScrollWheel") * distanceSpeed;
        return;
    }
    // A mouse wheel zooms on the desktop too (a touch screen has none: this reads 0 there).
    distance -= Input::GetAxis("Mouse ScrollWheel") * distanceSpeed;
    if (!pressing) return;
    const int n = Input::touchCount();
    if (n == 1) {
        Touch t0 = Input::GetTouch(0);
        if (t0.phase == TouchPhase::Moved) Drag(t0);
    } else if (n == 2) {
        Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
        const bool m0 = t0.phase == TouchPhase::Moved, m1 = t1.phase == TouchPhase::Moved;
        if (m0 && m1) {
            const float before = glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
            const float now = glm::length(t0.position - t1.position);
            distance += 0.1f * (before - now); // fingers closing: the camera moves out
        } else if (m0) {
            Drag(t0);
        } else if (m1) {
            Drag(t1);
        }
    }
}

void CameraMouseOrbit::UpdateCamera(Transform& self, Transform* target, const Vector3& targetOffset, float z) {
    (void)targetOffset, (void)z;
    if (!target || !orbit) return;
    const float dt = Time::deltaTime();
    ReadInput();

    m_orbitY = Clamp(m_orbitY, minVerticalAngle, maxVerticalAngle);
    distance = Clamp(distance, minDistance, maxDistance);
    x = Lerp(x, m_orbitX, dt * 10);
    y = Lerp(y, m_orbitY, dt * 10);

    if (isTrailerAttached && trailer) {
        // Full extra distance looking along the trailer, none from about 51 degrees off it.
        const float a = YawGap(self.localEulerAngles().y, trailer->localEulerAngles().y);
        const float c = Clamp(a / 180.0f * 350.0f, 20.0f, 100.0f);
        _distance = trailerMinDistance * (1.0f - c / 100.0f);
    }
    const float wanted = distance + _distance;
    m_orbitDistance = Lerp(m_orbitDistance, wanted, distanceDamping * 3 * dt);
    // The farther out, the higher the lowest pitch, so the camera stays off the road.
    minVerticalAngle = Lerp(minVerticalAngle, orjYlimit + wanted * 0.45f, dt * distanceSpeed * 10);

    wantedYawRotationAngle = LerpAngle(wantedYawRotationAngle, target->eulerAngles().y, orbitDamping * dt);
    CurrentRotation = Euler(y, wantedYawRotationAngle + x, 0);
    self.SetRotation(Slerp(self.rotation(), CurrentRotation, dt * 7));
    self.SetPosition(target->position() + CurrentRotation * Vector3(0, 1.2f, -m_orbitDistance));
}

} // namespace game
