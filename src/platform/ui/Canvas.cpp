/*
 * Fits a canvas to the screen and keeps a list of the enabled ones. Layout runs on Awake and again
 * from LateUpdate whenever the screen size differs from the one last laid out for. It works out
 * the scale, then the size in reference units, and passes that size on to the rect transforms.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/ComponentList.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

std::function<Vector2()> Canvas::screenSizeProvider;

Vector2 Canvas::ScreenSize() { return screenSizeProvider ? screenSizeProvider() : Vector2(1280, 720); }

// Averages the two ratios as logarithms, so doubling and halving cancel out. A 2560x720 screen on
// a 1280x720 reference with match 0.5 has logs 1 and 0, giving 2^0.5, about 1.41.
float Canvas::ComputeScale(const Vector2& screen, const Vector2& reference, float match) {
    // A zero or negative size has no usable logarithm; returning 1 also keeps Layout's division
    // valid.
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

void Canvas::LateUpdate() {
    if (ScreenSize() != laidOutFor_) Layout();
}

void Canvas::Layout() {
    Vector2 screen = ScreenSize();
    laidOutFor_ = screen;
    scale_ = scaleWithScreenSize ? ComputeScale(screen, referenceResolution, matchWidthOrHeight) : 1.0f;
    size_ = screen / scale_;
    // A top-level canvas covers the screen: its centre is the screen's centre.
    if (!transform().parent() || !transform().parent()->gameObject().GetComponentInParent<Canvas>()) {
        transform().SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
        transform().SetLocalRotation(QuatIdentity());
        transform().SetLocalScale({scale_, scale_, 1});
    }
    // The new size must be set before Apply; without a rect of its own, the canvas applies its
    // direct children instead.
    if (auto* rt = gameObject().GetComponent<RectTransform>()) {
        rt->sizeDelta = size_;
        rt->Apply();
    } else {
        Transform& t = transform();
        for (size_t i = 0; i < t.childCount(); ++i)
            if (auto* child = t.GetChild(i)->gameObject().GetComponent<RectTransform>()) child->Apply();
    }
}

} // namespace platform
