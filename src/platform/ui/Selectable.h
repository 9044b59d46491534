#pragma once
// Controls: buttons, toggles (with groups), sliders and scroll views.
#include <string>
#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Event.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// Tint transitions shared by every control.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::White();
    Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

    static void Fields(FieldSet<Selectable>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetInteractable(bool on);
    // Interactable and not blocked by a canvas group above.
    bool IsInteractable() const;

    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;

    bool isPressed() const { return pressed_; }

protected:
    void UpdateTint();
    bool pressed_ = false;
    bool hovered_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    static void Fields(FieldSet<Button>& f);
    void OnPointerClick(PointerEventData&) override;
    // What a click does, for scripts and keyboard shortcuts: invokes onClick when the
    // button is active and interactable. Returns whether it did.
    bool Press();

private:
    void PressMethod();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn = false;
    ToggleGroup* group = nullptr;
    // Shown while on (a checkmark).
    Graphic* graphic = nullptr;
    Event<bool> onValueChanged;

    static void Fields(FieldSet<Toggle>& f);
    void Awake() override;
    void OnDestroy() override;
    void OnPointerClick(PointerEventData&) override;
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* g);

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    static void Fields(FieldSet<ToggleGroup>& f);
    void Start() override;
    void NotifyToggleOn(Toggle* t, bool notify);
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    bool AnyTogglesOn() const;
    const std::vector<Toggle*>& toggles() const { return toggles_; }

private:
    std::vector<Toggle*> toggles_;
};

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    Event<float> onValueChanged;

    static void Fields(FieldSet<Slider>& f);
    void Awake() override;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    void OnPointerDown(PointerEventData&) override;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FromPointer(const Vector2& screen);
};

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool horizontal = false;
    bool vertical = true;
    // Keeps the content inside the viewport.
    bool clamped = true;
    Event<Vector2> onValueChanged;

    static void Fields(FieldSet<ScrollRect>& f);
    void OnBeginDrag(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnEndDrag(PointerEventData&) override {}
    // 0..1 along each axis (0 = left/bottom).
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(const Vector2& p);
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

private:
    void Clamp();
    Vector2 dragStartContent_{0};
    Vector2 dragStartPointer_{0};
};

} // namespace platform
