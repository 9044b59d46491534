/*
 * Fills the parking menu's money and job counters and keeps the monster levels behind the stored
 * "Voted" mark. Start creates missing store keys before it reads the counters into their labels;
 * later frames refresh only the money. unlockmonster shows the rating prompt until showratepopup
 * has stored the mark, and from then on opens the monster panel.
 */
#include "parking/socialhandle.h"

#include <cmath>

#include "parking/ParkingScenes.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "social/AdsControl.h"
#include "state/Prefs.h"

using namespace platform;

namespace game {

namespace {
// The order must match the labels array in Start, which pairs the two by index.
constexpr const char* kCounters[] = {"cargojobs", "busparkingjobs", "russianparkingjobs", "monsterparkingjobs"};
} // namespace

void socialhandle::Fields(FieldSet<socialhandle>& f) {
    f("Monsterlvl", &socialhandle::Monsterlvl)("ratenow", &socialhandle::ratenow)("amount", &socialhandle::amount);
    f("cargodelivery", &socialhandle::cargodelivery)("busparking", &socialhandle::busparking);
    f("russianparking", &socialhandle::russianparking)("monsterparking", &socialhandle::monsterparking);
    f("monsterlevelinfo", &socialhandle::monsterlevelinfo)("mainmenu", &socialhandle::mainmenu);
    f("sampleURL", &socialhandle::sampleURL)("facebookURL", &socialhandle::facebookURL);
    f("instagramURL", &socialhandle::instagramURL)("youtubeURL", &socialhandle::youtubeURL);
    f.Method("rategame", &socialhandle::rategame).Method("facebook", &socialhandle::facebook);
    f.Method("insta", &socialhandle::insta).Method("youtube", &socialhandle::youtube);
    f.Method("showratepopup", &socialhandle::showratepopup).Method("unlockmonster", &socialhandle::unlockmonster);
}

void socialhandle::Start() {
    // The player may arrive from a paused level, where the scale is 0.
    Time::SetTimeScale(1);
    PlainStore& plain = Stores::Plain();
    // Only missing keys are written, so an earlier choice and the counts reached so far are kept.
    if (!plain.HasKey("vehicleselection")) plain.SetInt("vehicleselection", 1);
    for (const char* key : kCounters)
        if (!plain.HasKey(key)) plain.SetInt(key, 0);
    if (plain.GetInt("Voted") == 1 && monsterlevelinfo) monsterlevelinfo->SetActive(false);
    ShowMoney();
    Ref<Text>* labels[] = {&cargodelivery, &busparking, &russianparking, &monsterparking};
    for (size_t i = 0; i < std::size(kCounters); ++i)
        if (*labels[i]) (*labels[i])->SetText(std::to_string(plain.GetInt(kCounters[i])));
    StartRoutine(SayReady());
}

// Reads the money anew on every late update, so a change made while the menu is open appears
// without anyone reporting it.
void socialhandle::LateUpdate() { ShowMoney(); }

void socialhandle::ShowMoney() {
    // Cuts the fraction off instead of rounding, so 1234.9 shows as 1234 and the player never sees
    // more than is there. The integer cast also keeps to_string from printing decimals.
    if (amount) amount->SetText(std::to_string(static_cast<long long>(std::trunc(Prefs::Money()))));
}

Routine socialhandle::SayReady() {
    // The routine is suspended here, so Start does not wait for the log line.
    co_await WaitForSeconds(1);
    Log::Debug("parking menu ready");
}

void socialhandle::rategame() { parking::OpenLink(sampleURL); }
void socialhandle::facebook() { parking::OpenLink(facebookURL); }
void socialhandle::insta() { parking::OpenLink(instagramURL); }
void socialhandle::youtube() { parking::OpenLink(youtubeURL); }

// Only stores the mark; opening the page is left to rategame. The hint is hidden the next time
// Start runs.
void socialhandle::showratepopup() { Stores::Plain().SetInt("Voted", 1); }

void socialhandle::unlockmonster() {
    // Without the mark the press ends at the rating prompt: the menu stays and no ad is requested.
    if (Stores::Plain().GetInt("Voted") != 1) {
        if (ratenow) ratenow->SetActive(true);
        return;
    }
    if (Monsterlvl) Monsterlvl->SetActive(true);
    if (mainmenu) mainmenu->SetActive(false);
    if (AdsControl* ads = AdsControl::instance) ads->showfullads();
}

} // namespace game
