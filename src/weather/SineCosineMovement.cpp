/*
 * Each frame recomputes the object's local position from the game clock alone, around the point
 * Start recorded, so the motion builds up no drift.
 */
#include "weather/SineCosineMovement.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace game {

using namespace platform;

void SineCosineMovement::Fields(FieldSet<SineCosineMovement>& f) {
    f("startOffset", &SineCosineMovement::startOffset)("strength", &SineCosineMovement::strength)(
        "speed", &SineCosineMovement::speed)("startPos", &SineCosineMovement::startPos);
}

// Overwrites whatever startPos was loaded with: the sway centres on where the object stands now.
void SineCosineMovement::Start() { startPos = transform().localPosition(); }

Vector3 SineCosineMovement::PositionAt(double t) const {
    const double s = t * speed;
    const float x = startPos.x + static_cast<float>(std::sin(s + startOffset.x)) * strength.x;
    const float y = startPos.y + static_cast<float>(std::sin(startOffset.y + s * 2)) * strength.y;
    return Vector3(x, y, 0);
}

void SineCosineMovement::Update() {
    const Vector3 p = PositionAt(Time::time());
    // A non-finite field leaves the object where it was.
    if (IsFinite(p)) transform().SetLocalPosition(p);
}

} // namespace game
