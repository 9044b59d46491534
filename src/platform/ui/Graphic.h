#pragma once
// The base of everything drawn on a canvas (images, raw images, texts): a colour, the
// tint of a control's transition, and whether it takes pointers.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class RectTransform;
class Canvas;

class Graphic : public Component {
public:
    Color color = Color::White();
    // Only raycast targets receive pointers.
    bool raycastTarget = true;

    static void Fields(FieldSet<Graphic>& f);
    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Colour after the selectable's tint and the canvas groups' alpha.
    Color DrawColor() const;
    // Tint set by a Button/Toggle/Slider transition.
    Color tint = Color::White();
    void CrossFadeColor(const Color& target) { tint = target; }
};

} // namespace platform
