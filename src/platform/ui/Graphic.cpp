/*
 * Gives canvas graphics their shared fields, the lookup of their rectangle and canvas, and the
 * final colour to draw.
 */
#include "platform/ui/Graphic.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Graphic::Fields(FieldSet<Graphic>& f) {
    f("color", &Graphic::color)("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }
Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

// Group alphas multiply from the graphic's own object up to the root: alpha 1 under two groups of
// 0.5 draws at 0.25.
Color Graphic::DrawColor() const {
    Color c(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a);
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>()) c.a *= g->alpha;
    return c;
}

} // namespace platform
