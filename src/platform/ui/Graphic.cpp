#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Graphic::Fields(FieldSet<Graphic>& f) {
    f("color", &Graphic::color)("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }
Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Color Graphic::DrawColor() const {
    Color c(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a);
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>()) c.a *= g->alpha;
    return c;
}

void Image::Fields(FieldSet<Image>& f) {
    f.Inherit<Graphic>();
    f("sprite", &Image::sprite)("imageType", &Image::type)("fillMethod", &Image::fillMethod);
    f("fillOrigin", &Image::fillOrigin)("fillAmount", &Image::fillAmount)("fillClockwise", &Image::fillClockwise);
    f("preserveAspect", &Image::preserveAspect);
}

void RawImage::Fields(FieldSet<RawImage>& f) {
    f.Inherit<Graphic>();
    f("texture", &RawImage::texture)("uvRect", &RawImage::uvRect);
}

void Text::Fields(FieldSet<Text>& f) {
    f.Inherit<Graphic>();
    f("text", &Text::text)("fontSize", &Text::fontSize)("alignment", &Text::alignment)("fontStyle", &Text::fontStyle);
    f("richText", &Text::richText)("lineSpacing", &Text::lineSpacing)("bestFit", &Text::bestFit);
    f("bestFitMinSize", &Text::bestFitMinSize)("font", &Text::font);
}

void Mask::Fields(FieldSet<Mask>& f) { f("showMaskGraphic", &Mask::showMaskGraphic); }

void CanvasGroup::Fields(FieldSet<CanvasGroup>& f) {
    f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

} // namespace platform
