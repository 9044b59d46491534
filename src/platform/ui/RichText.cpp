/*
 * Turns tagged text into runs of uniform colour and style. Parse scans once from left to right,
 * holding a stack of colours and depth counters for bold and italic, and closes the current run
 * whenever a recognised tag changes one of them. ParseColor decides whether a colour tag is valid,
 * and Strip reuses Parse, so both agree on what counts as a tag.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <map>

namespace platform {

// Accepts a name in lower case or # with 6 or 8 hex digits, optionally inside matching quotes. On
// failure `out` is left untouched.
bool RichText::ParseColor(const std::string& value, Color& out) {
    static const std::map<std::string, Color> named = {
        {"red", Color(1, 0, 0)},        {"green", Color(0, 0.5f, 0)},    {"blue", Color(0, 0, 1)},
        {"white", Color(1, 1, 1)},      {"black", Color(0, 0, 0)},       {"yellow", Color(1, 1, 0)},
        {"orange", Color(1, 0.65f, 0)}, {"grey", Color(0.5f, 0.5f, 0.5f)}, {"gray", Color(0.5f, 0.5f, 0.5f)},
        {"cyan", Color(0, 1, 1)},       {"magenta", Color(1, 0, 1)},     {"lime", Color(0, 1, 0)},
    };
    std::string v = value;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (auto it = named.find(v); it != named.end()) {
        out = it->second;
        return true;
    }
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    int bytes[4] = {0, 0, 0, 255};
    // Each pass reads one byte from two digits: "#FF8000" gives 255, 128, 0, and alpha keeps its
    // preset 255 unless a fourth pair follows.
    for (size_t i = 1; i < v.size(); i += 2) {
        int b = 0;
        for (size_t k = i; k < i + 2; ++k) {
            // The cast to unsigned char matters: tolower is undefined for negative values, which
            // non-ASCII bytes can be.
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(v[k])));
            int d = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
            if (d < 0) return false;
            b = b * 16 + d;
        }
        bytes[(i - 1) / 2] = b;
    }
    out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

std::vector<TextRun> RichText::Parse(const std::string& text, const Color& base) {
    std::vector<TextRun> runs;
    // The bottom entry is the base colour; "/color" pops only above it, so colors.back() is always
    // valid.
    std::vector<Color> colors{base};
    int bold = 0, italic = 0;
    std::string cur;
    auto flush = [&] {
        if (cur.empty()) return;
        runs.push_back({cur, colors.back(), bold > 0, italic > 0});
        cur.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                Color c;
                if (tag.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), c)) {
                    // Flush comes before the state change in every branch, so that pending text
                    // keeps the style it was read under: "a<b>b" gives a plain "a" and a bold "b".
                    flush();
                    colors.push_back(c);
                } else if (tag == "/color" && colors.size() > 1) {
                    flush();
                    colors.pop_back();
                } else if (tag == "b") {
                    flush();
                    ++bold;
                } else if (tag == "/b" && bold > 0) {
                    flush();
                    --bold;
                } else if (tag == "i") {
                    flush();
                    ++italic;
                } else if (tag == "/i" && italic > 0) {
                    flush();
                    --italic;
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // After an unhandled tag only the "<" is copied and scanning resumes right behind it, so
        // in "<x<b>" the inner "<b>" still takes effect.
        cur += text[i++];
    }
    flush();
    return runs;
}

std::string RichText::Strip(const std::string& text) {
    std::string out;
    for (const auto& r : Parse(text, Color::White())) out += r.text;
    return out;
}

} // namespace platform
