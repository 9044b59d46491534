/*
 * Fills the dealership's truck and trailer lists and carries out buying and changing trucks.
 * SetList builds the rows; a truck row opens ShowDetail, whose buttons lead to Buy or Drive, while
 * a trailer row leads straight to BuyTrailer. A purchase takes two calls: the first makes
 * ConfirmPurchase ask and bind the Yes button, and the second, with isSure set, goes on to Pay.
 * Ownership, money and the current truck are kept in Prefs, and the rows already on screen are
 * updated in place after a change.
 */
#include "garage/TruckList.h"

#include <algorithm>
#include <cmath>

#include "garage/TruckPictures.h"
#include "garage/TruckSwitch.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Fields.h"
#include "platform/content/Content.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "social/Achievements.h"
#include "state/Prefs.h"
#include "state/TsTools.h"

using namespace platform;

namespace game {

namespace {
void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

Button* ButtonOf(SceneObject* o) { return o ? o->GetComponent<Button>() : nullptr; }

void Unbind(SceneObject* o) {
    if (Button* b = ButtonOf(o)) b->onClick.RemoveAllListeners();
}

// White leaves the picture's colours alone, so only the fading shows: alpha 150 of 255 is about 59
// percent.
void Tint(SceneObject* o, int alpha) {
    if (Graphic* g = o ? o->GetComponent<Graphic>() : nullptr) g->color = Color::FromBytes(255, 255, 255, alpha);
}

// Gathers the rows first, since destroying them while counting children would skip some. They go
// at once, so a later lookup by row name cannot find an old row.
void DestroyChildrenNow(SceneObject* parent) {
    if (!parent) return;
    std::vector<SceneObject*> rows;
    for (size_t i = 0; i < parent->transform().childCount(); ++i)
        rows.push_back(&parent->transform().GetChild(i)->gameObject());
    for (SceneObject* row : rows) DestroyImmediate(row);
}

void Place(SceneObject* o, float x, float y) {
    if (auto* rt = o ? o->GetComponent<RectTransform>() : nullptr) rt->SetAnchoredPosition({x, y});
}

// Repeats until no component of that type name is left, so duplicates go too.
void RemoveComponent(SceneObject* o, const char* typeName) {
    if (!o) return;
    while (Component* c = ComponentRegistry::Get().FindOn(*o, typeName)) DestroyImmediate(c);
}

// A model for the menu map: on the UI layer and under no tag the game looks objects up by.
void ToMenuLayer(SceneObject& o, int layer) {
    o.SetTag("Untagged");
    o.SetLayer(layer);
    for (size_t i = 0; i < o.transform().childCount(); ++i) ToMenuLayer(o.transform().GetChild(i)->gameObject(), layer);
}

void SetHeight(SceneObject* o, float h) {
    if (auto* rt = o ? o->GetComponent<RectTransform>() : nullptr) rt->SetSizeWithCurrentAnchors(false, h);
}

// Catalogue content whose price is not a price: nothing is charged for a negative or
// non-finite amount, so a content fault can never pay the player.
float PriceOf(const TruckList::Truck& t) {
    // The test for a finite number is needed because NaN fails every comparison. A price of 0 is
    // valid; callers recognise a bad one by a result below 0.
    if (std::isfinite(t.Price) && t.Price >= 0) return t.Price;
    return -1;
}
} // namespace

void TruckList::Truck::Fields(FieldSet<Truck>& f) {
    f("Name", &Truck::Name)("Price", &Truck::Price)("Hp", &Truck::Hp)("Image", &Truck::Image)("Level", &Truck::Level);
}

void TruckList::Fields(FieldSet<TruckList>& f) {
    f("Trucks", &TruckList::Trucks)("Trailers", &TruckList::Trailers)("sampleTruck", &TruckList::sampleTruck)(
        "sampleTrailer", &TruckList::sampleTrailer)("title", &TruckList::title);
    f.Method("SetList", &TruckList::SetList);
    f.Method("Close", &TruckList::Close);
    f.Method("ShowDetail", &TruckList::ShowDetail);
    f.Method("Drive", &TruckList::Drive);
}

// This only warns. The refusal itself happens in ConfirmPurchase and Pay, which test PriceOf
// again.
void TruckList::Awake() {
    for (const auto* list : {&Trucks, &Trailers})
        for (const Truck& t : *list)
            if (PriceOf(t) < 0)
                Log::Warning("dealership: \"", t.Name, "\" has no valid price (", t.Price, "); it cannot be bought");
}

const TruckList::Truck* TruckList::Find(const std::vector<Truck>& list, const std::string& name) {
    for (const Truck& t : list)
        if (t.Name == name) return &t;
    return nullptr;
}

// Trucks are searched first, so a trailer that shares a truck's name is not found here.
const TruckList::Truck* TruckList::GetTruckByName(const std::string& Name) const {
    if (const Truck* t = Find(Trucks, Name)) return t;
    return Find(Trailers, Name);
}

SceneObject* TruckList::Below(const std::string& path) const { return Under(&gameObject(), path); }

// The trailer page, the purchase dialog and the warning are siblings of this panel, so their paths
// start at its parent.
SceneObject* TruckList::BelowParent(const std::string& path) const {
    Transform* p = gameObject().transform().parent();
    return p ? Under(&p->gameObject(), path) : nullptr;
}

void TruckList::SetText(SceneObject* o, const std::string& s) const {
    if (Text* t = o ? o->GetComponent<Text>() : nullptr) t->text = s;
}

void TruckList::RefreshBalance() const {
    // The menu's money display: the profile header of the pause panel's window.
    Transform* page = gameObject().transform().parent();
    Transform* window = page ? page->parent() : nullptr;
    if (!window) return;
    const std::string money = TsTools::MoneyStr(Prefs::Money());
    for (const char* path : {"Navigation/Panel/Profile/Panel/Balance", "Header/Balance"})
        SetText(Under(&window->gameObject(), path), money);
}

void TruckList::SetList() {
    gameObject().SetActive(true);
    SceneObject* content = Below("ScrollView/Viewport/Content");
    // Each visit starts with the list scrolled back to its origin.
    Place(content, 0, 0);
    // A collection completed while its report failed (signed out, the provider away) has no
    // purchase left to report it again: each visit to the dealership does, until confirmed.
    ReportAll(Trucks, kAllTrucksAchievement, kAllTrucksFlag);
    ReportAll(Trailers, kAllTrailersAchievement, kAllTrailersFlag);
    // The rows are normally built on the first visit only. Later visits keep them, which is why
    // Buy, BuyTrailer and Drive must update their rows themselves.
    if (isListSet && lastLevel == kListLevel) return;
    lastLevel = kListLevel;
    BuildTrucks();
    BuildTrailers();
    isListSet = true;
}

void TruckList::BuildTrucks() {
    SceneObject* content = Below("ScrollView/Viewport/Content");
    DestroyChildrenNow(content);
    if (!content || !sampleTruck) return;
    const std::string current = Prefs::CurrentTruck();
    for (size_t k = 0; k < Trucks.size(); ++k) {
        const Truck& t = Trucks[k];
        SceneObject* row = Instantiate(*sampleTruck, &content->transform());
        row->SetActive(true);
        Show(Under(row, "Header/Driving"), t.Name == current);
        SetText(Under(row, "Header/Text"), t.Name);
        // Two columns: k 0 and 1 share the line at y -200 with x 50 and 520, and k 2 starts the
        // next line at y -410.
        Place(row, k % 2 == 0 ? 50.0f : 520.0f, -200.0f - 210.0f * static_cast<float>(k / 2));
        TruckPictures::Show(Under(row, "Truck"), t.Name, false, t.Image);
        const bool owned = Prefs::GetTruckBought(t.Name);
        Show(Under(row, "Price/Owned"), owned);
        Show(Under(row, "Price/Value"), !owned);
        Show(Under(row, "Lvl"), false);
        // The lock here is only a label and a faded picture. The row can still be clicked, and
        // ShowDetail decides by the player's level whether the truck can be bought.
        if (!owned && kListLevel < t.Level) {
            Show(Under(row, "Lvl"), true);
            SetText(Under(row, "Lvl/Text"), "Lvl " + std::to_string(t.Level));
            Tint(Under(row, "Truck"), 150);
        }
        SetText(Under(row, "Price/Value"), TsTools::MoneyStr(t.Price));
        SetText(Under(row, "HP/Value"), std::to_string(t.Hp) + " HP");
        // Buy and Drive find the row again by this name, so it must stay equal to the catalogue
        // name.
        row->SetName(t.Name);
        if (Button* b = ButtonOf(row)) {
            b->onClick.RemoveAllListeners();
            // The handler holds a copy of the name because it outlives this loop; a reference to t
            // would depend on the element staying in place.
            b->onClick.AddListener([this, name = t.Name] { ShowDetail(name); });
        }
    }
    // An odd last truck takes a full line: 5 trucks make 3 lines, so the height is 3 * 210 + 40 =
    // 670.
    SetHeight(content, std::ceil(static_cast<float>(Trucks.size()) / 2.0f) * 210.0f + 40.0f);
}

void TruckList::BuildTrailers() {
    SceneObject* content = BelowParent("Trailers/ScrollView/Viewport/Content");
    DestroyChildrenNow(content);
    if (!content || !sampleTrailer) return;
    for (size_t k = 0; k < Trailers.size(); ++k) {
        const Truck& t = Trailers[k];
        SceneObject* row = Instantiate(*sampleTrailer, &content->transform());
        row->SetActive(true);
        row->SetName(t.Name);
        Place(row, 25, -140.0f - 150.0f * static_cast<float>(k));
        SetText(Under(row, "Header/Text"), t.Name);
        TruckPictures::Show(Under(row, "Truck"), t.Name, true, t.Image);
        // Starts without a click action. Only a trailer that is neither owned nor locked by level
        // gets one below.
        Unbind(row);
        Show(Under(row, "Lvl"), false);
        if (Prefs::GetTruckBought(t.Name)) {
            Show(Under(row, "Price/Owned"), true);
            Show(Under(row, "Price/Value"), false);
            continue;
        }
        Show(Under(row, "Price/Owned"), false);
        Show(Under(row, "Price/Value"), true);
        if (kListLevel < t.Level) {
            Show(Under(row, "Lvl"), true);
            SetText(Under(row, "Lvl/Text"), "Lvl " + std::to_string(t.Level));
            Tint(Under(row, "Truck"), 120);
        } else if (Button* b = ButtonOf(row)) {
            b->onClick.AddListener([this, name = t.Name] { BuyTrailer(name, false); });
        }
        SetText(Under(row, "Price/Value"), TsTools::MoneyStr(t.Price));
    }
    // One trailer per line: 4 trailers give 4 * 150 + 20 = 620.
    SetHeight(content, static_cast<float>(Trailers.size()) * 150.0f + 20.0f);
}

void TruckList::Close() { gameObject().SetActive(false); }

void TruckList::ShowDetail(const std::string& Name) {
    SceneObject* detail = Below("Detail");
    Show(detail, true);
    const Truck* t = GetTruckByName(Name);
    if (!t) {
        Log::Warning("dealership: no truck \"", Name, "\" to show");
        Show(detail, false);
        return;
    }
    // The third argument is true for a trailer. The name was found in one of the two lists, so one
    // that is not in Trucks belongs to Trailers.
    TruckPictures::Show(Below("Detail/Panel/Image"), t->Name, Find(Trucks, Name) == nullptr, t->Image);
    SetText(Below("Detail/Panel/Name"), t->Name);
    const bool owned = Prefs::GetTruckBought(Name);
    SceneObject* balance = Below("Detail/Panel/Header/Balance");
    Show(balance, !owned);
    if (!owned) {
        SetText(balance, "Balance: " + TsTools::MoneyStr(Prefs::Money()));
        SetText(Below("Detail/Panel/Price/Value"), TsTools::MoneyStr(t->Price));
    }
    Show(Below("Detail/Panel/Price/Value"), !owned);
    Show(Below("Detail/Panel/Price/Owned"), owned);
    Show(Below("Detail/Panel/Lvl"), false);
    SetText(Below("Detail/Panel/Hp/Value"), std::to_string(t->Hp));
    SceneObject* buy = Below("Detail/Panel/BuyButton");
    SceneObject* drive = Below("Detail/Panel/DriveButton");
    // The same two buttons serve every truck shown. Without this, a click would also buy or drive
    // the trucks looked at before.
    Unbind(buy);
    Unbind(drive);
    // Below the required level both buttons are hidden, even for a truck that is already owned.
    if (Prefs::Level() < t->Level) {
        Show(Below("Detail/Panel/Lvl"), true);
        SetText(Below("Detail/Panel/Lvl/Text"), "Lvl " + std::to_string(t->Level));
        Show(buy, false);
        Show(drive, false);
    } else {
        if (Button* b = ButtonOf(buy)) b->onClick.AddListener([this, Name] { Buy(Name, false); });
        if (Button* b = ButtonOf(drive)) b->onClick.AddListener([this, Name] { Drive(Name); });
        Show(buy, !owned);
        Show(drive, owned);
    }
    // Set even while the button is hidden, because Buy may show it later without running this
    // method again.
    if (Button* b = ButtonOf(drive)) b->interactable = Name != Prefs::CurrentTruck();
}

// The last check before money moves. It tests ownership again, so a repeated confirmation charges
// nothing, and it returns false without having changed anything.
bool TruckList::Pay(const Truck& t) {
    if (Prefs::GetTruckBought(t.Name)) return false;
    const float price = PriceOf(t);
    if (price < 0 || Prefs::Money() < price) return false;
    Prefs::SetMoney(Prefs::Money() - price);
    Prefs::SetMoneySpent(Prefs::MoneySpent() + price);
    Prefs::SetTruckBought(t.Name);
    return true;
}

void TruckList::ReportAll(const std::vector<Truck>& list, const char* name, const char* flag) const {
    // The empty list is ruled out because all_of is true for an empty range, which would report a
    // collection with nothing in it.
    if (list.empty() || !GameServices::Current().IsSignedIn()) return;
    if (!std::all_of(list.begin(), list.end(), [](const Truck& t) { return Prefs::GetTruckBought(t.Name); })) return;
    // A provider that fails must not undo a purchase already paid for; the next purchase
    // reports again.
    try {
        Achievements::Report(name, flag);
    } catch (const std::exception& e) {
        Log::Warning("dealership: the achievement \"", name, "\" could not be reported (", e.what(), ")");
    }
}

// Returns true only for an affordable purchase that the player has confirmed. The first call shows
// the question, hands `confirmed` to the Yes button and returns false. The money is tested before
// isSure, so it is tested again on the second call, when the balance may have changed.
bool TruckList::ConfirmPurchase(const Truck& t, const char* what, bool isSure, std::function<void()> confirmed) {
    Show(BelowParent("Buy"), true);
    // A price that is no price (a content fault) is refused like one that is too high.
    if (PriceOf(t) < 0 || Prefs::Money() < t.Price) {
        Show(BelowParent("Buy/NeedMoney"), true);
        Show(BelowParent("Buy/Sure"), false);
        return false;
    }
    // A confirmed call leaves before the rebinding below, so the Yes handler is not replaced while
    // it is running.
    if (isSure) return true;
    Show(BelowParent("Buy/NeedMoney"), false);
    Show(BelowParent("Buy/Sure"), true);
    SetText(BelowParent("Buy/Sure/Text"),
            std::string("Do you want to buy this ") + what + " for " + TsTools::MoneyStr(t.Price) + " ?");
    if (Button* yes = ButtonOf(BelowParent("Buy/Sure/Yes"))) {
        // Trucks and trailers share this button. The handler of an item asked about earlier must
        // go, or one press would buy both.
        yes->onClick.RemoveAllListeners();
        yes->onClick.AddListener(std::move(confirmed));
    }
    return false;
}

void TruckList::Buy(const std::string& Name, bool isSure) {
    const Truck* t = Find(Trucks, Name);
    if (!t) {
        Log::Warning("dealership: no truck \"", Name, "\" to buy");
        return;
    }
    // The handler keeps the name, not t, and the second call looks the truck up afresh.
    if (!ConfirmPurchase(*t, "truck", isSure, [this, Name] { Buy(Name, true); })) return;
    if (!Pay(*t)) return;
    Show(BelowParent("Buy"), false);
    Show(Below("Detail/Panel/BuyButton"), false);
    Show(Below("Detail/Panel/DriveButton"), true);
    if (SceneObject* row = Below("ScrollView/Viewport/Content/" + Name)) {
        Show(Under(row, "Price/Value"), false);
        Show(Under(row, "Price/Owned"), true);
    }
    RefreshBalance();
    ReportAll(Trucks, kAllTrucksAchievement, kAllTrucksFlag);
}

void TruckList::BuyTrailer(const std::string& Name, bool isSure) {
    const Truck* t = Find(Trailers, Name);
    if (!t) {
        Log::Warning("dealership: no trailer \"", Name, "\" to buy");
        return;
    }
    if (!ConfirmPurchase(*t, "trailer", isSure, [this, Name] { BuyTrailer(Name, true); })) return;
    if (!Pay(*t)) return;
    Show(BelowParent("Buy"), false);
    if (SceneObject* row = BelowParent("Trailers/ScrollView/Viewport/Content/" + Name)) {
        // An owned trailer has nothing left to click, the same state BuildTrailers gives it.
        Unbind(row);
        Show(Under(row, "Price/Value"), false);
        Show(Under(row, "Price/Owned"), true);
    }
    RefreshBalance();
    ReportAll(Trailers, kAllTrailersAchievement, kAllTrailersFlag);
}

void TruckList::Drive(const std::string& Name) {
    const std::string old = Prefs::CurrentTruck();
    if (Name == old) return;
    // Only Trucks is searched, so an owned trailer cannot become the current truck.
    if (!Find(Trucks, Name) || !Prefs::GetTruckBought(Name)) {
        Log::Warning("dealership: \"", Name, "\" is not an owned truck; the truck stays");
        return;
    }
    if (Prefs::IsTrailerContacted()) {
        Show(BelowParent("Warn"), true);
        return;
    }
    SceneObject* content = Below("ScrollView/Viewport/Content");
    Show(Under(content, old + "/Header/Driving"), false);
    Show(Under(content, Name + "/Header/Driving"), true);
    // The fuel lives in the gauge while driving; it goes to the old truck's save now.
    if (SceneObject* g = SceneObject::Find("UI/DashBoard/Fuel/Radial"))
        if (Image* img = g->GetComponent<Image>()) Prefs::SetFuel(img->fillAmount);
    // Comes after the fuel is stored, so that the amount does not land on the new truck, and
    // before the switch, which may still fail.
    Prefs::SetCurrentTruck(Name);
    // The switch sits beside the dealership; without one (a bare test scene) only the save changes.
    TruckSwitch* sw = gameObject().GetComponent<TruckSwitch>();
    if (!sw) sw = Runtime::Current().activeScene().FindObjectOfType<TruckSwitch>(true);
    if (sw && !sw->SwitchTruck(Name)) {
        // A failed switch puts back the saved name and both "Driving" marks. The fuel needs no
        // undoing, since it was stored for the old truck.
        Prefs::SetCurrentTruck(old);
        Show(Under(content, old + "/Header/Driving"), true);
        Show(Under(content, Name + "/Header/Driving"), false);
        return;
    }
    Show(Below("Detail"), false);
    // SetNavTruck returns at once while this is set, so it is cleared to have the marker rebuilt
    // for the new truck.
    isNavTruckSet = false;
    SetNavTruck(Name);
}

// Rebuilds the menu map's marker from two parts of the truck template, so components on the
// template's root are not copied, and then strips physics, lights and interior from the copy. The
// flag is set only at the end, so when the template or the marker is not found, a later call tries
// again.
void TruckList::SetNavTruck(const std::string& truckName) {
    if (isNavTruckSet) return;
    const SceneObject* templ = Resources::Load("Truck/" + truckName);
    // The menu map may be hidden while the panel shows another page.
    SceneObject* tractor = Under(SceneObject::Find("Assets"), "MenuNavigation/Tractor");
    if (!templ || !tractor) return;
    std::vector<SceneObject*> old;
    for (size_t i = 0; i < tractor->transform().childCount(); ++i) {
        SceneObject& c = tractor->transform().GetChild(i)->gameObject();
        // The shadow belongs to the marker and not to the model, so it stays through every change
        // of truck.
        if (c.name() != "Shadow") old.push_back(&c);
    }
    for (SceneObject* o : old) DestroyImmediate(o);
    SceneObject* model = SceneObject::Create(truckName);
    model->transform().SetParent(&tractor->transform(), false);
    model->transform().SetLocalScale(Vector3(7));
    model->transform().SetLocalPosition(Vector3(0, 0, 3.94f));
    // The map's marker stands upright on the map plane, nose forward along its route.
    model->transform().SetLocalRotation(QuatIdentity());
    for (const char* part : {"Chassis", "Wheel Models"})
        if (const Transform* src = templ->transform().Find(part)) {
            SceneObject* copy = Instantiate(src->gameObject(), &model->transform());
            // The name is set explicitly because the lookups below depend on "Chassis(Clone)".
            copy->SetName(std::string(part) + "(Clone)");
        }
    SceneObject* chassis = Under(model, "Chassis(Clone)");
    SceneObject* head = Under(model, "Chassis(Clone)/Head");
    RemoveComponent(chassis, "Drv_Chassis");
    // The joint goes before the rigidbody, because a joint needs the body it is attached to.
    RemoveComponent(head, "ConfigurableJoint");
    RemoveComponent(head, "Rigidbody");
    RemoveComponent(Under(model, "Chassis(Clone)/Body"), "BoxCollider");
    for (const char* path : {"Chassis(Clone)/Head/Interior", "Chassis(Clone)/Lights", "Chassis(Clone)/Shadow"})
        if (SceneObject* o = Under(model, path)) DestroyImmediate(o);
    // On the marker's own layer, the one the menu map's camera draws.
    ToMenuLayer(*model, tractor->layer());
    isNavTruckSet = true;
}

} // namespace game
