/*
 * Dresses trucks with the paint and add-on items saved in Prefs, and makes stripped copies of
 * truck templates for display. A caller first gets a copy from MakeDisplayCopy and then passes it
 * to ApplyUpgrade, which paints body and head and fills three item slots. Where an item sits
 * depends on truck and item number, so each slot has a table of positions that Find searches.
 * Truck names, colour names and item numbers double as parts of resource paths, so their spelling
 * has to match the content.
 */
#include "garage/Custom.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"

namespace game {

using namespace platform;

namespace {
// The position in this list is the numeric value of the city in Cities; both conversions below
// rely on it, so the two must be reordered together.
constexpr const char* kCityNames[Custom::kCityCount] = {"Berlin", "Bremen", "Leipzig", "Frankfurt", "Prague",
                                                        "Munich", "Milan",  "Venice",  "Vienna"};

// Gives the braces in the tables below a known element type, so each row can be written without
// naming UpgradePos.
std::vector<Custom::UpgradePos> Rows(std::initializer_list<Custom::UpgradePos> rows) { return rows; }
} // namespace

// A value outside the list, such as a cast from a bad number, gives an empty string and never
// reads past the array.
const char* Custom::CityName(Cities c) {
    int i = static_cast<int>(c);
    return i >= 0 && i < kCityCount ? kCityNames[i] : "";
}

// The match is exact, capitals included: "Prague" gives the city with value 4, "prague" gives
// nothing.
std::optional<Custom::Cities> Custom::CityFromName(std::string_view name) {
    for (int i = 0; i < kCityCount; ++i)
        if (name == kCityNames[i]) return static_cast<Cities>(i);
    return std::nullopt;
}

// Each row holds truck, item number, then local position, rotation and scale under the slot's
// mount point. The table is built at the first call and lives until the program ends, so
// references to it and pointers from Find stay good. Item 0 has no row because it stands for an
// empty slot.
const std::vector<Custom::UpgradePos>& Custom::TopItemsPos() {
    static const std::vector<UpgradePos> rows = Rows({
        {"Volvo", 1, {-0.013f, 2.593f, 2.47f}, {0, 0, 0}, {0.3938006f, 0.4525122f, 0.4525122f}},
        {"Volvo", 2, {-0.013f, 2.66f, 2.53f}, {0, 0, 180}, {0.3938006f, 0.4525122f, 0.4525122f}},
        {"Renault", 1, {-0.004f, -0.797f, 0.779f}, {90, 0, 0}, {0.4251617f, 0.4525122f, 0.4525122f}},
        {"Renault", 2, {-0.004f, -0.844f, 0.821f}, {90, 180, 0}, {0.4251617f, 0.4525122f, 0.4525122f}},
        {"Daf", 1, {-0.004f, -0.606f, 1.277f}, {90, 0, 0}, {0.3940265f, 0.4107178f, 0.4107178f}},
        {"Daf", 2, {-0.004f, -0.661f, 1.304f}, {90, 180, 0}, {0.3940265f, 0.4107178f, 0.4107178f}},
        {"Iveco", 1, {-0.004f, -0.661f, 0.671f}, {90, 0, 0}, {0.4100417f, 0.4274114f, 0.4274114f}},
        {"Iveco", 2, {-0.004f, -0.635f, 0.788f}, {90, 0, 180}, {0.4271807f, 0.4452764f, 0.4452764f}},
        {"Ford", 1, {-0.004f, -0.608f, 0.924f}, {90, 0, 0}, {0.3843321f, 0.4006127f, 0.4006127f}},
        {"Ford", 2, {-0.004f, -0.593f, 0.969f}, {90, 0, 180}, {0.3887345f, 0.4052016f, 0.4052016f}},
        {"Mercedes", 1, {0, 1.149f, 0.514f}, {0, 0, 0}, {0.3938006f, 0.4525122f, 0.4525122f}},
        {"Mercedes", 2, {0, 1.247f, 0.563f}, {0, 0, 180}, {0.3780486f, 0.4344117f, 0.4344117f}},
        {"Scania", 1, {0, 0.956f, 0.715f}, {0, 0, 0}, {0.4036791f, 0.4525122f, 0.4525122f}},
        {"Scania", 2, {0, 0.992f, 0.732f}, {0, 0, 180}, {0.4200032f, 0.4785291f, 0.4785291f}},
    });
    return rows;
}

// Here Volvo and Renault have a third item, placed off to one side at x 0.64168, while the other
// trucks have rows for items 1 and 2 only.
const std::vector<Custom::UpgradePos>& Custom::MiddleItemsPos() {
    static const std::vector<UpgradePos> rows = Rows({
        {"Volvo", 1, {0, 0.356f, 3.128f}, {-85.755f, 0, 180}, {0.4525122f, 0.4525122f, 0.4525122f}},
        {"Volvo", 2, {0, 0.531f, 3.11f}, {-87.006f, 0, 180}, {0.414732f, 0.414732f, 0.414732f}},
        {"Volvo", 3, {0.64168f, 0.461f, 1.3107f}, {0, -180, 0}, {0.3587642f, 0.4172243f, 0.4172243f}},
        {"Renault", 1, {0, 0.681f, 2.94f}, {-85.85101f, 0, 180}, {0.4525122f, 0.4525122f, 0.4525122f}},
        {"Renault", 2, {0, 0.877f, 2.94f}, {-87.553f, 0, 180}, {0.4525122f, 0.4525122f, 0.4525122f}},
        {"Renault", 3, {0.64168f, 0.343f, 1.3107f}, {0, -180, 0}, {0.3587642f, 0.4172243f, 0.4172243f}},
        {"Daf", 1, {0, 0.68f, 3.128f}, {-85.755f, 0, 180}, {0.4525122f, 0.4525122f, 0.4525122f}},
        {"Daf", 2, {0, 0.697f, 3.11f}, {-87.006f, 0, 180}, {0.414732f, 0.414732f, 0.414732f}},
        {"Iveco", 1, {0, 0.68f, 3.385f}, {-86.86f, 0, 180}, {0.4525122f, 0.4525122f, 0.4525122f}},
        {"Iveco", 2, {0, 0.697f, 3.358f}, {-87.006f, 0, 180}, {0.414732f, 0.414732f, 0.414732f}},
        {"Ford", 1, {0, 0.548f, 3.365f}, {-86.86f, 0, 180}, {0.4525122f, 0.4525122f, 0.4525122f}},
        {"Ford", 2, {0, 0.593f, 3.353f}, {-87.006f, 0, 180}, {0.414732f, 0.414732f, 0.414732f}},
        {"Mercedes", 1, {0, 0.735f, 3.089f}, {-93.384f, 180, 0}, {0.3843321f, 0.4006127f, 0.4006127f}},
        {"Mercedes", 2, {0, 0.735f, 3.089f}, {-93.384f, 180, 0}, {0.3843321f, 0.4006127f, 0.4006127f}},
        {"Scania", 1, {0, 0.735f, 3.148f}, {-88.207f, -180, 0}, {0.3843321f, 0.4006127f, 0.4006127f}},
        {"Scania", 2, {0, 0.735f, 3.127f}, {-90.68f, -180, 0}, {0.3843321f, 0.4006127f, 0.4006127f}},
    });
    return rows;
}

// Every truck has rows for items 1 to 3 here. The numbers were fitted per truck, so a new truck
// needs its own rows in all three tables.
const std::vector<Custom::UpgradePos>& Custom::BottomItemsPos() {
    static const std::vector<UpgradePos> rows = Rows({
        {"Volvo", 1, {-0.012f, -0.322f, 2.727f}, {-85.755f, 0, 180}, {0.4197269f, 0.4525122f, 0.4525122f}},
        {"Volvo", 2, {-0.013f, -0.343f, 2.475f}, {0, 0, 180}, {0.4342152f, 0.414732f, 0.7637316f}},
        {"Volvo", 3, {-0.013f, -0.343f, 2.512f}, {0, 0, 180}, {0.4342152f, 0.414732f, 0.7637316f}},
        {"Renault", 1, {-0.04f, -0.283f, 2.636f}, {-85.755f, 0, 180}, {0.46147f, 0.241523f, 0.4525122f}},
        {"Renault", 2, {-0.025f, -0.257f, 2.526f}, {0, 0, 180}, {0.4602681f, 0.4396159f, 0.4637209f}},
        {"Renault", 3, {-0.025f, -0.211f, 2.563f}, {0, 0, 180}, {0.4602681f, 0.4396159f, 0.4637209f}},
        {"Daf", 1, {-0.003f, -0.219f, 2.729f}, {-88.832f, 0, 180}, {0.4366862f, 0.3703886f, 0.4525122f}},
        {"Daf", 2, {-0.013f, -0.224f, 2.475f}, {0, 0, 180}, {0.4342152f, 0.414732f, 0.7637316f}},
        {"Daf", 3, {-0.013f, -0.245f, 2.512f}, {0, 0, 180}, {0.4342152f, 0.414732f, 0.7637316f}},
        {"Iveco", 1, {-0.003f, -0.276f, 2.949f}, {-88.832f, 0, 180}, {0.4500372f, 0.3703886f, 0.4525122f}},
        {"Iveco", 2, {-0.013f, -0.272f, 2.711f}, {0, 0, 180}, {0.4664843f, 0.414732f, 0.7637316f}},
        {"Iveco", 3, {-0.013f, -0.251f, 2.773f}, {0, 0, 180}, {0.462579f, 0.414732f, 0.7637316f}},
        {"Ford", 1, {-0.003f, -0.317f, 2.883f}, {-88.832f, 0, 180}, {0.4682405f, 0.4356198f, 0.4800702f}},
        {"Ford", 2, {-0.013f, -0.325f, 2.695f}, {0, 0, 180}, {0.4793704f, 0.4230267f, 0.7790062f}},
        {"Ford", 3, {-0.013f, -0.294f, 2.81f}, {0, 0, 180}, {0.4690492f, 0.4579231f, 0.6577144f}},
        {"Mercedes", 1, {0, -0.188f, 2.679f}, {-88.832f, 0, 180}, {0.423035f, 0.3481652f, 0.4253614f}},
        {"Mercedes", 2, {0, -0.218f, 2.564f}, {0, 0, 180}, {0.423035f, 0.3481652f, 0.5323175f}},
        {"Mercedes", 3, {0, -0.219f, 2.546f}, {3.048f, 0, 180}, {0.423035f, 0.3481652f, 0.6155945f}},
        {"Scania", 1, {0, -0.241f, 2.834f}, {-90.715f, 0, 180}, {0.4314957f, 0.3551285f, 0.4338686f}},
        {"Scania", 2, {0, -0.276f, 2.686f}, {-1.599f, 0, 180}, {0.4409923f, 0.3481652f, 0.5686393f}},
        {"Scania", 3, {0, -0.254f, 2.676f}, {0, 0, 180}, {0.4360654f, 0.3481652f, 0.6155945f}},
    });
    return rows;
}

// Returns the first row where both truck and item match, or null. Find(TopItemsPos(), "Volvo", 2)
// gives the second row. The pointer leads into the table passed in, so that table must outlive it.
const Custom::UpgradePos* Custom::Find(const std::vector<UpgradePos>& table, std::string_view truck, int item) {
    for (const auto& r : table)
        if (r.truck == truck && r.item == item) return &r;
    return nullptr;
}

// These spellings are keys: they select the template "Truck/<name>", the rows of the position
// tables, the factory colour and the saved colours that WelcomeInit fills in at the first start.
const std::array<const char*, 7>& Custom::TruckNames() {
    static const std::array<const char*, 7> names = {"Renault", "Daf", "Iveco", "Volvo", "Ford", "Mercedes", "Scania"};
    return names;
}

// A name that is not in the list gets "Red", so callers have a colour to work with even for an
// unknown truck.
const char* Custom::FactoryColor(std::string_view truck) {
    static const std::pair<const char*, const char*> paint[] = {
        {"Renault", "Yellow"}, {"Daf", "Orange"},  {"Iveco", "Red"},   {"Volvo", "Red"},
        {"Ford", "Green"},     {"Mercedes", "Grey"}, {"Scania", "Blue"},
    };
    for (auto& [t, c] : paint)
        if (truck == t) return c;
    return "Red";
}

// A saved choice wins; without one the current truck's factory colour is used, so a Scania nobody
// has painted is "Blue".
std::string Custom::TopColor() {
    return Prefs::HasTruckTopColor() ? Prefs::TruckTopColor() : FactoryColor(Prefs::CurrentTruck());
}

std::string Custom::BottomColor() {
    return Prefs::HasTruckBottomColor() ? Prefs::TruckBottomColor() : FactoryColor(Prefs::CurrentTruck());
}

namespace {
// The paint texture of a colour; none for "Grey" and for names without a texture.
TextureRef PaintTexture(const std::string& color) {
    if (color == "Grey") return nullptr;
    std::string path = "Truck/Colors/" + color;
    // Asked first so that an unknown colour quietly means no texture, while a texture that exists
    // but fails to load is logged.
    if (!Resources::Exists(path)) return nullptr;
    std::string error;
    TextureRef t = LoadAssetOfKind<Texture>(path, {"Texture"}, error);
    if (!t) Log::Warning("paint '", color, "': ", error);
    return t;
}

Renderer* RendererAt(SceneObject& truck, const char* path) {
    Transform* t = truck.transform().Find(path);
    return t ? t->gameObject().GetComponent<Renderer>() : nullptr;
}

// Empties the slot and then puts in one item, so calling it again replaces the item and does not
// stack a second one. Item 2 of the "Top" slot loads "Truck/Upgrade/Top/2". Item 0 stops after the
// emptying, which is how an item is taken off. Without the mount point nothing changes apart from
// a logged warning.
void FillSlot(SceneObject& truck, const char* mountPath, const char* slot, int item,
              const std::vector<Custom::UpgradePos>& table, const std::string& truckName) {
    Transform* mount = truck.transform().Find(mountPath);
    if (!mount) {
        Log::Warning("truck '", truck.name(), "' has no mount point '", mountPath, "'");
        return;
    }
    // Runs before the new copy is made, since that copy becomes a child of the same mount and
    // would be removed with the rest.
    for (size_t i = 0; i < mount->childCount(); ++i) Destroy(&mount->GetChild(i)->gameObject());
    if (item == 0) return;
    std::string res = std::string("Truck/Upgrade/") + slot + "/" + std::to_string(item);
    const SceneObject* templ = Resources::Load(res);
    if (!templ) {
        // A saved item whose template is gone: the slot stays empty, the rest goes on.
        Log::Warning("upgrade item '", res, "' does not exist; the ", slot, " slot stays empty");
        return;
    }
    SceneObject* copy = Instantiate(*templ, mount);
    // Without a row for this truck and item, the copy keeps the placement it was instantiated
    // with.
    if (const Custom::UpgradePos* row = Custom::Find(table, truckName, item)) {
        copy->transform().SetLocalPosition(row->pos);
        copy->transform().SetLocalRotation(Euler(row->rot));
        copy->transform().SetLocalScale(row->scale);
    }
}
} // namespace

// Paints one part by its path and saves nothing in Prefs. "Grey" clears the detail texture, as
// PaintTexture returns none for it.
void Custom::Paint(SceneObject& truck, const char* part, const std::string& color) {
    if (Renderer* r = RendererAt(truck, part))
        if (Material* m = r->material()) m->SetTexture("_DetailAlbedoMap", PaintTexture(color));
}

// "Grey" is named apart because it has no texture to find; other colours count once their texture
// exists.
bool Custom::IsColor(const std::string& color) { return color == "Grey" || Resources::Exists("Truck/Colors/" + color); }

// Colours, items and the table rows all follow the current truck in Prefs, whatever object is
// passed in. Parts that the object lacks are passed over, so an incomplete truck is still dressed
// as far as possible.
void Custom::ApplyUpgrade(SceneObject& truck) {
    const std::string t = Prefs::CurrentTruck();
    const std::string top = TopColor();
    const std::string bottom = BottomColor();
    Renderer* body = RendererAt(truck, "Chassis/Body");
    Renderer* head = RendererAt(truck, "Chassis/Head");
    if (body) {
        // Two colours need two materials, so the body is painted through its own material(). With
        // equal colours it takes over the head's shared material, and the one texture set on the
        // head below then covers both parts.
        if (bottom != top) {
            if (Material* m = body->material()) m->SetTexture("_DetailAlbedoMap", PaintTexture(bottom));
        } else if (head && head->sharedMaterialRef()) {
            body->SetSharedMaterial(head->sharedMaterialRef());
        }
    }
    if (head)
        if (Material* m = head->sharedMaterial()) m->SetTexture("_DetailAlbedoMap", PaintTexture(top));
    FillSlot(truck, "Chassis/Upgrade/Middle", "Middle", Prefs::TruckMiddleItem(), MiddleItemsPos(), t);
    FillSlot(truck, "Chassis/Upgrade/Bottom", "Bottom", Prefs::TruckBottomItem(), BottomItemsPos(), t);
    FillSlot(truck, "Chassis/Head/Upgrade/Top", "Top", Prefs::TruckTopItem(), TopItemsPos(), t);
}

namespace {
void RemoveChild(SceneObject& root, const char* path) {
    if (Transform* t = root.transform().Find(path)) DestroyImmediate(&t->gameObject());
}
// Removes every component of the type, not just the first. The loop depends on DestroyImmediate:
// with a delayed removal FindOn would keep returning the same component and the loop would not
// end. A null object is accepted because a template may lack a head or chassis.
void RemoveComponent(SceneObject* o, const char* typeName) {
    if (!o) return;
    while (Component* c = ComponentRegistry::Get().FindOn(*o, typeName)) DestroyImmediate(c);
}
// Walks the object and all its descendants. A negative layer resets the tags but leaves the layers
// as they are.
void Retag(SceneObject& o, int layer) {
    o.SetTag("Untagged");
    if (layer >= 0) o.SetLayer(layer);
    for (size_t i = 0; i < o.transform().childCount(); ++i) Retag(o.transform().GetChild(i)->gameObject(), layer);
}
} // namespace

// Copies the template under `parent` and takes off its driving, physics, damage and sound parts by
// path or type name, so that the copy only has to be looked at. Gives null when there is no such
// template, which WelcomeInit::MakeTruck uses to fall back to the default truck. The template
// itself is not changed.
SceneObject* Custom::MakeDisplayCopy(const std::string& truckName, Transform& parent, DisplayVariant variant) {
    const SceneObject* templ = Resources::Load("Truck/" + truckName);
    if (!templ) return nullptr;
    SceneObject* copy = Instantiate(*templ, &parent);
    SceneObject* head = copy->transform().Find("Chassis/Head") ? &copy->transform().Find("Chassis/Head")->gameObject() : nullptr;
    SceneObject* chassis = copy->transform().Find("Chassis") ? &copy->transform().Find("Chassis")->gameObject() : nullptr;
    RemoveChild(*copy, "Wheel Colliders");
    RemoveComponent(copy, "Drv_CarControllerV3");
    RemoveComponent(copy, "TruckDamage");
    RemoveComponent(copy, "Rigidbody");
    RemoveChild(*copy, "PlayerTraffic");
    RemoveChild(*copy, "Chassis/Head/Interior");
    RemoveComponent(chassis, "Drv_Chassis");
    RemoveComponent(head, "ConfigurableJoint");
    RemoveComponent(head, "Rigidbody");
    RemoveChild(*copy, "Sounds");
    RemoveChild(*copy, "All Contact Particles");
    RemoveChild(*copy, "All Audio Sources");
    // The editor's copy also loses its shadow, camera and other helper children. Retag comes last
    // so that it walks only what is left, and moves that to the "Upgrade" layer.
    if (variant == DisplayVariant::Editor) {
        RemoveChild(*copy, "Chassis/Shadow");
        RemoveChild(*copy, "CameraPos");
        RemoveChild(*copy, "Static");
        RemoveChild(*copy, "COM");
        Retag(*copy, Layers::NameToLayer("Upgrade"));
    }
    return copy;
}

// Writes into "UI/debug" and makes it visible; in a scene without that object the text is dropped
// silently.
void Custom::Debug(const std::string& s) {
    SceneObject* ui = SceneObject::Find("UI");
    if (!ui) return;
    Transform* t = ui->transform().Find("debug");
    if (!t) return;
    t->gameObject().SetActive(true);
    if (auto* text = t->gameObject().GetComponent<Text>()) text->text = s;
}

} // namespace game
