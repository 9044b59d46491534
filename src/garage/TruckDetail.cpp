/*
 * Runs an editing session for the current truck's paint and its three item slots. SetTruck opens
 * the stage and, when the truck has changed, builds a new preview and loads the saved items as
 * pending picks. Picks and repaints then change only the preview, the panel and the pending state,
 * and each slot or part keeps its own share of total so that it can be taken back. ApplyChanges
 * saves the pending state, charges total and hides the panel; OnDisable restores the reflection
 * intensity and hides the stage.
 */
#include "garage/TruckDetail.h"

#include <cmath>
#include <cstdlib>

#include "garage/Custom.h"
#include "garage/StageOrbit.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "state/Prefs.h"
#include "state/TsTools.h"

using namespace platform;

namespace game {

namespace {
// Accepts null, so the result of a path lookup can be passed in unchecked.
void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

void SetLayerUnder(Transform& t, int layer) {
    t.gameObject().SetLayer(layer);
    for (size_t i = 0; i < t.childCount(); ++i) SetLayerUnder(*t.GetChild(i), layer);
}

// The top slot hangs under the head, the other two directly under the chassis: "Top" gives
// "Chassis/Head/Upgrade/Top", "Middle" gives "Chassis/Upgrade/Middle".
std::string MountPath(const std::string& type) {
    return std::string("Chassis/") + (type == "Top" ? "Head/" : "") + "Upgrade/" + type;
}

// Every option of a slot: its children but the remove and close buttons.
template <typename F> void ForEachOption(SceneObject* slot, F f) {
    if (!slot) return;
    for (size_t i = 0; i < slot->transform().childCount(); ++i) {
        SceneObject& o = slot->transform().GetChild(i)->gameObject();
        if (o.name() != "Remove" && o.name() != "Close") f(o);
    }
}

// Collects the children before destroying them, because removing one while stepping through the
// indexes would shift the rest.
void ClearMount(SceneObject* mount) {
    if (!mount) return;
    std::vector<SceneObject*> old;
    for (size_t i = 0; i < mount->transform().childCount(); ++i) old.push_back(&mount->transform().GetChild(i)->gameObject());
    for (SceneObject* o : old) DestroyImmediate(o);
}

// Every type but "Top" and "Middle" gets the bottom table, so the caller must pass a valid slot
// name.
const std::vector<Custom::UpgradePos>& Table(const std::string& type) {
    if (type == "Top") return Custom::TopItemsPos();
    if (type == "Middle") return Custom::MiddleItemsPos();
    return Custom::BottomItemsPos();
}
} // namespace

void TruckDetail::Fields(FieldSet<TruckDetail>& f) {
    f("truck", &TruckDetail::truck)("truckName", &TruckDetail::truckName)("total", &TruckDetail::total);
    f.Method("SetTruck", &TruckDetail::SetTruck);
    f.Method("InstiateTop", &TruckDetail::InstiateTop);
    f.Method("InstiateMiddle", &TruckDetail::InstiateMiddle);
    f.Method("InstiateBottom", &TruckDetail::InstiateBottom);
    f.Method("RemoveSelection", &TruckDetail::RemoveSelection);
    f.Method("ChangeColor", &TruckDetail::ChangeColor);
    f.Method("ChangeHeadColor", &TruckDetail::ChangeHeadColor);
    f.Method("ApplyChanges", &TruckDetail::ApplyChanges);
    f.Method("Close", &TruckDetail::Close);
}

SceneObject* TruckDetail::Stage() const { return Under(SceneObject::Find("Assets"), "TruckDetail"); }

SceneObject* TruckDetail::Below(const std::string& path) const { return Under(&gameObject(), path); }

bool TruckDetail::ParsePrice(const std::string& label, float& out) {
    std::string digits;
    for (size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        if (label.compare(i, 3, "\xE2\x82\xAC") == 0) { // the euro sign
            // The sign is three bytes long in UTF-8: two are skipped here and the third by the
            // loop's own step.
            i += 2;
            continue;
        }
        // Points and commas are dropped as thousands separators, so "2.500" reads as 2500.
        if (c == ',' || c == '.' || c == '$' || c == ' ' || c == '\t') continue;
        digits += c;
    }
    // Whole amounts only: a sign, an exponent or a word is a label fault.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    // The result is written only from here on, so a rejected label leaves the caller's value as it
    // was.
    const double v = std::strtod(digits.c_str(), nullptr);
    out = static_cast<float>(v);
    return true;
}

void TruckDetail::SetTruck() {
    SceneObject* stage = Stage();
    Show(stage, true);
    // Saves the intensity once per opening. A second call while open would otherwise save the
    // editor's own 1, and OnDisable would restore that.
    if (!open_) {
        refIntencity = RenderSettings::reflectionIntensity;
        RenderSettings::reflectionIntensity = 1;
        open_ = true;
    }
    const std::string current = Prefs::CurrentTruck();
    // Reopening for the same truck skips the rebuild, so the preview, the unapplied picks and
    // their total are still there.
    if (truckName != current) {
        if (stage) {
            std::vector<SceneObject*> old;
            for (size_t i = 0; i < stage->transform().childCount(); ++i) {
                SceneObject& c = stage->transform().GetChild(i)->gameObject();
                // Only children with "Clone" in their name go, which keeps the stage's "Camera".
                if (c.name().find("Clone") != std::string::npos) old.push_back(&c);
            }
            for (SceneObject* o : old) DestroyImmediate(o);
        }
        truckName = current;
        truck = stage ? Custom::MakeDisplayCopy(current, stage->transform(), Custom::DisplayVariant::Editor) : nullptr;
        if (truck) {
            truck->transform().SetLocalPosition(Vector3(0));
            truck->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
            if (SceneObject* cam = Under(stage, "Camera"))
                if (auto* orbit = cam->GetComponent<StageOrbit>()) {
                    // The orbit needs the new model as its target; Place moves the camera now
                    // instead of at the next LateUpdate.
                    orbit->target = &truck->transform();
                    orbit->Place();
                }
            Custom::Paint(*truck, "Chassis/Body", Custom::BottomColor());
            Custom::Paint(*truck, "Chassis/Head", Custom::TopColor());
        } else {
            Log::Warning("editor: no preview of \"", current, "\" can be made");
        }
        // An empty colour means that no repaint is pending, and ApplyChanges then leaves the saved
        // paint alone.
        selectedBottomColor.clear();
        selectedHeadColor.clear();
        for (const char* slot : {"Top", "Middle", "Bottom"})
            ForEachOption(Below(std::string("Options/") + slot), [](SceneObject& o) { Show(Under(&o, "Selected"), false); });
        // Item 0 stands for an empty slot.
        selectedMiddle = Prefs::TruckMiddleItem();
        selectedBottom = Prefs::TruckBottomItem();
        selectedTop = Prefs::TruckTopItem();
        // A saved item without a model is left out of the preview but stays the pending
        // item, so applying other changes writes back what was saved.
        if (selectedMiddle != 0) InstiateItem(selectedMiddle, "Middle");
        if (selectedBottom != 0) InstiateItem(selectedBottom, "Bottom");
        if (selectedTop != 0) InstiateItem(selectedTop, "Top");
        // The saved look costs nothing. InstiateItem leaves the prices alone, and whatever was
        // pending for the former truck is dropped here.
        bottomPriceAdded = topPriceAdded = false;
        TopPrice = MiddlePrice = BottomPrice = 0;
        total = 0;
        SetPrice();
    }
    const std::pair<const char*, bool (*)(std::string_view, int)> slots[] = {
        {"Middle", &Prefs::GetBoughtMiddleItem}, {"Bottom", &Prefs::GetBoughtBottomItem}, {"Top", &Prefs::GetBoughtTopItem}};
    // Ownership is read at every opening, even for the same truck, because ApplyChanges may have
    // bought items since.
    for (const auto& [slot, owned] : slots)
        ForEachOption(Below(std::string("Options/") + slot), [&, owned = owned](SceneObject& o) {
            // Options are named by their item number, so "3" gives 3.
            const int item = std::atoi(o.name().c_str());
            const bool has = owned(truckName, item);
            Show(Under(&o, "Price"), !has);
            Show(Under(&o, "Owned"), has);
        });
    Show(Below("Colors"), truckName != "Renault");
    gameObject().SetActive(true);
}

bool TruckDetail::InstiateItem(int item, const std::string& type) {
    const std::string res = "Truck/Upgrade/" + type + "/" + std::to_string(item);
    // The template is looked up before the mount is cleared, so an unknown item does not cost the
    // preview the one it shows.
    const SceneObject* templ = Resources::Load(res);
    if (!templ) {
        Log::Warning("editor: there is no item ", item, " for the ", type, " slot; the preview stays as it is");
        return false;
    }
    SceneObject* mount = Under(truck.get(), MountPath(type));
    ClearMount(mount);
    if (mount) {
        SceneObject* copy = Instantiate(*templ, &mount->transform());
        SetLayerUnder(copy->transform(), Layers::NameToLayer("Upgrade"));
        // Without a row for this truck and item, the copy keeps the placement Instantiate gave it.
        if (const Custom::UpgradePos* row = Custom::Find(Table(type), Prefs::CurrentTruck(), item)) {
            copy->transform().SetLocalPosition(row->pos);
            copy->transform().SetLocalRotation(Euler(row->rot));
            copy->transform().SetLocalScale(row->scale);
        }
    }
    (type == "Top" ? selectedTop : type == "Middle" ? selectedMiddle : selectedBottom) = item;
    SceneObject* slot = Below("Options/" + type);
    ForEachOption(slot, [](SceneObject& o) { Show(Under(&o, "Selected"), false); });
    Show(Under(slot, std::to_string(item) + "/Selected"), true);
    Show(Under(slot, "Remove"), true);
    return true;
}

// Replaces the slot's share of total instead of adding to it; price is that slot's own field,
// passed by reference. With an item of 2500 pending, picking one of 4000 takes total down to 0 and
// up to 4000, while picking an owned one leaves it at 0. The amounts change only after
// InstiateItem succeeds, so an item without a model is never charged.
void TruckDetail::Pick(int item, const char* type, float& price, bool (*owned)(std::string_view, int)) {
    float cost = 0;
    const bool has = owned(truckName, item);
    if (!has) {
        SceneObject* label = Below(std::string("Options/") + type + "/" + std::to_string(item) + "/Price");
        Text* text = label ? label->GetComponent<Text>() : nullptr;
        // An option whose price cannot be read is not offered: it would go for free.
        if (!text || !ParsePrice(text->text, cost)) {
            Log::Warning("editor: the price of ", type, " item ", item, " cannot be read (\"",
                         text ? text->text : std::string(), "\"); the item is not offered");
            return;
        }
    }
    if (!InstiateItem(item, type)) return;
    if (price != 0) total -= price;
    price = has ? 0 : cost;
    total += price;
    SetPrice();
}

void TruckDetail::InstiateTop(int item) { Pick(item, "Top", TopPrice, &Prefs::GetBoughtTopItem); }
void TruckDetail::InstiateMiddle(int item) { Pick(item, "Middle", MiddlePrice, &Prefs::GetBoughtMiddleItem); }
void TruckDetail::InstiateBottom(int item) { Pick(item, "Bottom", BottomPrice, &Prefs::GetBoughtBottomItem); }

// Empties the slot in the preview and takes its pending price off total. Ownership is not touched,
// so a bought item can be picked again at no cost. The save changes only when ApplyChanges writes
// the 0.
void TruckDetail::RemoveSelection(const std::string& type) {
    if (type != "Top" && type != "Middle" && type != "Bottom") {
        Log::Warning("editor: no slot \"", type, "\"");
        return;
    }
    float& price = type == "Top" ? TopPrice : type == "Middle" ? MiddlePrice : BottomPrice;
    int& pending = type == "Top" ? selectedTop : type == "Middle" ? selectedMiddle : selectedBottom;
    if (price != 0) total -= price;
    price = 0;
    const int s = pending;
    SetPrice();
    SceneObject* slot = Below("Options/" + type);
    ForEachOption(slot, [](SceneObject& o) { Show(Under(&o, "Selected"), false); });
    if (s != 0) {
        ClearMount(Under(truck.get(), MountPath(type)));
        pending = 0;
    }
    Show(Under(slot, "Remove"), false);
}

// Charges kPaintPrice at most once per part, because it compares with the saved paint and not with
// the last pick. With A saved, picking B adds 500, C adds nothing more, and A again takes the 500
// off.
void TruckDetail::Repaint(const std::string& color, bool head) {
    if (!Custom::IsColor(color)) {
        Log::Warning("editor: \"", color, "\" is not a paint; nothing changes");
        return;
    }
    if (truck) Custom::Paint(*truck, head ? "Chassis/Head" : "Chassis/Body", color);
    (head ? selectedHeadColor : selectedBottomColor) = color;
    // While no paint was ever saved this is the factory paint, so going back to that is free too.
    const std::string saved = head ? Custom::TopColor() : Custom::BottomColor();
    bool& added = head ? topPriceAdded : bottomPriceAdded;
    if (color != saved) {
        if (!added) {
            total += kPaintPrice;
            added = true;
        }
    } else if (added) {
        total -= kPaintPrice;
        added = false;
    }
    SetPrice();
}

void TruckDetail::ChangeColor(const std::string& color) { Repaint(color, false); }
void TruckDetail::ChangeHeadColor(const std::string& color) { Repaint(color, true); }

// Writes total into both the apply button and the confirmation question, so code that changes
// total must call this afterwards.
void TruckDetail::SetPrice() {
    const std::string money = TsTools::MoneyStr(total);
    if (Text* t = Below("Apply/Text") ? Below("Apply/Text")->GetComponent<Text>() : nullptr) t->text = "Total : " + money;
    if (Text* t = Below("Sure/Bg/Text") ? Below("Sure/Bg/Text")->GetComponent<Text>() : nullptr)
        t->text = "Are you sure? Do you want to apply changes for " + money + " ?";
}

void TruckDetail::ApplyChanges() {
    // Checked before anything is written, so a lack of money leaves the save and the pending picks
    // as they are.
    if (Prefs::Money() < total) {
        Show(Below("NoMoney"), true);
        return;
    }
    if (!selectedBottomColor.empty()) Prefs::SetTruckBottomColor(selectedBottomColor);
    if (!selectedHeadColor.empty()) Prefs::SetTruckTopColor(selectedHeadColor);
    // Items are written even when they are 0, which is how a removed one leaves the save. The
    // bought mark is set only for a real item and is kept per truck.
    Prefs::SetTruckMiddleItem(selectedMiddle);
    if (selectedMiddle != 0) Prefs::SetBoughtMiddleItem(truckName, selectedMiddle);
    Prefs::SetTruckBottomItem(selectedBottom);
    if (selectedBottom != 0) Prefs::SetBoughtBottomItem(truckName, selectedBottom);
    Prefs::SetTruckTopItem(selectedTop);
    if (selectedTop != 0) Prefs::SetBoughtTopItem(truckName, selectedTop);
    // The driven truck shows its new look at once.
    if (Drv_CarControllerV3* car = FindPlayerVehicle()) Custom::ApplyUpgrade(car->gameObject());
    Show(Stage(), false);
    Prefs::SetMoney(Prefs::Money() - total);
    Prefs::SetMoneySpent(Prefs::MoneySpent() + total);
    if (Transform* page = gameObject().transform().parent())
        if (Transform* window = page->parent())
            for (const char* path : {"Navigation/Panel/Profile/Panel/Balance", "Header/Balance"})
                if (SceneObject* o = Under(&window->gameObject(), path))
                    if (Text* t = o->GetComponent<Text>()) t->text = TsTools::MoneyStr(Prefs::Money());
    // Cleared by hand once paid: truckName stays set, so the next SetTruck for this truck would
    // not reset the amounts, and they would be charged again.
    total = 0;
    SetPrice();
    selectedBottomColor.clear();
    selectedHeadColor.clear();
    Show(Below("Sure"), false);
    gameObject().SetActive(false);
    bottomPriceAdded = topPriceAdded = false;
    TopPrice = MiddlePrice = BottomPrice = 0;
}

// Hides the panel without dropping the pending picks or total; putting the stage away is left to
// OnDisable.
void TruckDetail::Close() { gameObject().SetActive(false); }

void TruckDetail::OnDisable() {
    // If SetTruck has not run, refIntencity holds no saved value, and restoring it would set the
    // reflections to its initial 0.
    if (!open_) return;
    open_ = false;
    RenderSettings::reflectionIntensity = refIntencity;
    Show(Stage(), false);
}

} // namespace game
