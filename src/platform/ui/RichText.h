#pragma once
// Rich-text colour tags: "<color=#FF0000>red</color>" or "<color=red>". The tags stay in
// a Text's string; the renderer splits the string into coloured runs.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool italic = false;
};

class RichText {
public:
    // Splits `text` into runs; unknown or malformed tags are kept as plain text.
    static std::vector<TextRun> Parse(const std::string& text, const Color& base);
    // The text without its tags.
    static std::string Strip(const std::string& text);
    static bool ParseColor(const std::string& value, Color& out);
};

} // namespace platform
