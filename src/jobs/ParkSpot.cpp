/*
 * Tests a trailer's heading first and its distance second, and passes the outcome to the
 * JobFunctions found under "UI". Entering arms the spot, stay steps judge, and leaving or
 * delivering disarms it, so one entry delivers at most once. The last prompt state is kept between
 * steps.
 */
#include "jobs/ParkSpot.h"

#include <cmath>

#include "jobs/JobFunctions.h"
#include "platform/content/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Slider.h"

using namespace platform;

namespace game {

void ParkSpot::Fields(FieldSet<ParkSpot>&) {}

void ParkSpot::Start() {
    if (SceneObject* ui = SceneObject::Find("UI")) {
        if (Transform* t = ui->transform().Find("Autopark/Bg/Slider")) slider = t->gameObject().GetComponent<Slider>();
        if (Transform* t = ui->transform().Find("JobDone")) jf = t->gameObject().GetComponent<JobFunctions>();
    }
    if (slider) slider->SetValue(0.1f);
}

bool ParkSpot::IsTrailer(Collider& c) {
    Transform* parent = c.transform().parent();
    return parent && parent->gameObject().CompareTag("Trailer");
}

void ParkSpot::OnTriggerEnter(Collider& other) {
    if (IsTrailer(other)) entered = true;
}

void ParkSpot::OnTriggerExit(Collider& other) {
    if (!IsTrailer(other)) return;
    entered = false;
    if (jf) jf->ShowParkUi("buton");
    // Forgetting the state makes the next entry show its prompt again, even if it is the same one.
    lastMenu.clear();
}

// Runs every physics step while the trailer stands in the spot: no searches, no allocation,
// and the prompt is touched only when what it shows changes.
void ParkSpot::OnTriggerStay(Collider& other) {
    if (!entered || !IsTrailer(other)) return;
    Transform& spot = transform();
    Transform& body = other.transform();
    const float a = DeltaAngle(spot.eulerAngles().y, body.eulerAngles().y);
    const char* state;
    // The sign only tells the side: spot yaw 10 and trailer yaw 200 differ by 170 either way,
    // which passes.
    if (std::fabs(a) > kRightWayDegrees + kYawSlack) {
        const Vector3 d = body.position() - spot.position();
        // A squared distance of 8.5 gives 100 - 5 = 95, so delivery needs about 2.9 units or less;
        // beyond 170 the result is negative.
        perc = Accuracy(SqrMagnitude(d));
        if (slider) slider->SetValue(perc / 100.0f);
        if (perc >= kParkedPercent) {
            if (slider) slider->SetValue(1.0f);
            entered = false;
            if (jf) jf->AutoPark(false);
            return;
        }
        state = "slider";
    } else {
        state = "wrong";
    }
    if (lastMenu != state) {
        if (jf) jf->ShowParkUi(state);
        lastMenu = state;
    }
}

} // namespace game
