/*
 * Fills the parking menu from the saved stores when it starts, then keeps the money text current
 * after every frame's update. The job counters are read once in Start, so this code does not
 * follow a later change to them. The rating gate runs through the plain store's Voted key:
 * showratepopup sets it, and unlockmonster reads it to choose between the prompt and the levels.
 */
#include "social/socialhandle.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/UrlOpener.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "social/AdsControl.h"
#include "social/SocialLinks.h"
#include "state/Prefs.h"

using namespace platform;

namespace game {

namespace {

// Accepts a reference that is not set, so a menu may leave parts out.
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}

void Count(const Ref<Text>& label, const char* key) {
    if (label) label->text = std::to_string(Stores::Plain().GetInt(key, 0));
}

} // namespace

void socialhandle::Fields(FieldSet<socialhandle>& f) {
    f("Monsterlvl", &socialhandle::Monsterlvl);
    f("ratenow", &socialhandle::ratenow);
    f("amount", &socialhandle::amount);
    f("cargodelivery", &socialhandle::cargodelivery);
    f("busparking", &socialhandle::busparking);
    f("russianparking", &socialhandle::russianparking);
    f("monsterparking", &socialhandle::monsterparking);
    f("monsterlevelinfo", &socialhandle::monsterlevelinfo);
    f("mainmenu", &socialhandle::mainmenu);
    f("sampleURL", &socialhandle::sampleURL);
    f.Method("rategame", &socialhandle::rategame);
    f.Method("facebook", &socialhandle::facebook);
    f.Method("insta", &socialhandle::insta);
    f.Method("youtube", &socialhandle::youtube);
    f.Method("showratepopup", &socialhandle::showratepopup);
    f.Method("unlockmonster", &socialhandle::unlockmonster);
}

void socialhandle::Start() {
    // JobAds, for one, can leave the scale at 0, so the menu sets its own value instead of relying
    // on the one it finds.
    Time::SetTimeScale(1);
    PlainStore& plain = Stores::Plain();
    if (!plain.HasKey("vehicleselection")) plain.SetInt("vehicleselection", 1);
    // Only absent keys are written, so saved counts survive each start.
    for (const char* key : {"cargojobs", "busparkingjobs", "russianparkingjobs", "monsterparkingjobs"})
        if (!plain.HasKey(key)) plain.SetInt(key, 0);
    if (plain.GetInt("Voted", 0) == 1) Show(monsterlevelinfo, false);
    ShowMoney();
    Count(cargodelivery, "cargojobs");
    Count(busparking, "busparkingjobs");
    Count(russianparking, "russianparkingjobs");
    Count(monsterparking, "monsterparkingjobs");
    StartRoutine("Greet", Greet());
}

void socialhandle::LateUpdate() { ShowMoney(); }

void socialhandle::ShowMoney() {
    if (!amount) return;
    const float money = Prefs::Money();
    // The fraction is dropped, so 1234.9 shows as 1234. Infinity and NaN have no integer value and
    // casting them would be undefined, so they show as 0.
    const std::string text = std::isfinite(money) ? std::to_string(static_cast<long long>(std::trunc(money))) : "0";
    // This runs every frame, so the text is assigned only when it differs.
    if (amount->text != text) amount->text = text;
}

Routine socialhandle::Greet() {
    co_await WaitForSeconds(1);
    Log::Info("parking menu: ready");
}

// A sampleURL from the content data takes the place of the built-in rating page.
void socialhandle::rategame() { UrlOpener::Open(sampleURL.empty() ? SocialLinks::kRatePage : sampleURL); }
void socialhandle::facebook() { UrlOpener::Open(SocialLinks::kFacebookPage); }
void socialhandle::insta() { UrlOpener::Open(SocialLinks::kInstagramPage); }
void socialhandle::youtube() { UrlOpener::Open(SocialLinks::kYoutubeChannel); }

// Stores the 1 that opens the gate in unlockmonster; it displays nothing itself.
void socialhandle::showratepopup() { Stores::Plain().SetInt("Voted", 1); }

void socialhandle::unlockmonster() {
    if (Stores::Plain().GetInt("Voted", 0) != 1) {
        Show(ratenow, true);
        return;
    }
    Show(Monsterlvl, true);
    Show(mainmenu, false);
    if (AdsControl::instance) AdsControl::instance->showfullads();
}

} // namespace game
