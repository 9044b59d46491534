#pragma once
// A screen-space canvas. Its children lay out in reference units; the canvas scales
// them to the screen with the usual "scale with screen size" rule.
#include <functional>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Canvas : public Component {
public:
    Vector2 referenceResolution{1280, 720};
    // 0 matches the width, 1 the height, in between blends them (in log space).
    float matchWidthOrHeight = 0.5f;
    // Canvases draw and take pointers in this order; higher is on top.
    int sortingOrder = 0;
    // When false, the canvas uses a scale of 1 (one unit = one pixel).
    bool scaleWithScreenSize = true;

    static void Fields(FieldSet<Canvas>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // The enabled canvases on active objects, in no particular order: the UI is drawn
    // from these each frame rather than by looking through every component of the world.
    static const std::vector<Canvas*>& allCanvases();

    float scaleFactor() const { return scale_; }
    // The canvas rectangle in reference units (the screen divided by the scale).
    Vector2 size() const { return size_; }
    // Lays the canvas and everything under it out for the current screen size.
    void Layout();

    // Where screen sizes come from; the window sets it, tests may too.
    static std::function<Vector2()> screenSizeProvider;
    static Vector2 ScreenSize();
    static float ComputeScale(const Vector2& screen, const Vector2& reference, float match);

private:
    int registryIndex_ = -1;
    Vector2 laidOutFor_{-1, -1};
    Vector2 size_{1280, 720};
    float scale_ = 1;
};

} // namespace platform
