/*
 * Declares which Text fields content can set, on top of Graphic's; the strings are the field names
 * and need not follow a member's renaming.
 */
#include "platform/ui/Text.h"

#include "platform/content/Fields.h"

namespace platform {

void Text::Fields(FieldSet<Text>& f) {
    f.Inherit<Graphic>();
    f("text", &Text::text)("fontSize", &Text::fontSize)("alignment", &Text::alignment)("fontStyle", &Text::fontStyle);
    f("richText", &Text::richText)("lineSpacing", &Text::lineSpacing)("bestFit", &Text::bestFit);
    f("bestFitMinSize", &Text::bestFitMinSize)("font", &Text::font);
}

} // namespace platform
