/*
 * Adds the sprite, fill and aspect settings to the fields inherited from Graphic; content sets the
 * type member as "imageType".
 */
#include "platform/ui/Image.h"

#include "platform/content/Fields.h"

namespace platform {

void Image::Fields(FieldSet<Image>& f) {
    f.Inherit<Graphic>();
    f("sprite", &Image::sprite)("imageType", &Image::type)("fillMethod", &Image::fillMethod);
    f("fillOrigin", &Image::fillOrigin)("fillAmount", &Image::fillAmount)("fillClockwise", &Image::fillClockwise);
    f("preserveAspect", &Image::preserveAspect);
}

} // namespace platform
