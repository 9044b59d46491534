#pragma once
// The magic effect's ball of light: Launch shows it and flies it up a widening spiral from
// where it rests for `flightSeconds`, then it is back at rest and hidden.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class MagicBall : public platform::Component {
public:
    float flightSeconds = 2.0f;
    float height = 2.5f;
    float radius = 0.8f;
    float turns = 2.0f;

    static void Fields(platform::FieldSet<MagicBall>& f);
    void Awake() override;
    void Update() override;
    void Launch();
    bool flying() const { return t_ >= 0; }
    // The offset from the rest position at time t of the flight.
    platform::Vector3 OffsetAt(float t) const;

private:
    platform::Vector3 rest_{0};
    float t_ = -1;
};

} // namespace game
