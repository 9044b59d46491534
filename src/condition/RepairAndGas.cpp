/*
 * Sells repairs and fuel when the truck's sensor enters the station's volume. OnTriggerEnter works
 * out a price from the stored condition and hands ServicePanel two callbacks, one for paying and
 * one for the free service; both end in Repair or Gas, which fill the gauge, store the new level
 * and show a brief notice. Prefs holds the level that prices are worked out from, so a service has
 * to charge before it stores the full value.
 */
#include "condition/RepairAndGas.h"

#include "cockpit/ServicePanel.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"
#include "state/TsTools.h"

namespace game {

using namespace platform;

namespace {
// Ends in an open sentence; the caller appends the name of the service, "repair" or "fuel".
constexpr const char* kFree = " \r\n\r\n Alternatively you can watch an ad video for <color=#008000ff>free</color> ";

Image* Gauge(const char* path) {
    SceneObject* o = SceneObject::Find(path);
    return o ? o->GetComponent<Image>() : nullptr;
}

// "UI/DashBoard/<holder>/Message" with its text, shown for a moment.
SceneObject* Notice(const char* holder, const std::string& text) {
    SceneObject* h = SceneObject::Find(std::string("UI/DashBoard/") + holder);
    Transform* m = h ? h->transform().Find("Message") : nullptr;
    if (!m) return nullptr;
    if (Transform* t = m->Find("Image/Text"))
        if (auto* label = t->gameObject().GetComponent<Text>()) label->text = text;
    m->gameObject().SetActive(true);
    return &m->gameObject();
}
} // namespace

void RepairAndGas::Fields(FieldSet<RepairAndGas>& f) {
    f("Type", &RepairAndGas::Type)("price", &RepairAndGas::price)("hasEntered", &RepairAndGas::hasEntered);
    f.Method("Repair", &RepairAndGas::Repair);
    f.Method("Gas", &RepairAndGas::Gas);
}

// Charges for the missing share only: a stored condition of 0.75 at price 1 passes 0.25 * 500 =
// 125 to Charge.
int RepairAndGas::RepairCost() const {
    return ServicePanel::Charge((1.0 - Prefs::TruckDamage()) * (price * kRepairPrice));
}

int RepairAndGas::FuelCost() const {
    return ServicePanel::Charge((1.0 - Prefs::Fuel()) * (price * kTankPrice));
}

void RepairAndGas::OnTriggerEnter(Collider& other) {
    // hasEntered keeps further sensor contacts from opening the offer again before something has
    // left the volume.
    if (hasEntered || other.gameObject().tag() != "PlayerTraffic") return;
    hasEntered = true;
    if (IsRepair()) {
        const int cost = RepairCost();
        ServicePanel::Offer("Do you want to repair truck? It will cost " + TsTools::MoneyStr(cost) + kFree + "repair",
                            cost, [this] { Repair(false); }, [this] { Repair(true); });
        return;
    }
    // The live level is the fuel gauge's; the offer prices what it reads now.
    if (Image* fuel = Gauge("UI/DashBoard/Fuel/Radial")) Prefs::SetFuel(fuel->fillAmount);
    const int cost = FuelCost();
    // Dividing the cost by the price factor gives back the litres: a quarter-full tank at price
    // 1.5 costs 900, and 900 / 1.5 = 600 litres. A price of zero or less shows 0 and avoids the
    // division.
    const int litres = price > 0 ? ServicePanel::Charge(cost / static_cast<double>(price)) : 0;
    ServicePanel::Offer("Do you want to refill your truck?\n\n Fuel Needed : " + std::to_string(litres) +
                            " L\nTotal Cost : " + TsTools::MoneyStr(cost) + kFree + "fuel",
                        cost, [this] { Gas(false); }, [this] { Gas(true); });
}

void RepairAndGas::OnTriggerExit(Collider&) {
    hasEntered = false;
    ServicePanel::Show(false);
}

void RepairAndGas::Repair(bool isRewarded) {
    // Paid before SetTruckDamage(1), after which RepairCost would start from nothing missing.
    if (!isRewarded) ServicePanel::Pay(RepairCost());
    if (Image* g = Gauge("UI/DashBoard/TruckDamage/Radial")) g->fillAmount = 1;
    ServicePanel::Show(false);
    Prefs::SetTruckDamage(1);
    Notice("TruckDamage", "Truck\r\nRepaired!");
    StartRoutine("HideRepair", HideMessage("Repair"));
}

void RepairAndGas::Gas(bool isRewarded) {
    if (Image* g = Gauge("UI/DashBoard/Fuel/Radial")) g->fillAmount = 1;
    ServicePanel::Show(false);
    // FuelCost reads Prefs, not the gauge, so filling the gauge above does not change the bill;
    // SetFuel(1) below would.
    if (!isRewarded) ServicePanel::Pay(FuelCost());
    Prefs::SetFuel(1);
    Notice("Fuel", "Truck\r\nRefilled!");
    StartRoutine("HideFuel", HideMessage("Fuel"));
}

// The string is taken by value so that the routine owns its copy during the wait, when the
// caller's temporary is already gone.
Routine RepairAndGas::HideMessage(std::string type) {
    co_await WaitForSeconds(kNoticeSeconds);
    const char* holder = type == "Repair" ? "UI/DashBoard/TruckDamage" : "UI/DashBoard/Fuel";
    if (SceneObject* h = SceneObject::Find(holder))
        if (Transform* m = h->transform().Find("Message")) m->gameObject().SetActive(false);
}

} // namespace game
