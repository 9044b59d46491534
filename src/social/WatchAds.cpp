/*
 * Forwards a button's call to the shared advertising facade, and does nothing when no facade
 * exists.
 */
#include "social/WatchAds.h"

#include "platform/content/Fields.h"
#include "social/AdsControl.h"

namespace game {

void WatchAds::Fields(platform::FieldSet<WatchAds>& f) { f.Method("watchreward", &WatchAds::watchreward); }

void WatchAds::watchreward() {
    if (AdsControl* ads = AdsControl::instance) ads->ShowrewardAd();
}

} // namespace game
