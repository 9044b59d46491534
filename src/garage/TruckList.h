#pragma once
// The dealership on the pause panel's garage page: the truck list (two columns), the
// trailer list beside it, a truck's detail view with Buy and Drive, the purchase dialog,
// and the switch to another owned truck. The job board draws its trailers from
// `Trailers`.
//
//   {"type": "TruckList", "Trucks": [{"Name": "Renault", "Price": 0, "Hp": 380,
//     "Image": "Sprites/Trucks/Renault", "Level": 1}, ...], "Trailers": [...],
//     "sampleTruck": ".../Garage/SampleTruck", "sampleTrailer": ".../Trailers/SampleTrailer"}
//
// Paths: its own "ScrollView/Viewport/Content" and "Detail/Panel/..."; the parent's
// "Trailers/ScrollView/Viewport/Content", "Buy" (with "NeedMoney" and "Sure") and "Warn".
#include <functional>
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace game {

class TruckList : public platform::Component {
public:
    struct Truck {
        std::string Name;
        float Price = 0;
        int Hp = 0;
        std::string Image; // sprite resource path
        int Level = 0;
        static void Fields(platform::FieldSet<Truck>& f);
    };
    std::vector<Truck> Trucks;
    std::vector<Truck> Trailers;
    platform::Ref<platform::SceneObject> sampleTruck;
    platform::Ref<platform::SceneObject> sampleTrailer;
    platform::Ref<platform::SceneObject> title;
    bool isListSet = false;
    int lastLevel = 0;
    bool isNavTruckSet = false;

    // Both lists compare an entry's level with this, not with the player's level.
    static constexpr int kListLevel = 12;
    // The plain-store done flags and names of the two purchase achievements.
    static constexpr const char* kAllTrucksFlag = "trnasdbaoogn2sd";
    static constexpr const char* kAllTrucksAchievement = "truckstacker";
    static constexpr const char* kAllTrailersFlag = "tra3xnasdbaoogn2sd";
    static constexpr const char* kAllTrailersAchievement = "trailerstacker";

    static void Fields(platform::FieldSet<TruckList>& f);
    void Awake() override;

    void SetList();
    void Close();
    void ShowDetail(const std::string& Name);
    const Truck* GetTruckByName(const std::string& Name) const;
    void Buy(const std::string& Name, bool isSure);
    void BuyTrailer(const std::string& Name, bool isSure);
    void Drive(const std::string& Name);
    void SetNavTruck(const std::string& truckName);

    // The catalogue entry of that name in `list`, or null.
    static const Truck* Find(const std::vector<Truck>& list, const std::string& name);

private:
    platform::SceneObject* Below(const std::string& path) const;
    platform::SceneObject* BelowParent(const std::string& path) const;
    void SetText(platform::SceneObject* o, const std::string& s) const;
    void RefreshBalance() const;
    // Pays for an entry; false when it is already owned or the money does not cover it.
    bool Pay(const Truck& t);
    // The purchase dialog: "NeedMoney" for a price that is too high (or no price at all), the
    // question when not yet sure (its Yes runs `confirmed`); true when the purchase goes ahead.
    bool ConfirmPurchase(const Truck& t, const char* what, bool isSure, std::function<void()> confirmed);
    void ReportAll(const std::vector<Truck>& list, const char* name, const char* flag) const;
    void BuildTrucks();
    void BuildTrailers();
};

} // namespace game
