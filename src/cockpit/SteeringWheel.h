#pragma once
// The on-screen steering wheel: the player grabs the wheel graphic and turns it about its
// centre; let go, it springs back to straight ahead at `wheelReleasedSpeed`.
//
//   {"type": "SteeringWheel", "UI_Element": "<the wheel graphic>", "maximumSteeringAngle": 270}
//
// The component sits on (or above) the wheel graphic so the graphic's pointer events reach it.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/EventSystem.h"
#include "world/ScreenMeasure.h"

namespace platform {
class Graphic;
class RectTransform;
}

namespace game {

class SteeringWheel : public platform::Component,
                      public platform::IPointerDownHandler,
                      public platform::IDragHandler,
                      public platform::IPointerUpHandler,
                      public ScreenMeasure {
public:
    platform::Ref<platform::Graphic> UI_Element;
    platform::Ref<platform::RectTransform> rectT;
    platform::Vector2 centerPoint{0};
    float maximumSteeringAngle = 270.0f; // degrees either way
    float wheelReleasedSpeed = 400.0f;   // degrees per second back to centre
    float orgMaxAngle = 270.0f;          // the maximum as the content set it
    float wheelAngle = 0.0f;
    float wheelPrevAngle = 0.0f;
    float screenSize = 1.0f;             // pointer positions are scaled by this
    bool wheelBeingHeld = false;

    static void Fields(platform::FieldSet<SteeringWheel>& f);
    void Awake() override;
    void Start() override;
    void Update() override;

    // -1 (full left) .. 1 (full right).
    float GetClampedValue() const { return maximumSteeringAngle != 0 ? wheelAngle / maximumSteeringAngle : 0.0f; }
    float GetAngle() const { return wheelAngle; }
    // Re-reads the player's sensitivity and the screen scale.
    void SetChanges();
    // A new render size: pointer positions are scaled by the new render scale.
    void RemeasureScreen() override { SetChanges(); }

    void PressEvent(const platform::Vector2& pointer);
    void DragEvent(const platform::Vector2& pointer);
    void ReleaseEvent(const platform::Vector2& pointer);

    void OnPointerDown(platform::PointerEventData& e) override { PressEvent(e.position); }
    void OnDrag(platform::PointerEventData& e) override { DragEvent(e.position); }
    void OnPointerUp(platform::PointerEventData& e) override { ReleaseEvent(e.position); }

    // Angle in degrees (0..180) between straight up and the pointer seen from the centre.
    static float AngleFromUp(const platform::Vector2& fromCentre);
};

} // namespace game
