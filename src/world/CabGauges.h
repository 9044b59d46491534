#pragma once
// The dashboard's gauges as the driving cameras see them: in the driver's seat the cab's own
// needles show the revs and the speed; outside it the flat dashboard's do. The gauges belong to
// the truck's condition, above the world; they implement this, and the cab camera finds them on
// "UI/DashBoard" with GetComponent<CabGauges>().
namespace platform {
class SceneObject;
}

namespace game {

class CabGauges {
public:
    virtual ~CabGauges() = default;
    // `kmhNeedle` may be null (the flat dashboard shows the speed as a number).
    virtual void UseNeedles(bool insideCab, platform::SceneObject* rpmNeedle, platform::SceneObject* kmhNeedle) = 0;
};

} // namespace game
