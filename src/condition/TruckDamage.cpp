/*
 * Turns collisions into wear on the truck or, when isTrailer is set, on the cargo. A collision
 * that gets past the cool-down and the road test reaches Hit, which lowers the condition, saves it
 * and sets off what follows: wreck, repair message and accident count for the truck, a short
 * notice for the cargo. The truck's working value is the gauge's fillAmount, so without a gauge
 * Hit leaves the truck alone; the cargo's is read from Prefs on each hit. Start has to run first,
 * as it finds the gauge and the road layer and loads the accident count.
 */
#include "condition/TruckDamage.h"

#include <cmath>

#include "cockpit/DashboardButtons.h"
#include "platform/content/Fields.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/services/GameServices.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "social/Achievements.h"
#include "state/Prefs.h"

namespace game {

using namespace platform;

namespace {
constexpr const char* kGaugePath = "UI/DashBoard/TruckDamage/Radial";
constexpr const char* kHolderPath = "UI/DashBoard/TruckDamage";
constexpr const char* kJobLinePath = "UI/DashBoard/BottomBg";

// The gauge's siblings "Message" and "Wreck" (inactive ones too).
SceneObject* Sibling(const char* name) {
    SceneObject* holder = SceneObject::Find(kHolderPath);
    Transform* t = holder ? holder->transform().Find(name) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

void Show(const char* name, bool shown) {
    if (SceneObject* o = Sibling(name)) o->SetActive(shown);
}
} // namespace

void TruckDamage::Fields(FieldSet<TruckDamage>& f) {
    f("damage", &TruckDamage::damage)("isTrailer", &TruckDamage::isTrailer);
    f("isRescueShowing", &TruckDamage::isRescueShowing)("layer", &TruckDamage::layer);
    f("getDamage", &TruckDamage::getDamage)("messageShown", &TruckDamage::messageShown);
    f("accTimes", &TruckDamage::accTimes)("checkAcc", &TruckDamage::checkAcc);
    f("auth", &TruckDamage::auth)("isAndroid", &TruckDamage::isAndroid);
}

float TruckDamage::SaneTruckCondition(float stored) {
    return std::isfinite(stored) && stored >= 0 && stored <= 1 ? stored : 1.0f;
}

// A negative value means worn out here but intact for the truck: Hit subtracts from the cargo's
// condition without a floor, while it sets a spent truck to exactly 0. So -0.2 gives 0 here and 1
// in SaneTruckCondition.
float TruckDamage::SaneCargoCondition(float stored) {
    if (!std::isfinite(stored) || stored > 1) return 1.0f;
    return stored < 0 ? 0.0f : stored;
}

void TruckDamage::Start() {
    layer = Layers::NameToLayer("Road");
    if (SceneObject::Find("UI"))
        if (SceneObject* g = SceneObject::Find(kGaugePath)) damage = g->GetComponent<Image>();
    PlainStore& plain = Stores::Plain();
    // With all three achievements done there is nothing left to count, and SaveCounter stops
    // writing as well.
    if (plain.GetInt(kCarelessFlag) == 1 && plain.GetInt(kRecklessFlag) == 1 && plain.GetInt(kClumsyFlag) == 1)
        checkAcc = false;
    else if (!isTrailer)
        accTimes = plain.GetInt(kAccidentCounter);
    auth = GameServices::Current().IsSignedIn();
    isAndroid = false;

    // A stored condition that is no condition at all starts intact; it is written back with
    // the next change.
    if (isTrailer) {
        const float stored = Prefs::TrailerDamage();
        const float sane = SaneCargoCondition(stored);
        // A finite negative value is left as stored, since Hit can produce one. NaN differs from
        // everything, itself included, so it gets in here and is replaced at once; Hit would
        // otherwise go on subtracting from it.
        if (sane != stored && !(stored < 0 && std::isfinite(stored))) {
            Log::Warning("cargo condition ", stored, " in the saved game is not a condition; the cargo starts intact");
            Prefs::SetTrailerDamage(sane);
        }
    } else if (damage) {
        const float stored = Prefs::TruckDamage();
        damage->fillAmount = SaneTruckCondition(stored);
        if (damage->fillAmount != stored)
            Log::Warning("truck condition ", stored, " in the saved game is not a condition; the truck starts intact");
        // A truck saved as a wreck is still one: a restart repairs nothing.
        if (damage->fillAmount <= 0) {
            // Set before Wreck, as in Hit, so that later hits on a truck already at 0 don't run
            // Wreck again.
            isRescueShowing = true;
            Wreck();
        }
    }
}

void TruckDamage::OnCollisionEnter(const Collision& collision) {
    if (!getDamage) return;
    // The pause begins before the road test, so a crash within 3 s of touching the road does no
    // damage.
    getDamage = false;
    StartRoutine("CoolDown", CoolDown());
    if (collision.gameObject && collision.gameObject->layer() == layer) return;
    Hit(Magnitude(collision.relativeVelocity));
}

Routine TruckDamage::CoolDown() {
    co_await WaitForSeconds(kCoolDownSeconds);
    getDamage = true;
}

void TruckDamage::Hit(float v) {
    // NaN would pass the v <= 3 test and be stored as the cargo's condition; for the truck it
    // would fail the > 0.05 test and make a wreck.
    if (!std::isfinite(v)) return;
    if (isTrailer) {
        if (v <= 3) return;
        Prefs::SetTrailerDamage(Prefs::TrailerDamage() - v / 1000.0f);
        // A notice still showing is stopped first, so that its ending can't cut the new one short.
        StopRoutine("CargoNotice");
        StartRoutine("CargoNotice", CargoNotice());
        return;
    }
    if (!damage) return;
    // At 40 m/s the loss is 0.05: an intact truck drops to 0.95, while one at 0.08 would be left
    // with 0.03 and goes straight to 0.
    const float f = damage->fillAmount - v / 800.0f;
    damage->fillAmount = static_cast<double>(f) > 0.05 ? f : 0.0f;
    Prefs::SetTruckDamage(damage->fillAmount);
    if (damage->fillAmount == 0 && !isRescueShowing) {
        isRescueShowing = true;
        Wreck();
    }
    // Comes after the wreck check: a hit that wrecks the truck has already shown "Wreck", and
    // ShowEngineMessage then stays quiet.
    if (!messageShown && damage->fillAmount < 0.3f) ShowEngineMessage();
    CountAccident();
}

// The thresholds nest, so a hit that brings the count to 50 reports the first two achievements,
// and later hits report them again. checkAcc is not cleared here but in Start, once it finds all
// three flags at 1.
void TruckDamage::CountAccident() {
    if (!checkAcc) return;
    ++accTimes;
    if (accTimes < 10) return;
    Achievements::Report("carelessdriver", kCarelessFlag);
    if (accTimes < 50) return;
    Achievements::Report("recklessdriver", kRecklessFlag);
    if (accTimes < 100) return;
    Achievements::Report("clumsydriver", kClumsyFlag);
}

Routine TruckDamage::CargoNotice() {
    SceneObject* line = SceneObject::Find(kJobLinePath);
    auto set = [](SceneObject* holder, bool notice) {
        if (!holder) return;
        if (Transform* c = holder->transform().Find("CargoDamage")) c->gameObject().SetActive(notice);
        if (Transform* j = holder->transform().Find("CurrentJob")) j->gameObject().SetActive(!notice);
    };
    set(line, true);
    // The panel may be gone after the wait, so it is held in a Ref and not used through the raw
    // pointer; set does nothing when given null.
    Ref<SceneObject> keep = line;
    co_await WaitForSeconds(kCargoNoticeSeconds);
    set(keep.get(), false);
}

void TruckDamage::Wreck() {
    Show("Message", false);
    Show("Wreck", true);
    if (Drv_CarControllerV3* car = FindPlayerVehicle())
        if (car->engineRunning) car->KillOrStartEngine(false);
    if (SceneObject* dash = SceneObject::Find("UI/DashBoard"))
        if (auto* buttons = dash->GetComponent<DashboardButtons>()) buttons->isWreckOrFuelOut = true;
}

// messageShown is set only when the message really appears, so a missing "Message" object leaves
// the next hit below 0.3 to try again. Hiding the message doesn't clear it.
void TruckDamage::ShowEngineMessage() {
    SceneObject* wreck = Sibling("Wreck");
    if (wreck && wreck->activeSelf()) return;
    SceneObject* message = Sibling("Message");
    if (!message) return;
    if (Transform* t = message->transform().Find("Image/Text"))
        if (auto* text = t->gameObject().GetComponent<Text>()) text->text = "Engine needs to be repaired!";
    message->SetActive(true);
    messageShown = true;
    StartRoutine("HideMessage", HideMessage());
}

Routine TruckDamage::HideMessage() {
    co_await WaitForSeconds(kMessageSeconds);
    Show("Message", false);
}

// Hits change only accTimes; the store is written here. Saving the whole count makes it harmless
// when several of the callbacks below run in a row. A trailer must not save: it never loads the
// counter, and its 0 would replace the truck's.
void TruckDamage::SaveCounter() const {
    // The world torn down after the saves closed (the program ending) saved at the quit.
    if (checkAcc && !isTrailer && Stores::IsOpen()) Stores::Plain().SetInt(kAccidentCounter, accTimes);
}

void TruckDamage::OnDisable() { SaveCounter(); }
void TruckDamage::OnDestroy() { SaveCounter(); }
void TruckDamage::OnApplicationPause(bool) { SaveCounter(); }
void TruckDamage::OnApplicationQuit() { SaveCounter(); }

} // namespace game
