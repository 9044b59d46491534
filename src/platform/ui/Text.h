#pragma once
// A text on a canvas, with rich-text tags, alignment and best fit.
#include <string>
#include <utility>

#include "platform/ui/Graphic.h"

namespace platform {

class Text : public Graphic {
public:
    enum class Anchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };
    enum class Style { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
    std::string text;
    int fontSize = 14;
    Anchor alignment = Anchor::UpperLeft;
    Style fontStyle = Style::Normal;
    bool richText = true;
    float lineSpacing = 1.0f;
    // Shrinks the font (down to bestFitMinSize) until the text fits.
    bool bestFit = false;
    int bestFitMinSize = 10;
    std::string font; // a font name; empty: the default UI font

    Text() { raycastTarget = false; }
    static void Fields(FieldSet<Text>& f);
    void SetText(std::string t) { text = std::move(t); }
};

} // namespace platform
