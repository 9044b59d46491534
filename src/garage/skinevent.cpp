/*
 * Keeps the unlock flags and the chosen skin in the plain store and shows the buttons to match.
 * Each action raises its notification and stores the choice, 1 or 2; the two unlocking actions
 * also set their flag and then refresh the buttons. Start refreshes them once from what was stored
 * earlier.
 */
#include "garage/skinevent.h"

#include "platform/content/Fields.h"
#include "platform/core/UrlOpener.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"

using namespace platform;

namespace game {

namespace {
void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
} // namespace

void skinevent::Fields(FieldSet<skinevent>& f) {
    f("ratebutton", &skinevent::ratebutton)("subbutton", &skinevent::subbutton);
    f("renaulthulkapplybtn", &skinevent::renaulthulkapplybtn)("renaultspiderapplybtn",
                                                              &skinevent::renaultspiderapplybtn);
    f("channelUrl", &skinevent::channelUrl);
    f.Method("Rateus", &skinevent::Rateus);
    f.Method("hulkapply", &skinevent::hulkapply);
    f.Method("subscribe", &skinevent::subscribe);
    f.Method("spiderapply", &skinevent::spiderapply);
    f.Method("checkstatus", &skinevent::checkstatus);
}

void skinevent::Start() {
    PlainStore& plain = Stores::Plain();
    if (!plain.HasKey(kSkinKey)) plain.SetInt(kSkinKey, 0);
    Refresh(true);
}

void skinevent::Refresh(bool starting) {
    PlainStore& plain = Stores::Plain();
    // Exactly 1 means unlocked: after Rateus the first key holds 1, so `ratebutton` is hidden and
    // its apply button shown. Any other stored value shows the unlock button instead.
    auto one = [&](const char* key, SceneObject* unlock, SceneObject* apply) {
        if (plain.HasKey(key)) {
            const bool unlocked = plain.GetInt(key) == 1;
            Show(unlock, !unlocked);
            Show(apply, unlocked);
            return;
        }
        // A missing key is created as locked. Only the apply button is touched, and only at start;
        // the unlock button keeps its current state.
        plain.SetInt(key, 0);
        if (starting) Show(apply, false);
    };
    one(kFirstUnlockedKey, ratebutton.get(), renaulthulkapplybtn.get());
    one(kSecondUnlockedKey, subbutton.get(), renaultspiderapplybtn.get());
}

void skinevent::checkstatus() { Refresh(false); }

void skinevent::Rateus() {
    batmanskin.Raise();
    PlainStore& plain = Stores::Plain();
    plain.SetInt(kVotedKey, 1);
    plain.SetInt(kSkinKey, 1);
    plain.SetInt(kFirstUnlockedKey, 1);
    // Must follow the writes above, since the refresh reads the flag back from the store.
    checkstatus();
}

void skinevent::hulkapply() {
    batmanskin.Raise();
    Stores::Plain().SetInt(kSkinKey, 1);
}

void skinevent::subscribe() {
    spidermanskin.Raise();
    PlainStore& plain = Stores::Plain();
    plain.SetInt(kSecondUnlockedKey, 1);
    plain.SetInt(kSkinKey, 2);
    checkstatus();
    // The unlock and the choice are already stored, so they do not depend on an address being set.
    if (channelUrl.empty()) return;
    UrlOpener::Open(channelUrl); // an https address only; refused with a log line otherwise
}

void skinevent::spiderapply() {
    spidermanskin.Raise();
    Stores::Plain().SetInt(kSkinKey, 2);
}

} // namespace game
