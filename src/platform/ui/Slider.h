#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along the
// slider; a fill and a handle show it.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

class RectTransform;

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

} // namespace platform
