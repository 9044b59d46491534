/*
 * Declares the two RawImage fields that content can set, besides those of Graphic.
 */
#include "platform/ui/RawImage.h"

#include "platform/content/Fields.h"

namespace platform {

void RawImage::Fields(FieldSet<RawImage>& f) {
    f.Inherit<Graphic>();
    f("texture", &RawImage::texture)("uvRect", &RawImage::uvRect);
}

} // namespace platform
