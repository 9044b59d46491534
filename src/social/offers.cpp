/*
 * Shows one of two offers at a time, chosen by two flags in the plain store. Start creates missing
 * flags and hides the whole panel when both are 1; showoffer chooses again each time it is called.
 */
#include "social/offers.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"

using namespace platform;

namespace game {

void offers::Fields(FieldSet<offers>& f) {
    f("shareoffer", &offers::shareoffer)("rateoffer", &offers::rateoffer);
    f.Method("showoffer", &offers::showoffer);
}

void offers::Start() {
    PlainStore& plain = Stores::Plain();
    for (const char* key : {"urlshared", "truckrated"})
        if (!plain.HasKey(key)) plain.SetInt(key, 0);
    if (plain.GetInt("urlshared") == 1 && plain.GetInt("truckrated") == 1) gameObject().SetActive(false);
}

void offers::showoffer() {
    PlainStore& plain = Stores::Plain();
    auto show = [](const Ref<SceneObject>& o, bool on) {
        if (o) o->SetActive(on);
    };
    // With urlshared 1 and truckrated 0 this test fails and the rate offer replaces the share
    // offer. With both at 1 neither object is touched.
    if (plain.GetInt("urlshared") == 0) {
        show(shareoffer, true);
        show(rateoffer, false);
    } else if (plain.GetInt("truckrated") == 0) {
        show(rateoffer, true);
        show(shareoffer, false);
    }
}

} // namespace game
