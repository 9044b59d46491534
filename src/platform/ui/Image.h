#pragma once
// A sprite (or a plain rectangle of its colour) on a canvas: simple, nine-sliced, tiled
// or filled (bars and radial gauges).
#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Resource path of the sprite (empty: a plain rectangle of `color`).
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    static void Fields(FieldSet<Image>& f);
    void SetFillAmount(float v) { fillAmount = Clamp01(v); }
};

} // namespace platform
