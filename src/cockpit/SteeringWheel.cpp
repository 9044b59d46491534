#include "cockpit/SteeringWheel.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "state/Prefs.h"
#include "state/SettingValues.h"

using namespace platform;

namespace game {

namespace {
// A sensitivity that is not a number would make every angle NaN: a stored value outside
// the slider's range is taken as neutral.
float SafeSensitivity() { return SettingValues::Sensitivity(); }
} // namespace

void SteeringWheel::Fields(FieldSet<SteeringWheel>& f) {
    f("UI_Element", &SteeringWheel::UI_Element)("maximumSteeringAngle", &SteeringWheel::maximumSteeringAngle);
    f("wheelReleasedSpeed", &SteeringWheel::wheelReleasedSpeed)("wheelAngle", &SteeringWheel::wheelAngle);
    f("wheelBeingHeld", &SteeringWheel::wheelBeingHeld);
}

void SteeringWheel::Awake() {
    if (Graphic* g = UI_Element.get()) rectT = g->gameObject().GetComponent<RectTransform>();
    orgMaxAngle = maximumSteeringAngle;
    SetChanges();
}

void SteeringWheel::Start() {
    // The first run stores the wheel's screen centre; until then the graphic's own place is used.
    PlainStore& plain = Stores::Plain();
    if (plain.GetFloat("steerx", 0.0f) == 0.0f) {
        if (RectTransform* r = rectT.get()) {
            const Vector3 p = r->transform().position();
            centerPoint = Vector2(p.x, p.y);
        }
    } else {
        centerPoint = Vector2(plain.GetFloat("steerx", 0.0f), plain.GetFloat("steery", 0.0f));
    }
}

void SteeringWheel::SetChanges() {
    const float s = SafeSensitivity();
    maximumSteeringAngle = orgMaxAngle - s * (s > 0 ? 200.0f : 300.0f);
    screenSize = Prefs::Resolution();
    if (!std::isfinite(screenSize)) screenSize = 1.5f;
    wheelAngle = Clamp(wheelAngle, -std::fabs(maximumSteeringAngle), std::fabs(maximumSteeringAngle));
}

float SteeringWheel::AngleFromUp(const Vector2& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len < 1e-15f) return 0.0f;
    const float c = Clamp(v.y / len, -1.0f, 1.0f);
    return std::acos(c) * 57.29578f;
}

void SteeringWheel::PressEvent(const Vector2& pointer) {
    const Vector2 p = pointer * screenSize;
    wheelBeingHeld = true;
    wheelPrevAngle = AngleFromUp(p - centerPoint);
}

void SteeringWheel::DragEvent(const Vector2& pointer) {
    const Vector2 p = pointer * screenSize;
    const Vector2 d = p - centerPoint;
    const float a = AngleFromUp(d);
    // Near the centre the angle jumps about with every pixel; the reference still follows
    // so the wheel does not leap when the finger moves out again.
    if (std::sqrt(d.x * d.x + d.y * d.y) > 20.0f) {
        if (p.x > centerPoint.x) wheelAngle += a - wheelPrevAngle;
        else wheelAngle -= a - wheelPrevAngle;
        const float m = std::fabs(maximumSteeringAngle);
        wheelAngle = Clamp(wheelAngle, -m, m);
    }
    wheelPrevAngle = a;
}

void SteeringWheel::ReleaseEvent(const Vector2& pointer) {
    DragEvent(pointer);
    wheelBeingHeld = false;
}

void SteeringWheel::Update() {
    if (!wheelBeingHeld && std::fabs(wheelAngle) > 1e-5f) {
        const float step = wheelReleasedSpeed * Time::deltaTime();
        if (std::fabs(step) > std::fabs(wheelAngle)) wheelAngle = 0.0f;
        else wheelAngle += wheelAngle > 0 ? -std::fabs(step) : std::fabs(step);
    }
    if (Graphic* g = UI_Element.get()) g->transform().SetLocalEulerAngles(Vector3(0, 0, -wheelAngle));
}

} // namespace game
