#pragma once
// The truck catalogue: where each bolt-on item sits on each truck model, the nine cities,
// and dressing a truck object from the saved paint and items.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {
class SceneObject;
class Transform;
} // namespace platform

namespace game {

class Custom {
public:
    enum class Cities { Berlin = 0, Bremen = 1, Leipzig = 2, Frankfurt = 3, Prague = 4, Munich = 5, Milan = 6, Venice = 7, Vienna = 8 };
    static constexpr int kCityCount = 9;
    // The enumerator's name ("Berlin"); it is also the name of the city's zone, delivery
    // area, map section and menu-map pin.
    static const char* CityName(Cities c);
    // The city of that exact name, or none.
    static std::optional<Cities> CityFromName(std::string_view name);

    struct UpgradePos {
        std::string truck;
        int item = 0;
        platform::Vector3 pos{0};
        platform::Vector3 rot{0};
        platform::Vector3 scale{1};
    };

    static const std::vector<UpgradePos>& TopItemsPos();
    static const std::vector<UpgradePos>& MiddleItemsPos();
    static const std::vector<UpgradePos>& BottomItemsPos();
    // The first row of `table` for that truck (exact, case-sensitive) and item, or null.
    static const UpgradePos* Find(const std::vector<UpgradePos>& table, std::string_view truck, int item);

    // The seven trucks and their factory paint (cab and body alike).
    static const std::array<const char*, 7>& TruckNames();
    static const char* FactoryColor(std::string_view truck);
    // The current truck's cab (top) and body (bottom) paint: the saved one, or its factory
    // paint while none was ever saved.
    static std::string TopColor();
    static std::string BottomColor();

    // Dresses `truck` from the saved paint and items of the current truck: body and cab
    // paint, then the Middle, Bottom and Top slots, each rebuilt from scratch.
    static void ApplyUpgrade(platform::SceneObject& truck);

    // Paints one part ("Chassis/Body", "Chassis/Head") of `truck` with its own material
    // instance: the texture "Truck/Colors/<color>", none for "Grey" or a colour without one.
    static void Paint(platform::SceneObject& truck, const char* part, const std::string& color);
    // Whether a paint of that name exists ("Grey", the bare finish, always does).
    static bool IsColor(const std::string& color);

    // A copy of "Truck/<name>" under `parent` that cannot drive, collide or make sound.
    // Returns null when there is no such template.
    enum class DisplayVariant { Welcome, Editor };
    static platform::SceneObject* MakeDisplayCopy(const std::string& truckName, platform::Transform& parent,
                                                  DisplayVariant variant);

    // Shows a diagnostic text in "UI/debug".
    static void Debug(const std::string& s);
};

} // namespace game
