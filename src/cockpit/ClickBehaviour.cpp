#include "cockpit/ClickBehaviour.h"

#include "cockpit/LoadStarter.h"
#include "cockpit/OtherButton.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace game {

using namespace platform;

namespace {
constexpr int kLoadLayer = 11;
constexpr int kButtonLayer = 12;
constexpr float kReach = 100.0f;
// Everything but the player's truck and trailer (layers Vehicle, Trailer, Drv, PlayerBlock).
constexpr uint32_t kPressable = Physics::kDefaultRaycastLayers & ~((1u << 8) | (1u << 10) | (1u << 15) | (1u << 17));
} // namespace

void ClickBehaviour::Fields(FieldSet<ClickBehaviour>& f) { f("cam", &ClickBehaviour::cam); }

void ClickBehaviour::Update() {
    if (Input::GetMouseButtonDown(0)) {
        const Vector3 p = Input::mousePosition();
        PressAt(Vector2(p.x, p.y));
        return;
    }
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.phase != TouchPhase::Began) continue;
        PressAt(t.position);
        return;
    }
}

void ClickBehaviour::PressAt(const Vector2& screenPoint) {
    Camera* c = cam ? cam.get() : Camera::main();
    if (!c) return;
    c->ScreenPointToRay(screenPoint, ray.origin, ray.direction);
    RaycastHit hit;
    // Volumes (zones, pads) are not buttons, nor is the player's own truck in front of the
    // camera: the ray passes through them.
    if (!Physics::Raycast(ray.origin, ray.direction, hit, kReach, kPressable, QueryTriggerInteraction::Ignore)) return;
    if (!hit.collider) return;
    SceneObject& o = hit.collider->gameObject();
    if (o.layer() == kLoadLayer) {
        if (auto* loader = o.GetComponent<LoadStarter>()) loader->StartLoading();
    } else if (o.layer() == kButtonLayer) {
        if (auto* button = o.GetComponent<OtherButton>()) {
            button->SetClicked();
            button->Execute();
        }
    }
}

} // namespace game
