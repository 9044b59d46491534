/*
 * Stops the game's clock when the object starts and sets it running again from a button that also
 * hides the object.
 */
#include "social/JobAds.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "social/AdsControl.h"

namespace game {

void JobAds::Fields(platform::FieldSet<JobAds>& f) {
    f.Method("resumeFunction", &JobAds::resumeFunction);
    f.Method("showads", &JobAds::showads);
}

void JobAds::Start() {
    // Time stops below even when no facade exists, so the break always needs its resume button.
    if (AdsControl* ads = AdsControl::instance) ads->showfullads();
    platform::Time::SetTimeScale(0);
}

void JobAds::resumeFunction() {
    platform::Time::SetTimeScale(1);
    gameObject().SetActive(false);
}

} // namespace game
