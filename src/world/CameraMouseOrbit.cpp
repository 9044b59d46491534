#include "world/CameraMouseOrbit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/content/Fields.h"
#include "platform/render/LayerMaskFields.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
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
    f("obstacleLayers", &C::obstacleLayers)("obstacleClearance", &C::obstacleClearance);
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
    // Looking up from low down, the camera rests on the ground behind the truck instead of
    // sinking into it: the ground there is a floor under the pitch (and under the drag).
    const float floor = GroundPitchFloor(*target, wantedYawRotationAngle + x, m_orbitDistance);
    y = std::max(y, floor);
    m_orbitY = std::max(m_orbitY, floor);
    CurrentRotation = Euler(y, wantedYawRotationAngle + x, 0);
    self.SetRotation(Slerp(self.rotation(), CurrentRotation, dt * 7));

    // The camera hangs m_orbitDistance behind a pivot 1.2 above the truck; whatever else stands
    // between the two (a wall, a slope, a crest) brings it in at once, and it eases back out
    // when the way is free.
    const Vector3 pivot = target->position() + CurrentRotation * Vector3(0, 1.2f, 0);
    const float clear = ClearDistance(pivot, CurrentRotation, m_orbitDistance, *target);
    float shown = clear;
    if (clear > pulledIn_) shown = std::min(clear, Lerp(pulledIn_, clear, distanceDamping * 3 * dt));
    pulledIn_ = shown < m_orbitDistance ? shown : std::numeric_limits<float>::infinity();
    self.SetPosition(pivot + CurrentRotation * Vector3(0, 0, -shown));
}

void CameraMouseOrbit::OnActivate(Transform& self, Transform* target, const Vector3& targetOffset) {
    (void)self, (void)target, (void)targetOffset;
    // Coming from another view, the camera is put where its line of sight is clear at once.
    pulledIn_ = std::numeric_limits<float>::infinity();
}

bool CameraMouseOrbit::Blocks(const RaycastHit& hit, const Transform& followed) const {
    if (hit.rigidbody && !hit.rigidbody->isKinematic()) return false; // vehicles, trailers, the cab
    const Transform& ht = hit.collider->transform();
    return !ht.IsChildOf(followed) && !(trailer && ht.IsChildOf(*trailer));
}

float CameraMouseOrbit::ClearDistance(const Vector3& pivot, const Quaternion& rotation, float wanted,
                                      const Transform& followed) const {
    const float r = std::max(0.0f, obstacleClearance);
    const Vector3 back = rotation * Vector3(0, 0, -1);
    const Vector3 right = rotation * Vector3(1, 0, 0), up = rotation * Vector3(0, 1, 0);
    // A ray down the middle and four at the clearance around it, so that the camera keeps
    // its distance from a surface its line of sight only grazes.
    const Vector3 origins[] = {pivot, pivot + right * r, pivot - right * r, pivot + up * r, pivot - up * r};
    float nearest = wanted + r;
    for (const Vector3& o : origins) {
        Physics::RaycastAll(o, back, nearest, obstacleLayers, QueryTriggerInteraction::Ignore, hits_);
        for (const RaycastHit& hit : hits_) {
            if (hit.distance >= nearest) break;
            if (!Blocks(hit, followed)) continue;
            nearest = hit.distance;
            break;
        }
    }
    // Never closer than the clearance itself: right against a wall the camera sits by the pivot.
    return std::clamp(nearest - r, std::min(r, wanted), wanted);
}

float CameraMouseOrbit::GroundPitchFloor(const Transform& followed, float yaw, float back) const {
    // Where the camera would stand looking level, and the ground under it, found from the
    // pivot's height (so a bridge over the camera is not taken for the ground).
    const Vector3 pivot = followed.position() + Vector3(0, 1.2f, 0);
    const Vector3 level = pivot + Euler(0, yaw, 0) * Vector3(0, 0, -back);
    const float above = 1.5f * std::max(0.0f, obstacleClearance); // a little more than the line of sight keeps
    Physics::RaycastAll(level, Vector3(0, -1, 0), back + 1.2f, obstacleLayers, QueryTriggerInteraction::Ignore, hits_);
    for (const RaycastHit& hit : hits_) {
        if (!Blocks(hit, followed)) continue;
        if (hit.normal.y < 0.5f) return -90.0f; // a wall, not ground: the line of sight deals with it
        const float drop = (hit.point.y + above - pivot.y) / std::max(back, 0.01f);
        return glm::degrees(std::asin(std::clamp(drop, -1.0f, 1.0f)));
    }
    return -90.0f;
}

} // namespace game
