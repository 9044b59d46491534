/*
 * Moves a content rectangle under a viewport by writing its anchoredPosition. Dragging and
 * SetNormalizedPosition both end in Apply, which moves the transform, and then send the new
 * normalized position to listeners. The range of travel is the content's size minus the view's,
 * worked out afresh each time, so resized content needs no extra call.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void ScrollRect::Fields(FieldSet<ScrollRect>& f) {
    f("content", &ScrollRect::content)("viewport", &ScrollRect::viewport)("horizontal", &ScrollRect::horizontal);
    f("vertical", &ScrollRect::vertical)("clamped", &ScrollRect::clamped)("onValueChanged", &ScrollRect::onValueChanged);
}

void ScrollRect::OnBeginDrag(PointerEventData& d) {
    if (!content) return;
    dragStartContent_ = content->anchoredPosition;
    dragStartPointer_ = d.position;
}

void ScrollRect::OnDrag(PointerEventData& d) {
    if (!content) return;
    // Pointer movement is in screen pixels, anchoredPosition in canvas units: at scale 2, a drag
    // of 100 pixels moves the content by 50.
    float scale = content->transform().lossyScale().x;
    if (scale <= 0) scale = 1;
    Vector2 delta = (d.position - dragStartPointer_) / scale;
    // Counts from the start of the drag, not the last event, so movement cut off by Clamp does not
    // build up an offset between pointer and content.
    Vector2 p = dragStartContent_;
    if (horizontal) p.x += delta.x;
    if (vertical) p.y += delta.y;
    content->anchoredPosition = p;
    Clamp();
    content->Apply();
    onValueChanged.Invoke(normalizedPosition());
}

namespace {
Vector2 ViewSize(const ScrollRect& s) {
    if (s.viewport) return s.viewport->size();
    if (auto* rt = s.gameObject().GetComponent<RectTransform>()) return rt->size();
    return {0, 0};
}
} // namespace

void ScrollRect::Clamp() {
    if (!content || !clamped) return;
    // Content 500 high in a view of 300 leaves 200 of room, so y runs from 0 to 200. Smaller
    // content has no room and is held at 0.
    Vector2 room = glm::max(content->size() - ViewSize(*this), Vector2(0));
    // Content hangs from the viewport's top-left: x moves left (negative), y moves up.
    content->anchoredPosition.x = platform::Clamp(content->anchoredPosition.x, -room.x, 0.0f);
    content->anchoredPosition.y = platform::Clamp(content->anchoredPosition.y, 0.0f, room.y);
}

Vector2 ScrollRect::normalizedPosition() const {
    if (!content) return {0, 0};
    Vector2 room = glm::max(content->size() - ViewSize(*this), Vector2(0));
    float x = room.x > 0 ? -content->anchoredPosition.x / room.x : 0;
    // Flipped, because y grows as the content moves up: 50 of 200 reads as 0.75. Without room the
    // result is 1, the top.
    float y = room.y > 0 ? 1.0f - content->anchoredPosition.y / room.y : 1;
    return {Clamp01(x), Clamp01(y)};
}

// Ignores the horizontal and vertical switches, and notifies even when the position is unchanged.
void ScrollRect::SetNormalizedPosition(const Vector2& n) {
    if (!content) return;
    Vector2 room = glm::max(content->size() - ViewSize(*this), Vector2(0));
    content->anchoredPosition.x = -Clamp01(n.x) * room.x;
    content->anchoredPosition.y = (1.0f - Clamp01(n.y)) * room.y;
    content->Apply();
    onValueChanged.Invoke(normalizedPosition());
}

} // namespace platform
