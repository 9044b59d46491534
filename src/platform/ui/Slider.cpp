/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer
 * input goes from FromPointer through SetNormalizedValue and SetValue to Set, the one place here
 * that changes the value, redraws and notifies. Awake passes the loaded value through Set
 * silently, to bring it into range.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Slider::Fields(FieldSet<Slider>& f) {
    f.Inherit<Selectable>();
    f("minValue", &Slider::minValue)("maxValue", &Slider::maxValue)("wholeNumbers", &Slider::wholeNumbers);
    f("value", &Slider::value)("fillRect", &Slider::fillRect)("handleRect", &Slider::handleRect);
    f("onValueChanged", &Slider::onValueChanged);
    f.Method("SetValue", &Slider::SetValue);
}

void Slider::Awake() {
    Selectable::Awake();
    Set(value, false);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // Avoids a division by zero. A reversed range works too: from 10 to 0, the value 7.5 gives
    // (7.5 - 10) / (0 - 10) = 0.25.
    if (maxValue == minValue) return 0;
    return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    // NaN would pass through the clamp and never compare equal to itself, so it is dropped along
    // with infinities.
    if (!std::isfinite(v)) return;
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value) {
        // Still redraws, because the limits may have changed while the value stayed the same;
        // listeners are not called.
        UpdateVisuals();
        return;
    }
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {n, 1};
        fillRect->Apply();
    }
    if (handleRect) {
        handleRect->anchorMin = {n, 0};
        handleRect->anchorMax = {n, 1};
        handleRect->Apply();
    }
}

void Slider::FromPointer(const Vector2& screen) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    Vector3 local = transform().InverseTransformPoint({screen.x, screen.y, transform().position().z});
    Rect r = rt->rect();
    if (r.width <= 0) return;
    // local.x is relative to the pivot, and r.x is the left edge. At width 200 and pivot 0.5,
    // local 50 gives (50 + 100) / 200 = 0.75.
    SetNormalizedValue(Clamp01((local.x - r.x) / r.width));
}

void Slider::OnPointerDown(PointerEventData& d) {
    // The base call comes first, so the pressed tint is set before listeners hear of the new
    // value.
    Selectable::OnPointerDown(d);
    if (IsInteractable()) FromPointer(d.position);
}

void Slider::OnDrag(PointerEventData& d) {
    if (IsInteractable()) FromPointer(d.position);
}

} // namespace platform
