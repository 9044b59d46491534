#pragma once
// Sways its object on a sine path about where it started: across by `strength.x`, up and
// down by `strength.y` at twice the rate, with z held at 0 (a sign swinging, a flag).
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class SineCosineMovement : public platform::Component {
public:
    platform::Vector2 startOffset{0, 0};
    platform::Vector2 strength{0, 0};
    float speed = 1.0f;
    platform::Vector3 startPos{0};

    static void Fields(platform::FieldSet<SineCosineMovement>& f);
    void Start() override;
    void Update() override;
    // The local position at game time t.
    platform::Vector3 PositionAt(double t) const;
};

} // namespace game
