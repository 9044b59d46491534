#pragma once
// A scroll view: dragging moves its content inside the viewport.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/EventSystem.h"

namespace platform {

class RectTransform;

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
