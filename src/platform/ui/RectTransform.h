#pragma once
// Layout of a UI element inside its parent's rectangle.
//
// The element's size is the parent's size times (anchorMax - anchorMin) plus sizeDelta;
// its pivot sits at the anchors' reference point (anchors interpolated by the pivot) plus
// anchoredPosition. Layout writes the object's local position, so the world position
// of a UI object under a screen canvas is in screen pixels (origin bottom-left).
//
// Code may also move a UI object through its transform (put a button where another one
// is). Such a move sticks: the next layout pass takes it into anchoredPosition instead of
// putting the object back, so it survives the parent being laid out again, a slide-in of
// the parent, or a new screen size (the offset from the anchors is kept).
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0; // x, y: the lower-left corner
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    static void Fields(FieldSet<RectTransform>& f);
    void Awake() override;

    void SetAnchorMin(const Vector2& v) { anchorMin = v; Apply(); }
    void SetAnchorMax(const Vector2& v) { anchorMax = v; Apply(); }
    void SetPivot(const Vector2& v) { pivot = v; Apply(); }
    // An explicit anchored position replaces any move made through the transform.
    void SetAnchoredPosition(const Vector2& v) {
        TakeMoves();
        anchoredPosition = v;
        Apply();
    }
    void SetSizeDelta(const Vector2& v) { sizeDelta = v; Apply(); }
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

    // The rectangle in local units, relative to the pivot.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // Corners in world space (screen pixels under a screen canvas): lower-left,
    // upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // Screen-space bounding rectangle of the four corners.
    Rect ScreenRect() const;
    // True when the screen point falls inside this (possibly rotated or scaled) rectangle.
    bool ContainsScreenPoint(const Vector2& p) const;

    // Re-computes this element's local position from its anchors, and then its children's.
    // A local position that code set since the last pass is kept (see above).
    void Apply();
    // Takes a move made through the transform since the last pass into anchoredPosition
    // now (readers of anchoredPosition see it at once); Apply does this itself.
    void TakeMoves();
    // Size of the parent rectangle (the canvas for top-level elements).
    Vector2 ParentSize() const;
    Rect ParentRect() const;

private:
    // The local position the last pass wrote; until the first pass, nothing was.
    bool laidOut_ = false;
    Vector2 laidOutAt_{0, 0};
};

} // namespace platform
