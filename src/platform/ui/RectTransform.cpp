/*
 * Works out where UI elements sit and how large they are, starting from the canvas above them.
 * Canvas::Layout turns the screen size into a scale and a size in canvas units, then calls Apply
 * on the elements below, which write their local positions and recurse into their children.
 * Measuring runs the other way: rect() asks the parent for its rectangle and climbs until it meets
 * a canvas or a parent without one. A changed anchor therefore shows in rect() at once, but in the
 * transform only after Apply.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/ComponentList.h"
#include "platform/ui/Canvas.h"

namespace platform {

void RectTransform::Fields(FieldSet<RectTransform>& f) {
    f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)("pivot", &RectTransform::pivot);
    f("anchoredPosition", &RectTransform::anchoredPosition)("sizeDelta", &RectTransform::sizeDelta);
}

void RectTransform::Awake() { Apply(); }

// Looks at the immediate parent only. With no parent, or one that has neither component, the
// result is empty: size then comes down to sizeDelta and position to anchoredPosition.
Rect RectTransform::ParentRect() const {
    Transform* p = transform().parent();
    if (!p) return {};
    if (auto* prt = p->gameObject().GetComponent<RectTransform>()) return prt->rect();
    if (auto* canvas = p->gameObject().GetComponent<Canvas>()) {
        Vector2 s = canvas->size();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    return {};
}

Vector2 RectTransform::ParentSize() const { return ParentRect().size(); }

Rect RectTransform::rect() const {
    // A canvas's own rectangle is the canvas.
    if (auto* canvas = gameObject().GetComponent<Canvas>()) {
        Vector2 s = canvas->size();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    Vector2 ps = ParentSize();
    // In a parent 800 wide, anchors 0 to 1 with sizeDelta.x of -20 give a width of 780; a pivot of
    // 0.5 then puts the left edge at -390.
    Vector2 size = ps * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// Solves the size formula of rect() for sizeDelta. With a parent 800 wide and anchors 0 to 0.5,
// asking for 500 stores 500 - 400 = 100.
void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Vector2 ps = ParentSize();
    if (horizontal) sizeDelta.x = size - ps.x * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = size - ps.y * (anchorMax.y - anchorMin.y);
    Apply();
}

void RectTransform::Apply() {
    if (!gameObject().GetComponent<Canvas>()) {
        Rect pr = ParentRect();
        Vector2 ref = anchorMin + (anchorMax - anchorMin) * pivot;
        Vector2 pos = pr.min() + ref * pr.size() + anchoredPosition;
        Vector3 lp = transform().localPosition();
        if (lp.x != pos.x || lp.y != pos.y) transform().SetLocalPosition({pos.x, pos.y, lp.z});
    }
    Transform& t = transform();
    // A child without a RectTransform ends the walk on its branch, so elements below it are not
    // laid out from here.
    for (size_t i = 0; i < t.childCount(); ++i)
        if (auto* child = t.GetChild(i)->gameObject().GetComponent<RectTransform>()) child->Apply();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    const Transform& t = transform();
    out[0] = t.TransformPoint({r.x, r.y, 0});
    out[1] = t.TransformPoint({r.x, r.y + r.height, 0});
    out[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

Rect RectTransform::ScreenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(const Vector2& p) const {
    const Transform& t = transform();
    Vector3 wp = t.position();
    // The point borrows the element's own depth, then goes into local space, where rotation and
    // scale no longer matter and rect() applies directly.
    Vector3 local = t.InverseTransformPoint({p.x, p.y, wp.z});
    Rect r = rect();
    return r.Contains({local.x, local.y});
}

// ------------------------------------------------------------------ Canvas

std::function<Vector2()> Canvas::screenSizeProvider;

Vector2 Canvas::ScreenSize() { return screenSizeProvider ? screenSizeProvider() : Vector2(1280, 720); }

// Blends the two ratios as logarithms, so doubling one axis and halving the other cancel out at
// match 0.5. A 2560x720 screen against 1280x720 gives logs 1 and 0, hence 2, about 1.41 or 1 for
// match 0, 0.5 or 1. Sizes of zero or less return 1, as they have no usable logarithm.
float Canvas::ComputeScale(const Vector2& screen, const Vector2& reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    return std::exp2(LerpUnclamped(logW, logH, Clamp01(match)));
}

void Canvas::Fields(FieldSet<Canvas>& f) {
    f("referenceResolution", &Canvas::referenceResolution)("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f("sortingOrder", &Canvas::sortingOrder)("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
}

namespace {
ComponentList<Canvas>& Canvases() {
    static ComponentList<Canvas> list;
    return list;
}
} // namespace

void Canvas::Awake() { Layout(); }
void Canvas::OnEnable() { Canvases().Add(this, registryIndex_); }
void Canvas::OnDisable() { Canvases().Remove(registryIndex_); }
void Canvas::OnDestroy() { Canvases().Remove(registryIndex_); }
const std::vector<Canvas*>& Canvas::allCanvases() { return Canvases().items(); }

// Only a new screen size leads to a layout here; changing referenceResolution or the match value
// alone does not.
void Canvas::LateUpdate() {
    if (ScreenSize() != laidOutFor_) Layout();
}

void Canvas::Layout() {
    Vector2 screen = ScreenSize();
    laidOutFor_ = screen;
    scale_ = scaleWithScreenSize ? ComputeScale(screen, referenceResolution, matchWidthOrHeight) : 1.0f;
    // In canvas units: a 2560x1440 screen at scale 2 is 1280x720. Must be set before the Apply
    // calls below, which measure against the canvas.
    size_ = screen / scale_;
    // A top-level canvas covers the screen: its centre is the screen's centre.
    if (!transform().parent() || !transform().parent()->gameObject().GetComponentInParent<Canvas>()) {
        transform().SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
        transform().SetLocalRotation(QuatIdentity());
        transform().SetLocalScale({scale_, scale_, 1});
    }
    if (auto* rt = gameObject().GetComponent<RectTransform>()) {
        // Only mirrors the size for code that reads sizeDelta, since rect() and Apply treat an
        // object with a Canvas separately.
        rt->sizeDelta = size_;
        rt->Apply();
    } else {
        Transform& t = transform();
        for (size_t i = 0; i < t.childCount(); ++i)
            if (auto* child = t.GetChild(i)->gameObject().GetComponent<RectTransform>()) child->Apply();
    }
}

} // namespace platform
