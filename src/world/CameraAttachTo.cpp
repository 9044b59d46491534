/*
 * Puts the camera in the driver's seat and switches the truck, dashboard, sounds and lighting
 * between an inside and an outside state. Initialize has to come first, because it takes the
 * culling mask that OnActivate narrows and OnDeactivate puts back. Those two mirror each other and
 * mostly write fixed values instead of saved ones, so a changed step in one usually needs its
 * counterpart changed in the other. In between, UpdateCamera turns drags into two clamped angles
 * and lays them over the seat's pose. Scene objects are looked up by path, and a missing one skips
 * just its own step.
 */
#include "world/CameraAttachTo.h"

#include <limits>

#include "platform/audio/AudioSource.h"
#include "platform/content/Fields.h"
#include "platform/render/LayerMaskFields.h"
#include "platform/core/Application.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_UIController.h"
#include "state/Prefs.h"
#include "world/CabGauges.h"
#include "world/Init.h"

using namespace platform;

namespace game {

namespace {

// In effect no cap on a joint drive, so the spring and damper values alone decide how hard it
// pushes.
constexpr float kMaxForce = std::numeric_limits<float>::max();

// Null for a null root as well as for a missing path, so callers can pass a truck that may not
// exist.
SceneObject* Child(Transform* root, std::string_view path) {
    if (!root) return nullptr;
    Transform* t = root->Find(path);
    return t ? &t->gameObject() : nullptr;
}

// A scene path whose first object is active but whose end may be hidden (the dashboard
// parts this view hides must be found again to be shown).
SceneObject* FindMaybeHidden(std::string_view path) {
    // Only the part before the first slash goes through the scene search; the rest is walked from
    // that object. "UI/DashBoard/RPM" becomes "UI" and then "DashBoard/RPM".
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

// Includes `t` itself and goes down the whole subtree, since a layer set on a parent does not
// reach its children.
void SetLayerRecursive(Transform& t, int layer) {
    t.gameObject().SetLayer(layer);
    for (size_t i = 0; i < t.childCount(); ++i) SetLayerRecursive(*t.GetChild(i), layer);
}

// Puts the trailer's model on `layer`, its shadow hidden while that happens.
void SetTrailerLayer(int layer) {
    // A layer name that does not exist gives a negative number; the trailer then keeps the layers
    // it has.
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

// Only the springs and the X damper change between the views: 1000 and 200 inside, 400 and 20
// outside. The rest is written each time so that both states are complete.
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

// The two callers pair size with position: 600 wide at x 392 and 400 wide at x 492. With a centred
// pivot both put the right edge at 692.
void SetBottomRight(const Vector2& size, const Vector2& pos) {
    if (auto* rt = ComponentAt<RectTransform>("UI/DashBoard/BottomBg/Right")) {
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
    }
}

} // namespace

void CameraAttachTo::PlaceGauges(bool insideCab) {
    // Smaller and lower in the cab, under the dials the cab shows itself.
    constexpr float kCabScale = 0.75f;
    // Measured from the outside position: a gauge at y 100 goes to y 60 in the cab, and a scale of
    // 1 becomes 0.75.
    constexpr float kCabDrop = 40.0f;
    const char* paths[2] = {"UI/DashBoard/Fuel", "UI/DashBoard/TruckDamage"};
    for (int i = 0; i < 2; ++i) {
        SceneObject* o = FindMaybeHidden(paths[i]);
        auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        GaugeHome& home = gaugeHome_[i];
        // The outside place is recorded once, on the first way in. Before that a call for the
        // outside has nothing to restore and leaves the gauge alone.
        if (!home.known) {
            if (!insideCab) continue;
            home = {rt->anchoredPosition, o->transform().localScale(), true};
        }
        // Both branches start from the recorded place, not the current one, so repeated calls do
        // not shrink or lower the gauge further.
        if (insideCab) {
            rt->SetAnchoredPosition({home.position.x, home.position.y - kCabDrop});
            o->transform().SetLocalScale(home.scale * kCabScale);
        } else {
            rt->SetAnchoredPosition(home.position);
            o->transform().SetLocalScale(home.scale);
        }
    }
}

void CameraAttachTo::Fields(FieldSet<CameraAttachTo>& f) {
    using C = CameraAttachTo;
    f("attachTarget", &C::attachTarget)("isEditor", &C::isEditor)("orbitArea", &C::orbitArea);
    f("m_orbitX", &C::m_orbitX)("m_orbitY", &C::m_orbitY)("zz", &C::zz)("mx", &C::mx)("mirror", &C::mirror);
    f("lm", &C::lm);
}

void CameraAttachTo::Initialize(Transform& self) {
    orbitArea = ComponentAt<Drv_UIController>("UI/OrBitArea");
    // Not fatal: without the look area `pressing` stays false in UpdateCamera, and the view
    // follows the seat without turning.
    if (!orbitArea) Log::Error("camera: \"UI/OrBitArea\" with a Drv_UIController is missing; the cab view cannot look around");
    isEditor = Application::editorInput();
    if (auto* cam = self.gameObject().GetComponent<Camera>()) lm = cam->cullingMask;
}

void CameraAttachTo::OnActivate(Transform& self, Transform* target, const Vector3& targetOffset) {
    (void)targetOffset;
    // The truck may be null; the helpers accept that, so the dashboard and the scene-wide settings
    // still switch.
    Transform* truck = target;
    attachTarget = truck ? truck->Find("CameraPos/1") : nullptr;
    mirror = truck ? truck->Find("Chassis/Head/Interior/Mirror/Sag") : nullptr;

    const int drv = Layers::NameToLayer("Drv");
    // Clears the one bit of the "Drv" layer: for layer 8 that is 1u << 8, or 256. It starts from
    // `lm`, not the camera's present mask, so activating twice gives the same result. Without such
    // a layer the full mask is used.
    if (auto* cam = self.gameObject().GetComponent<Camera>())
        cam->cullingMask = drv >= 0 ? LayerMask(lm.value & ~(1u << drv)) : lm;
    // The mirror's rest position is taken while `mx` is still 0. UpdateCamera moves the mirror and
    // nothing here moves it back, so reading it again on a later activation could take a shifted
    // value for the rest position.
    if (mx == 0 && mirror) mx = mirror->localPosition().x;
    SetActiveAt(Child(truck, "Chassis/Head/Interior"), true);
    SetCabSuspension(truck, 1000, 200);

    // Lifts the sources 30 units away from the cab, which quiets those that fade with distance;
    // OnDeactivate returns them to the origin.
    if (SceneObject* sounds = Child(truck, "All Audio Sources")) sounds->transform().SetLocalPosition({0, 30, 0});
    SetVolume(truck, "Sounds/AirBrake", 0.1f);
    SetVolume(truck, "Sounds/BrakeOff", 0.1f);
    SetVolume(truck, "Sounds/Retarder", 0.1f);

    SetActiveAt(FindMaybeHidden("UI/DashBoard/RPM"), false);
    SetActiveAt(FindMaybeHidden("UI/NavMask"), false);
    SetActiveAt(FindMaybeHidden("UI/DashBoard/Nav"), false);
    SetBottomRight({600, 60}, {392, 30});
    SetActiveAt(FindMaybeHidden("UI/DashBoard/InCam"), true);
    PlaceGauges(true);

    // The gauges drive the cab's own needles instead of the flat ones.
    if (auto* gauges = ComponentAt<CabGauges>("UI/DashBoard"))
        gauges->UseNeedles(true, Child(truck, "Chassis/Head/Interior/Canvas/RpmNeedle"),
                           Child(truck, "Chassis/Head/Interior/Canvas/KmhNeedle"));
    if (Init* init = Init::Find()) {
        init->isInside = true;
        init->isInterior = true;
    }
    if (auto* wiper = ComponentAt<AudioSource>("Assets/Weather")) wiper->mute = false;
    if (auto* car = truck ? truck->gameObject().GetComponent<Drv_CarControllerV3>() : nullptr) car->isInterior = true;
    if (auto* sun = ComponentAt<Light>("Assets/Sky Dome/Light")) sun->shadows = LightShadows::None;

    SetActiveAt(Child(truck, "Wheel Models"), false);
    // This camera no longer draws "Drv", so the projector and the trailer are moved to a layer
    // outside that one; OnDeactivate moves them back to it.
    if (SceneObject* projector = Child(truck, "Chassis/Lights/HeadLight/Projector"))
        projector->SetLayer(Layers::NameToLayer("Default"));
    SetTrailerLayer(Layers::NameToLayer("Default"));
}

void CameraAttachTo::OnDeactivate(Transform& self, Transform* target, const Vector3& targetOffset) {
    (void)targetOffset;
    // A camera that is inactive in the hierarchy skips the whole switch back, not just the
    // camera's part of it.
    if (!self.gameObject().activeInHierarchy()) return;
    Transform* truck = target;
    if (auto* cam = self.gameObject().GetComponent<Camera>()) cam->cullingMask = lm;
    SetActiveAt(Child(truck, "Chassis/Head/Interior"), false);
    SetCabSuspension(truck, 400, 20);

    if (SceneObject* sounds = Child(truck, "All Audio Sources")) sounds->transform().SetLocalPosition({0, 0, 0});
    SetVolume(truck, "Sounds/AirBrake", 0.9f);
    SetVolume(truck, "Sounds/BrakeOff", 0.9f);
    SetVolume(truck, "Sounds/Retarder", 0.5f);

    auto* gauges = ComponentAt<CabGauges>("UI/DashBoard");
    // The flat RPM dial is still hidden at this point, hence the lookup that can reach hidden
    // objects.
    if (gauges) gauges->UseNeedles(false, FindMaybeHidden("UI/DashBoard/RPM/RpmNeedle"), nullptr);
    SetBottomRight({400, 60}, {492, 30});
    SetActiveAt(FindMaybeHidden("UI/DashBoard/InCam"), false);
    PlaceGauges(false);
    Init* init = Init::Find();
    if (init) init->isInside = false;

    SetActiveAt(FindMaybeHidden("UI/NavMask"), true);
    SetActiveAt(FindMaybeHidden("UI/DashBoard/RPM"), true);
    // The distance strip only while a route is followed.
    if (init) init->ShowDistanceStrip(init->_calculatePerc);
    SetActiveAt(Child(truck, "Wheel Models"), true);

    if (init) init->isInterior = false;
    if (auto* wiper = ComponentAt<AudioSource>("Assets/Weather")) wiper->mute = true;
    if (auto* car = truck ? truck->gameObject().GetComponent<Drv_CarControllerV3>() : nullptr) car->isInterior = false;

    const int drv = Layers::NameToLayer("Drv");
    if (SceneObject* projector = Child(truck, "Chassis/Lights/HeadLight/Projector"))
        if (drv >= 0) projector->SetLayer(drv);
    SetTrailerLayer(drv);
    // OnActivate turned the shadows off whatever the setting, so they return only if the player
    // has them on.
    if (Prefs::Shadows() == "On")
        if (auto* sun = ComponentAt<Light>("Assets/Sky Dome/Light")) sun->shadows = LightShadows::Hard;
}

// Sideways drags count double: 20 units right add 6.5 degrees of yaw, 20 units up take 3.25 off
// the pitch. The deltas are already per frame, so no frame time comes in.
void CameraAttachTo::Look(const Touch& touch) {
    t = touch;
    m_orbitX += touch.deltaPosition.x * 0.325f;
    m_orbitY -= touch.deltaPosition.y * 0.1625f;
}

void CameraAttachTo::UpdateCamera(Transform& self, Transform* target, const Vector3& targetOffset, float z) {
    (void)targetOffset, (void)z;
    // A truck without the seat marker is followed at its own origin.
    Transform* followed = attachTarget ? attachTarget.get() : target;
    if (!followed) return;
    const bool pressing = orbitArea && orbitArea->pressing;
    if (isEditor) {
        if (Input::GetMouseButton(0) && pressing) {
            m_orbitX += Input::GetAxis("Mouse X") * 5;
            m_orbitY -= Input::GetAxis("Mouse Y") * 2.5f;
        }
    } else if (pressing) {
        const int n = Input::touchCount();
        if (n == 1) {
            Touch t0 = Input::GetTouch(0);
            if (t0.phase == TouchPhase::Moved) Look(t0);
        } else if (n == 2) {
            // At most one finger turns the view in a frame, the first if both moved; adding both
            // would double the speed.
            Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
            if (t0.phase == TouchPhase::Moved) Look(t0);
            else if (t1.phase == TouchPhase::Moved) Look(t1);
        }
    }
    // Clamping the stored angles, not just the ones used, means a drag past the limit leaves no
    // excess to undo before the view turns back.
    m_orbitY = Clamp(m_orbitY, -2.0f, 10.0f);
    m_orbitX = Clamp(m_orbitX, -7.0f, 15.0f);

    // Looking right slides the mirror view with the head; looking left leaves it be.
    if (m_orbitX > 0 && mirror) {
        // Offset from the rest position `mx`, so it does not build up over frames; at the limit of
        // 15 degrees it is about 0.58 units.
        Vector3 p = mirror->localPosition();
        p.x = mx + m_orbitX / 26.0f;
        mirror->SetLocalPosition(p);
    }
    // Position and roll are copied without smoothing, so the view moves rigidly with the seat.
    const Vector3 e = followed->eulerAngles();
    self.SetPosition(followed->position());
    self.SetRotation(Euler(e.x + m_orbitY, e.y + m_orbitX, e.z));
}

} // namespace game
