#pragma once
// Moves its object along a spline: to a relative position (0 at the start, 1 at the
// end, by distance along the curve), and on from there at a steady speed if it has one.
//
//   {"type": "SplineFollower", "spline": "Assets/MenuNavigation/Navs/BerlinMunich",
//    "percent": 0.25, "speed": 0, "orientation": "Forward"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/NamedEnum.h"
#include "platform/spline/Spline.h"

namespace platform {

// What happens at the ends: stop there, start over from the other end, or turn back.
enum class SplineWrapMode { Clamp = 0, Loop = 1, PingPong = 2 };
LONGHAUL_NAMED_ENUM_DECLARATION(SplineWrapMode);
// Which way the object faces: along the curve, against it, or as it was.
enum class SplineOrientation { None = 0, Forward = 1, Backward = 2 };
LONGHAUL_NAMED_ENUM_DECLARATION(SplineOrientation);

class SplineFollower : public Component {
public:
    Ref<Spline> spline;
    // Where on the spline, 0..1 by distance along it.
    float percent = 0;
    // World units per second along the curve; negative runs towards the start.
    float speed = 0;
    SplineWrapMode wrapMode = SplineWrapMode::Clamp;
    SplineOrientation orientation = SplineOrientation::Forward;
    // Runs once each time a clamped follower arrives at an end while moving.
    Event<> onEndReached;

    static void Fields(FieldSet<SplineFollower>& f);

    void Start() override;
    void Update() override;

    // Follows another spline from the current percent, and goes there at once.
    void Follow(Spline* s);
    // Moves to relative position p at once (wrapped or clamped by the wrap mode).
    void SetPercent(float p);
    float Percent() const { return percent; }
    // A clamped follower standing at the end it was moving towards.
    bool AtEnd() const;
    // Puts the object where `percent` says on the spline, facing as `orientation` says.
    void Place();

private:
    float Wrapped(float p);
    float direction_ = 1; // the way a ping-pong follower is going
};

} // namespace platform
