#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

void RectTransform::Fields(FieldSet<RectTransform>& f) {
    f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)("pivot", &RectTransform::pivot);
    f("anchoredPosition", &RectTransform::anchoredPosition)("sizeDelta", &RectTransform::sizeDelta);
}

void RectTransform::Awake() { Apply(); }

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
    Vector2 size = ps * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Vector2 ps = ParentSize();
    if (horizontal) sizeDelta.x = size - ps.x * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = size - ps.y * (anchorMax.y - anchorMin.y);
    Apply();
}

void RectTransform::TakeMoves() {
    if (!laidOut_) return;
    const Vector3 lp = transform().localPosition();
    const Vector2 moved = Vector2(lp.x, lp.y) - laidOutAt_;
    if (moved.x == 0 && moved.y == 0) return;
    anchoredPosition += moved;
    laidOutAt_ += moved;
}

void RectTransform::Apply() {
    if (!gameObject().GetComponent<Canvas>()) {
        TakeMoves();
        Rect pr = ParentRect();
        Vector2 ref = anchorMin + (anchorMax - anchorMin) * pivot;
        Vector2 pos = pr.min() + ref * pr.size() + anchoredPosition;
        Vector3 lp = transform().localPosition();
        if (lp.x != pos.x || lp.y != pos.y) transform().SetLocalPosition({pos.x, pos.y, lp.z});
        laidOut_ = true;
        laidOutAt_ = pos;
    }
    Transform& t = transform();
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
    Vector3 local = t.InverseTransformPoint({p.x, p.y, wp.z});
    Rect r = rect();
    return r.Contains({local.x, local.y});
}

} // namespace platform
