#pragma once
// The parking spot of the current job, "Areas/DeliverAreas/<To>/ParkSpot(Clone)" (placed by
// the route guidance at the area's "ParkPoint"). While the trailer's body stands in its
// volume it judges, every physics step, the trailer's heading and how close it stands to
// the centre: facing the wrong way shows the wrong-direction sign; facing right shows the
// accuracy on the prompt's slider, and at 95 % or better the job is delivered (by hand,
// with the parking bonus). A correctly parked trailer faces against the spot's forward axis.
//
//   {"type": "ParkSpot"}   on the spot's trigger volume
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {
class Collider;
class Slider;
} // namespace platform

namespace game {

class JobFunctions;

class ParkSpot : public platform::Component {
public:
    bool entered = false;
    float perc = 0;
    platform::Slider* slider = nullptr;
    JobFunctions* jf = nullptr;
    std::string lastMenu;

    // Beyond this yaw difference (degrees) the trailer faces the right way.
    static constexpr float kRightWayDegrees = 120.0f;
    // Yaws read back from rotations carry about 1e-5 degrees of rounding; a trailer set at
    // exactly the limit must not come out on either side by chance.
    static constexpr float kYawSlack = 0.001f;
    // Accuracy falls by 100 % over this squared distance from the centre.
    static constexpr float kSquaredRange = 170.0f;
    static constexpr float kParkedPercent = 95.0f;

    static void Fields(platform::FieldSet<ParkSpot>& f);
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    // The accuracy of a trailer standing at this squared distance from the centre.
    static float Accuracy(float squaredDistance) { return squaredDistance / -kSquaredRange * 100.0f + 100.0f; }

private:
    static bool IsTrailer(platform::Collider& c);
};

} // namespace game
