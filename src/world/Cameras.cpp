/*
 * Places the main camera in one of three ways, orbiting, seated in the cab or watching from the
 * roadside, and redraws the mirror views on a timer. A mode gathers its references and starting
 * values in Initialize, which has to come before activation because the cab view saves the
 * camera's full layer mask there. UpdateCamera then reads input and moves the camera each time it
 * is called. The cab and roadside modes change shared state (layers, sounds, dashboard parts,
 * field of view) in OnActivate and put it back in OnDeactivate, so a change to one side usually
 * needs its counterpart in the other.
 */
#include "world/Cameras.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "condition/Drv_DashboardInputs.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_TruckTrailer.h"
#include "platform/vehicle/Drv_UIController.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/Prefs.h"
#include "world/Init.h"

using namespace platform;

namespace game {

namespace {

// As the limit of a joint drive this leaves the force to the spring and damper alone.
constexpr float kMaxForce = std::numeric_limits<float>::max();

// A null root or a missing path gives null, which SetActiveAt accepts, so callers can chain the
// two without checks.
SceneObject* Child(Transform* root, std::string_view path) {
    if (!root) return nullptr;
    Transform* t = root->Find(path);
    return t ? &t->gameObject() : nullptr;
}

// A scene path whose first object is active but whose end may be hidden (the dashboard
// parts this view hides must be found again to be shown).
SceneObject* FindMaybeHidden(std::string_view path) {
    // "UI/DashBoard/RPM" is split into the root "UI" and the path "DashBoard/RPM" below it. A path
    // without a slash names the root itself.
    const size_t slash = path.find('/');
    SceneObject* root = SceneObject::Find(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
}

void SetActiveAt(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

template <typename T> T* ComponentAt(std::string_view scenePath) {
    SceneObject* o = SceneObject::Find(scenePath);
    return o ? o->GetComponent<T>() : nullptr;
}

void SetLayerRecursive(Transform& t, int layer) {
    t.gameObject().SetLayer(layer);
    for (size_t i = 0; i < t.childCount(); ++i) SetLayerRecursive(*t.GetChild(i), layer);
}

// Puts the trailer's model on `layer`, its shadow hidden while that happens.
void SetTrailerLayer(int layer) {
    // A negative layer means the name is unknown; the model then stays on the layer it has.
    if (layer < 0) return;
    SceneObject* trailer = SceneObject::FindWithTag("Trailer");
    if (!trailer) return;
    Transform& tr = trailer->transform();
    SceneObject* shadow = Child(&tr, "Chassis/Shadow");
    SetActiveAt(shadow, false);
    if (Transform* chassis = tr.Find("Chassis")) SetLayerRecursive(*chassis, layer);
    SetActiveAt(shadow, true);
    if (Transform* wheels = tr.Find("Wheel Models")) SetLayerRecursive(*wheels, layer);
}

void SetVolume(Transform* truck, std::string_view path, float volume) {
    if (SceneObject* o = Child(truck, path))
        if (auto* src = o->GetComponent<AudioSource>()) src->volume = volume;
}

// Callers vary only the yz spring and the x damper: 1000 and 200 for the cab view, 400 and 20
// outside it. The other values are the same both ways. A truck without the joint is left alone.
void SetCabSuspension(Transform* truck, float yzSpring, float xDamper) {
    SceneObject* head = Child(truck, "Chassis/Head");
    auto* joint = head ? head->GetComponent<ConfigurableJoint>() : nullptr;
    if (!joint) return;
    joint->angularYZDrive.positionSpring = yzSpring;
    joint->angularYZDrive.positionDamper = 100;
    joint->angularYZDrive.maximumForce = kMaxForce;
    joint->angularXDrive.positionSpring = 120;
    joint->angularXDrive.positionDamper = xDamper;
    joint->angularXDrive.maximumForce = kMaxForce;
}

void SetBottomRight(const Vector2& size, const Vector2& pos) {
    if (auto* rt = ComponentAt<RectTransform>("UI/DashBoard/BottomBg/Right")) {
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
    }
}

// Angle between two yaws, 0..180.
float YawGap(float a, float b) {
    // The remainder removes whole turns and the return takes the shorter way round: 350 and 10
    // differ by 340, which gives 20.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

} // namespace

// ---------------------------------------------------------------- orbit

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
    // Saved here because UpdateCamera moves minVerticalAngle and works out each new limit from
    // this fixed base.
    orjYlimit = minVerticalAngle;
    // The look area is the same one the cab view uses unless the scene names another.
    if (!orbitArea) orbitArea = ComponentAt<Drv_UIController>("UI/OrBitArea");
    // Has to run before the next line, which reads the extra distance it sets. With a distance of
    // 10 and a trailer minimum of 15, the orbit starts at 10 + 12 = 22.
    SetTrailer();
    m_orbitDistance = distance + (isTrailerAttached ? _distance : 0.0f);
    m_orbitX = 0;
    m_orbitY = 15;
    x = 0;
    y = 15;
    // Starting from the truck's own yaw puts the camera behind it at once, instead of swinging
    // round from zero.
    auto* vcc = gameObject().GetComponent<VehicleCameraController>();
    Transform* target = vcc ? vcc->target.get() : nullptr;
    wantedYawRotationAngle = target ? target->eulerAngles().y : 0.0f;
    ApplyResolution(Prefs::Resolution());
}

// Works from the unscaled speeds, so repeated calls do not compound: a scale of 0.5 turns 5 into
// 2.5 however often it is applied.
void CameraMouseOrbit::ApplyResolution(float res) {
    _horizontalSpeed = horizontalSpeed * res;
    _verticalSpeed = verticalSpeed * res;
}

void CameraMouseOrbit::SetTrailer() {
    // Both are needed: an object tagged as trailer in the scene and the stored coupling state. A
    // trailer that merely stands somewhere does not push the camera back.
    SceneObject* found = SceneObject::FindWithTag("Trailer");
    if (found && Prefs::IsTrailerContacted()) {
        trailer = &found->transform();
        isTrailerAttached = true;
        if (auto* tt = found->GetComponent<Drv_TruckTrailer>()) trailerMinDistance = tt->MinDistance;
        // The same 0.8 that UpdateCamera reaches when looking straight along the trailer, so the
        // first frames do not start from a different distance.
        _distance = 0.8f * trailerMinDistance;
    } else {
        isTrailerAttached = false;
        // UpdateCamera recomputes the extra distance only while a trailer is attached, so it has
        // to be cleared here or the camera would stay pulled back.
        _distance = 0;
    }
}

// Moves the wanted angles only; UpdateCamera limits and smooths them. At full resolution and a
// horizontal speed of 5, a drag of 100 across turns the view by 100 * 5 * 0.065 = 32.5 degrees.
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
    // Touches count only while the look area is pressed. The wheel is read before this test, so it
    // zooms without a press.
    if (!pressing) return;
    const int n = Input::touchCount();
    if (n == 1) {
        Touch t0 = Input::GetTouch(0);
        if (t0.phase == TouchPhase::Moved) Drag(t0);
    } else if (n == 2) {
        Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
        const bool m0 = t0.phase == TouchPhase::Moved, m1 = t1.phase == TouchPhase::Moved;
        // Taking each finger's last movement off its position gives the previous gap. A gap
        // closing from 300 to 200 adds 0.1 * 100 = 10 to the distance. When just one of the two
        // fingers moves, it drags as a single finger would.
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

    // The wanted values are limited before the shown ones ease toward them, so a hard drag or
    // scroll does not build up an excess that must first be undone.
    m_orbitY = Clamp(m_orbitY, minVerticalAngle, maxVerticalAngle);
    distance = Clamp(distance, minDistance, maxDistance);
    x = Lerp(x, m_orbitX, dt * 10);
    y = Lerp(y, m_orbitY, dt * 10);

    if (isTrailerAttached && trailer) {
        // Full extra distance looking along the trailer, none from about 51 degrees off it.
        const float a = YawGap(self.localEulerAngles().y, trailer->localEulerAngles().y);
        // The lower bound holds within about 10 degrees of the trailer's line and leaves 80
        // percent of the trailer minimum, 12 of 15. At 30 degrees the value is 58.3, which leaves
        // 6.25.
        const float c = Clamp(a / 180.0f * 350.0f, 20.0f, 100.0f);
        _distance = trailerMinDistance * (1.0f - c / 100.0f);
    }
    // Both the orbit distance and the lowest pitch follow this sum: at 10 + 12 = 22 and a base
    // limit of -20, the limit heads for -20 + 9.9 = -10.1 degrees.
    const float wanted = distance + _distance;
    m_orbitDistance = Lerp(m_orbitDistance, wanted, distanceDamping * 3 * dt);
    // The farther out, the higher the lowest pitch, so the camera stays off the road.
    minVerticalAngle = Lerp(minVerticalAngle, orjYlimit + wanted * 0.45f, dt * distanceSpeed * 10);

    // Only this yaw follows the truck. The dragged angle x is added to it, so a sideways look
    // keeps its offset from the truck's heading through a turn.
    wantedYawRotationAngle = LerpAngle(wantedYawRotationAngle, target->eulerAngles().y, orbitDamping * dt);
    // Looking up from low down, the camera rests on the ground behind the truck instead of
    // sinking into it: the ground there is a floor under the pitch (and under the drag).
    const float floor = GroundPitchFloor(*target, wantedYawRotationAngle + x, m_orbitDistance);
    y = std::max(y, floor);
    // The wanted pitch is raised as well; otherwise it would stay below the floor, and the player
    // would have to drag back through that gap before the view moved.
    m_orbitY = std::max(m_orbitY, floor);
    CurrentRotation = Euler(y, wantedYawRotationAngle + x, 0);
    // The view direction is smoothed, while the position below uses CurrentRotation directly, so
    // the line tested for obstacles is the line the camera is placed on.
    self.SetRotation(Slerp(self.rotation(), CurrentRotation, dt * 7));

    // The camera hangs m_orbitDistance behind a pivot 1.2 above the truck; whatever else stands
    // between the two (a wall, a slope, a crest) brings it in at once, and it eases back out
    // when the way is free.
    const Vector3 pivot = target->position() + CurrentRotation * Vector3(0, 1.2f, 0);
    const float clear = ClearDistance(pivot, CurrentRotation, m_orbitDistance, *target);
    float shown = clear;
    // An obstacle nearer than the held distance is obeyed at once, and only the way out is eased.
    // Held at 4 with 10 clear and a frame of 0.02 seconds, the factor is 0.24 and the camera moves
    // to 5.44. With pulledIn_ infinite the test fails, so the clear distance is taken as it is.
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
    // Moving bodies are dropped first. Colliders with no body or a kinematic one count as
    // obstacles, unless they hang below the followed truck or the known trailer.
    if (hit.rigidbody && !hit.rigidbody->isKinematic()) return false; // vehicles, trailers, the cab
    const Transform& ht = hit.collider->transform();
    return !ht.IsChildOf(followed) && !(trailer && ht.IsChildOf(*trailer));
}

float CameraMouseOrbit::ClearDistance(const Vector3& pivot, const Quaternion& rotation, float wanted,
                                      const Transform& followed) const {
    // A negative clearance counts as zero, which makes the five rays below coincide.
    const float r = std::max(0.0f, obstacleClearance);
    const Vector3 back = rotation * Vector3(0, 0, -1);
    const Vector3 right = rotation * Vector3(1, 0, 0), up = rotation * Vector3(0, 1, 0);
    // A ray down the middle and four at the clearance around it, so that the camera keeps
    // its distance from a surface its line of sight only grazes.
    const Vector3 origins[] = {pivot, pivot + right * r, pivot - right * r, pivot + up * r, pivot - up * r};
    // The rays reach past the wanted distance by the clearance, which is taken off again at the
    // end: with 10 wanted and 0.4 clearance, a wall at 10.2 still brings the camera in to 9.8.
    // Each blocking hit shortens the search for the remaining rays. The final lower bound is the
    // smaller of clearance and wanted, because std::clamp needs its low end no higher than its
    // high end.
    float nearest = wanted + r;
    for (const Vector3& o : origins)
        for (const RaycastHit& hit : Physics::RaycastAll(o, back, nearest, obstacleLayers, QueryTriggerInteraction::Ignore)) {
            // Leaving the loop here and after the first blocking hit relies on the hits coming
            // nearest first.
            if (hit.distance >= nearest) break;
            if (!Blocks(hit, followed)) continue;
            nearest = hit.distance;
            break;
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
    for (const RaycastHit& hit : Physics::RaycastAll(level, Vector3(0, -1, 0), back + 1.2f, obstacleLayers,
                                                     QueryTriggerInteraction::Ignore)) {
        if (!Blocks(hit, followed)) continue;
        // A normal with y below 0.5 belongs to a surface steeper than 60 degrees.
        if (hit.normal.y < 0.5f) return -90.0f; // a wall, not ground: the line of sight deals with it
        // The height the camera needs relative to the pivot, as a fraction of its distance, is the
        // sine of the pitch. On flat ground 1.2 below the pivot, with 10 back and 0.6 kept above,
        // that is -0.06, or about -3.4 degrees. The lower bound on the divisor avoids dividing by
        // zero.
        const float drop = (hit.point.y + above - pivot.y) / std::max(back, 0.01f);
        return glm::degrees(std::asin(std::clamp(drop, -1.0f, 1.0f)));
    }
    // Lower than any pitch in normal use, so the caller's std::max leaves the pitch as it was.
    return -90.0f;
}

// ---------------------------------------------------------------- driver's seat

void CameraAttachTo::Fields(FieldSet<CameraAttachTo>& f) {
    using C = CameraAttachTo;
    f("attachTarget", &C::attachTarget)("isEditor", &C::isEditor)("orbitArea", &C::orbitArea);
    f("m_orbitX", &C::m_orbitX)("m_orbitY", &C::m_orbitY)("zz", &C::zz)("mx", &C::mx)("mirror", &C::mirror);
    f("lm", &C::lm);
}

void CameraAttachTo::Initialize(Transform& self) {
    orbitArea = ComponentAt<Drv_UIController>("UI/OrBitArea");
    if (!orbitArea) Log::Error("camera: \"UI/OrBitArea\" with a Drv_UIController is missing; the cab view cannot look around");
    isEditor = Application::editorInput();
    // Taken before any activation removes a layer. OnActivate and OnDeactivate both start from
    // this saved mask and not from the camera's current one, so switching views repeatedly does
    // not wear it down.
    if (auto* cam = self.gameObject().GetComponent<Camera>()) lm = cam->cullingMask;
}

void CameraAttachTo::OnActivate(Transform& self, Transform* target, const Vector3& targetOffset) {
    (void)targetOffset;
    Transform* truck = target;
    // Without this seat point UpdateCamera follows the truck itself.
    attachTarget = truck ? truck->Find("CameraPos/1") : nullptr;
    mirror = truck ? truck->Find("Chassis/Head/Interior/Mirror/Sag") : nullptr;

    const int drv = Layers::NameToLayer("Drv");
    // An unknown layer leaves the full mask, since shifting by a negative count is undefined.
    if (auto* cam = self.gameObject().GetComponent<Camera>())
        cam->cullingMask = drv >= 0 ? LayerMask(lm.value & ~(1u << drv)) : lm;
    // The mirror's resting x is read while mx is still zero. UpdateCamera shifts the mirror later,
    // so reading it on each activation would take a shifted place for the resting one.
    if (mx == 0 && mirror) mx = mirror->localPosition().x;
    SetActiveAt(Child(truck, "Chassis/Head/Interior"), true);
    SetCabSuspension(truck, 1000, 200);

    // OnDeactivate sets this back to zero, so the sounds object is expected to rest at its
    // parent's origin.
    if (SceneObject* sounds = Child(truck, "All Audio Sources")) sounds->transform().SetLocalPosition({0, 30, 0});
    SetVolume(truck, "Sounds/AirBrake", 0.1f);
    SetVolume(truck, "Sounds/BrakeOff", 0.1f);
    SetVolume(truck, "Sounds/Retarder", 0.1f);

    SetActiveAt(FindMaybeHidden("UI/DashBoard/RPM"), false);
    SetActiveAt(FindMaybeHidden("UI/NavMask"), false);
    SetActiveAt(FindMaybeHidden("UI/DashBoard/Nav"), false);
    SetBottomRight({600, 60}, {392, 30});
    SetActiveAt(FindMaybeHidden("UI/DashBoard/InCam"), true);

    // The gauges drive the cab's own needles instead of the flat ones.
    if (auto* gauges = ComponentAt<Drv_DashboardInputs>("UI/DashBoard")) {
        gauges->isInside = true;
        gauges->RPMNeedle = Child(truck, "Chassis/Head/Interior/Canvas/RpmNeedle");
        gauges->KmhNeedle = Child(truck, "Chassis/Head/Interior/Canvas/KmhNeedle");
    }
    if (Init* init = Init::Find()) {
        init->isInside = true;
        init->isInterior = true;
    }
    if (auto* wiper = ComponentAt<AudioSource>("Assets/Weather")) wiper->mute = false;
    if (auto* car = truck ? truck->gameObject().GetComponent<Drv_CarControllerV3>() : nullptr) car->isInterior = true;
    if (auto* sun = ComponentAt<Light>("Assets/Sky Dome/Light")) sun->shadows = LightShadows::None;

    SetActiveAt(Child(truck, "Wheel Models"), false);
    // This camera no longer draws the "Drv" layer, so the headlight projector and the trailer are
    // moved to "Default", where the saved mask decides whether they are drawn. OnDeactivate moves
    // them back.
    if (SceneObject* projector = Child(truck, "Chassis/Lights/HeadLight/Projector"))
        projector->SetLayer(Layers::NameToLayer("Default"));
    SetTrailerLayer(Layers::NameToLayer("Default"));
}

void CameraAttachTo::OnDeactivate(Transform& self, Transform* target, const Vector3& targetOffset) {
    (void)targetOffset;
    // Nothing is restored while the camera object is inactive, so the cab set-up is undone only by
    // a switch made while it is active.
    if (!self.gameObject().activeInHierarchy()) return;
    Transform* truck = target;
    if (auto* cam = self.gameObject().GetComponent<Camera>()) cam->cullingMask = lm;
    SetActiveAt(Child(truck, "Chassis/Head/Interior"), false);
    SetCabSuspension(truck, 400, 20);

    if (SceneObject* sounds = Child(truck, "All Audio Sources")) sounds->transform().SetLocalPosition({0, 0, 0});
    SetVolume(truck, "Sounds/AirBrake", 0.9f);
    SetVolume(truck, "Sounds/BrakeOff", 0.9f);
    SetVolume(truck, "Sounds/Retarder", 0.5f);

    auto* gauges = ComponentAt<Drv_DashboardInputs>("UI/DashBoard");
    if (gauges) {
        // The RPM gauge is still hidden at this point and is shown again further down, which is
        // why the needle is looked up through the search that also finds hidden parts.
        gauges->RPMNeedle = FindMaybeHidden("UI/DashBoard/RPM/RpmNeedle");
        gauges->KmhNeedle = nullptr;
    }
    SetBottomRight({400, 60}, {492, 30});
    SetActiveAt(FindMaybeHidden("UI/DashBoard/InCam"), false);
    if (gauges) gauges->isInside = false;
    Init* init = Init::Find();
    if (init) init->isInside = false;

    SetActiveAt(FindMaybeHidden("UI/NavMask"), true);
    SetActiveAt(FindMaybeHidden("UI/DashBoard/RPM"), true);
    SetActiveAt(FindMaybeHidden("UI/DashBoard/Nav"), true);
    SetActiveAt(Child(truck, "Wheel Models"), true);

    if (init) init->isInterior = false;
    if (auto* wiper = ComponentAt<AudioSource>("Assets/Weather")) wiper->mute = true;
    if (auto* car = truck ? truck->gameObject().GetComponent<Drv_CarControllerV3>() : nullptr) car->isInterior = false;

    // The projector needs its own check for an unknown layer; SetTrailerLayer makes that check
    // itself.
    const int drv = Layers::NameToLayer("Drv");
    if (SceneObject* projector = Child(truck, "Chassis/Lights/HeadLight/Projector"))
        if (drv >= 0) projector->SetLayer(drv);
    SetTrailerLayer(drv);
    // The cab view switches sun shadows off whatever the setting, so they come back only if the
    // player has them on.
    if (Prefs::Shadows() == "On")
        if (auto* sun = ComponentAt<Light>("Assets/Sky Dome/Light")) sun->shadows = LightShadows::Hard;
}

// The factors equal the orbit view's default speeds of 5 and 2.5 times its 0.065, but they are not
// scaled with the render resolution.
void CameraAttachTo::Look(const Touch& touch) {
    t = touch;
    m_orbitX += touch.deltaPosition.x * 0.325f;
    m_orbitY -= touch.deltaPosition.y * 0.1625f;
}

void CameraAttachTo::UpdateCamera(Transform& self, Transform* target, const Vector3& targetOffset, float z) {
    (void)targetOffset, (void)z;
    Transform* followed = attachTarget ? attachTarget.get() : target;
    if (!followed) return;
    const bool pressing = orbitArea && orbitArea->pressing;
    if (isEditor) {
        if (Input::GetMouseButton(0) && pressing) {
            m_orbitX += Input::GetAxis("Mouse X") * 5;
            m_orbitY -= Input::GetAxis("Mouse Y") * 2.5f;
        }
    } else if (pressing) {
        // There is no zoom in the cab: with two fingers down, the first one that moved turns the
        // view and the other is ignored.
        const int n = Input::touchCount();
        if (n == 1) {
            Touch t0 = Input::GetTouch(0);
            if (t0.phase == TouchPhase::Moved) Look(t0);
        } else if (n == 2) {
            Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
            if (t0.phase == TouchPhase::Moved) Look(t0);
            else if (t1.phase == TouchPhase::Moved) Look(t1);
        }
    }
    // The limits apply to the stored angles, so a drag past the edge is forgotten and the view
    // turns back as soon as the drag reverses.
    m_orbitY = Clamp(m_orbitY, -2.0f, 10.0f);
    m_orbitX = Clamp(m_orbitX, -7.0f, 15.0f);

    // Looking right slides the mirror view with the head; looking left leaves it be.
    if (m_orbitX > 0 && mirror) {
        Vector3 p = mirror->localPosition();
        // Measured from the saved resting place, so the shift does not add up over frames. At the
        // limit of 15 degrees it is about 0.58.
        p.x = mx + m_orbitX / 26.0f;
        mirror->SetLocalPosition(p);
    }
    // The look angles are added to the seat's own pitch and yaw and its roll is kept, all without
    // smoothing, so the view moves rigidly with the cab.
    const Vector3 e = followed->eulerAngles();
    self.SetPosition(followed->position());
    self.SetRotation(Euler(e.x + m_orbitY, e.y + m_orbitX, e.z));
}

// ---------------------------------------------------------------- look-at

void CameraLookAt::Fields(FieldSet<CameraLookAt>& f) {
    using C = CameraLookAt;
    f("damping", &C::damping)("minFov", &C::minFov)("maxFov", &C::maxFov)("fovSpeed", &C::fovSpeed);
    f("fovDamping", &C::fovDamping)("autoFov", &C::autoFov)("fovAxis", &C::fovAxis);
    f("enableMovement", &C::enableMovement)("movementSpeed", &C::movementSpeed)("movementDamping", &C::movementDamping);
    f("forwardAxis", &C::forwardAxis)("sidewaysAxis", &C::sidewaysAxis)("verticalAxis", &C::verticalAxis);
    f("m_fov", &C::m_fov)("dist", &C::dist);
}

void CameraLookAt::Initialize(Transform& self) { m_camera = self.gameObject().GetComponent<Camera>(); }

void CameraLookAt::OnActivate(Transform& self, Transform* target, const Vector3& targetOffset) {
    (void)self, (void)target, (void)targetOffset;
    if (!m_camera) return;
    // Keeps the field of view the camera came with, because UpdateCamera overwrites it;
    // OnDeactivate puts it back.
    m_fov = m_camera->fieldOfView;
    m_camera->fieldOfView = 40;
}

void CameraLookAt::OnDeactivate(Transform& self, Transform* target, const Vector3& targetOffset) {
    (void)self, (void)target, (void)targetOffset;
    if (m_camera) m_camera->fieldOfView = m_fov;
}

void CameraLookAt::UpdateCamera(Transform& self, Transform* target, const Vector3& targetOffset, float z) {
    (void)z;
    if (!target) return;
    const Vector3 aim = target->position() + targetOffset;
    const Vector3 toAim = aim - self.position();
    // A zero vector has no direction to look along, so the rotation is kept when the camera is
    // exactly at the aim point.
    if (SqrMagnitude(toAim) > 0)
        self.SetRotation(Slerp(self.rotation(), LookRotation(toAim), damping * Time::deltaTime()));
    // Zooms in as the truck goes away: 40 degrees at 75 units.
    if (dist < 130 && m_camera) m_camera->fieldOfView = 40 - 0.35f * (dist - 75);
    if (dist > 150) {
        // Out of sight: wait by the road ahead of the truck and watch it come past.
        const float side = static_cast<float>(Random::Range(-15, 15));
        const float yaw = target->eulerAngles().y;
        // The half turn and the negative z cancel out, which puts the camera 110 ahead of the
        // truck, 5 up and up to 15 to one side. That is about 111 away at most, well inside the
        // 150 that triggers a jump, so it does not jump again on the next frame.
        self.SetPosition(target->position() + Euler(0, yaw - 180, 0) * Vector3(side, 5, -110));
        self.LookAt(aim);
    }
    // Measured after any jump and used by the next update. The zoom gives 66.25 degrees at
    // distance 0 and 27.4 at 111; from 130 outward the field of view stays at its last value.
    dist = Distance(self.position(), target->position());
}

// ---------------------------------------------------------------- mirrors

void MirrorCamera::Fields(FieldSet<MirrorCamera>& f) { f("shortWait", &MirrorCamera::shortWait); }

namespace {
// The loop has no end of its own and runs until the routines are stopped. shortWait is read on
// each round, so a changed value counts from the next wait.
Routine RenderMirror(MirrorCamera* self) {
    for (;;) {
        if (self->cam) self->cam->Render();
        co_await WaitForSeconds(self->shortWait);
    }
}
} // namespace

void MirrorCamera::OnEnable() {
    cam = gameObject().GetComponent<Camera>();
    // Stopping first keeps a repeated enable from leaving two loops drawing the same mirror.
    StopAllRoutines();
    StartRoutine("Render", RenderMirror(this));
}

// The loop holds a plain pointer to this object, so it must not outlive the enabled state.
void MirrorCamera::OnDisable() { StopAllRoutines(); }

// ---------------------------------------------------------------- controller

void InstallCameraHooks() {
    // Runs when a controller reports its activation, by which time its list of modes has to be
    // filled, because the stored choice is checked against the size of that list.
    VehicleCameraController::onActivated = [](VehicleCameraController& vcc) {
        if (auto* orbitMode = vcc.GetMode<CameraMouseOrbit>()) vcc.mouseOrbit = orbitMode;
        vcc.mode = StartCameraMode(static_cast<int>(vcc.m_cameraModes.size()), vcc.mode, true);
    };
}

int StartCameraMode(int modes, int fallback, bool report) {
    const int stored = Prefs::Camera();
    // Modes count from zero, so with three modes a stored 3 is already out of range and the
    // fallback is used. The stored value itself is not changed.
    if (stored >= 0 && stored < modes) return stored;
    if (report) Log::Warning("camera: stored camera mode ", stored, " does not exist; starting in mode ", fallback);
    return fallback;
}

} // namespace game
