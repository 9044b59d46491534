/*
 * Adds a fixed reward to the saved money and, where the scene has a money display, rewrites its
 * text from the saved value. The balance lives in Prefs, so each payment is a read, an add and a
 * write. Awake and OnDestroy keep the shared pointer on one living object.
 */
#include "social/AdsControl.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"
#include "state/TsTools.h"

using namespace platform;

namespace game {

void AdsControl::Fields(FieldSet<AdsControl>& f) {
    f("bannerAdUnitId", &AdsControl::bannerAdUnitId);
    f.Method("showfullads", &AdsControl::showfullads);
    f.Method("ShowrewardAd", &AdsControl::ShowrewardAd);
    f.Method("OnReward", &AdsControl::OnReward);
    f.Method("socialReward", &AdsControl::socialReward);
    f.Method("rategame", &AdsControl::rategame);
    f.Method("unlockLevel", &AdsControl::unlockLevel);
}

void AdsControl::Awake() {
    // A duplicate must return before the assignment below, or the pointer would move to an object
    // about to be destroyed.
    if (instance && instance != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
}

void AdsControl::OnDestroy() {
    // A duplicate is destroyed too, and it must leave the survivor's pointer alone.
    if (instance == this) instance = nullptr;
}

void AdsControl::ShowMoney() {
    // Looked up on each call, because the facade outlives the scene whose text it last held.
    SceneObject* cash = SceneObject::FindWithTag("cash");
    mMyText = cash ? cash->GetComponent<Text>() : nullptr;
    if (mMyText) mMyText->text = TsTools::MoneyStr(Prefs::Money());
}

void AdsControl::OnReward() {
    Prefs::SetMoney(Prefs::Money() + kReward);
    // The welcome scene has no money display.
    if (SceneManager::ActiveSceneIndex() != 0) ShowMoney();
}

void AdsControl::socialReward() {
    Prefs::SetMoney(Prefs::Money() + kReward);
    ShowMoney();
}

void AdsControl::rategame() { Prefs::SetMoney(Prefs::Money() + kReward); }

void AdsControl::unlockLevel(int) { Stores::Plain().Flush(); }

} // namespace game
