#pragma once
// The customisation editor: try bolt-on items and paint on a preview of the driven truck on
// the stage "Assets/TruckDetail", see what the changes cost, and on confirmation pay, store
// them and dress the driven truck.
//
//   {"type": "TruckDetail"}   on the editor panel, beside the dealership
//
// Paths: its own "Options/Top|Middle|Bottom/<item>/{Price,Owned,Selected}" and
// ".../Remove", "Colors", "Apply/Text", "Sure/Bg/Text", "NoMoney"; the stage
// "Assets/TruckDetail" with its camera "Camera" (a StageOrbit).
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace game {

class TruckDetail : public platform::Component {
public:
    platform::Ref<platform::SceneObject> truck;
    std::string truckName;
    float total = 0;
    float refIntencity = 0;
    std::string selectedHeadColor;
    std::string selectedBottomColor;
    bool bottomPriceAdded = false;
    bool topPriceAdded = false;
    int selectedMiddle = 0;
    int selectedBottom = 0;
    int selectedTop = 0;
    float TopPrice = 0;
    float MiddlePrice = 0;
    float BottomPrice = 0;

    // What a repaint of the body or the cab costs.
    static constexpr float kPaintPrice = 500;

    static void Fields(platform::FieldSet<TruckDetail>& f);
    void OnDisable() override;

    void SetTruck();
    // False when the item has no model (nothing changes).
    bool InstiateItem(int item, const std::string& type);
    void InstiateTop(int item);
    void InstiateMiddle(int item);
    void InstiateBottom(int item);
    void RemoveSelection(const std::string& type);
    void ChangeColor(const std::string& color);
    void ChangeHeadColor(const std::string& color);
    void SetPrice();
    void ApplyChanges();
    void Close();

    // The amount on a price label ("€ 2,500" is 2500): blanks, "€", "$", points and commas
    // go; a negative or unreadable rest is none.
    static bool ParsePrice(const std::string& label, float& out);

private:
    platform::SceneObject* Stage() const;
    platform::SceneObject* Below(const std::string& path) const;
    void Pick(int item, const char* type, float& price, bool (*owned)(std::string_view, int));
    void Repaint(const std::string& color, bool head);
    bool open_ = false; // the stage is shown and the reflection intensity saved
};

} // namespace game
