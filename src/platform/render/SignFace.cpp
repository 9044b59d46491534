#include "platform/render/SignFace.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/Font.h"

namespace platform {

namespace {

struct LineParts {
    std::string left, right; // right is empty for a centred line
    bool split = false;
};

LineParts Split(const std::string& line) {
    LineParts p;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) {
        p.left = line;
    } else {
        p.left = line.substr(0, tab);
        p.right = line.substr(tab + 1);
        p.split = true;
    }
    return p;
}

float Measure(Font& font, int size, const std::string& s) {
    float w = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = DecodeUtf8(s, i);
        const Font::Shape& g = font.ShapeFor(cp, size, false);
        if (prev) w += font.Kerning(prev, cp, size);
        w += g.glyph.advance;
        prev = cp;
    }
    return w;
}

// Ink coverage blended over the face, glyph by glyph (both bottom-up).
void DrawText(Font& font, int size, const std::string& s, float penX, float baseline, const Color& ink, Texture& t) {
    uint32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = DecodeUtf8(s, i);
        const Font::Shape& g = font.ShapeFor(cp, size, true);
        if (prev) penX += font.Kerning(prev, cp, size);
        prev = cp;
        const int dx0 = static_cast<int>(std::lround(penX + g.glyph.x0));
        const int dy0 = static_cast<int>(std::lround(baseline + g.glyph.y0));
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const float cover = g.coverage[static_cast<size_t>(y) * g.width + x] / 255.0f;
                if (cover <= 0) continue;
                const int px = dx0 + x, py = dy0 + y;
                if (px < 0 || py < 0 || px >= t.width() || py >= t.height()) continue;
                t.SetPixel(px, py, Lerp(t.GetPixel(px, py), ink, cover));
            }
        penX += g.glyph.advance;
    }
}

struct Box {
    float x0, y0, x1, y1; // the text area inside the border, pixels
};

Box TextArea(const SignFace& f) {
    const float b = std::max(1.0f, f.border * std::min(f.width, f.height));
    const float pad = b * 1.5f + 2;
    return {b + pad, b + pad * 0.5f, f.width - b - pad, f.height - b - pad * 0.5f};
}

// Text sizes come in steps, so that the signs of a world share the glyphs drawn at a few
// sizes.
constexpr int kSizeStep = 8;
int Stepped(int size) { return size > kSizeStep ? size / kSizeStep * kSizeStep : size; }

// The largest size at which every line fits the text area, its lines one above another.
int FitSize(const SignFace& f, Font& font, const Box& area) {
    const int n = static_cast<int>(f.lines.size());
    if (n == 0 || area.x1 <= area.x0 || area.y1 <= area.y0) return 0;
    int size = Stepped(std::clamp(static_cast<int>((area.y1 - area.y0) / n / 1.2f), 4, 200));
    for (int tries = 0; tries < 6; ++tries) {
        float widest = 0;
        for (const std::string& line : f.lines) {
            LineParts p = Split(line);
            float w = Measure(font, size, p.left) + (p.split ? Measure(font, size, p.right) + size * 0.8f : 0);
            widest = std::max(widest, w);
        }
        if (widest <= area.x1 - area.x0) return size;
        int smaller = Stepped(static_cast<int>(size * (area.x1 - area.x0) / widest));
        if (smaller >= size) smaller = size - 1;
        if (smaller < 4) return 4;
        size = smaller;
    }
    return size;
}

} // namespace

int SignTextSize(const SignFace& face, Font* font) {
    if (!font) return 0;
    return FitSize(face, *font, TextArea(face));
}

TextureRef DrawSignFace(const SignFace& f, Font* font) {
    auto t = std::make_shared<Texture>(f.width, f.height);
    const int b = static_cast<int>(std::max(1.0f, f.border * std::min(f.width, f.height)));
    // The border is inset a little, as on a real panel, with the ground showing round it.
    const int inset = std::max(1, b / 2);
    // Two colours by rows of bytes: the face is drawn for every sign as the world loads.
    auto bytes = [](const Color& c) {
        auto u = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
        return std::array<uint8_t, 4>{u(c.r), u(c.g), u(c.b), u(c.a)};
    };
    const auto ground = bytes(f.ground), ink = bytes(f.ink);
    uint8_t* px = t->pixels().data();
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            const int edge = std::min({x, y, t->width() - 1 - x, t->height() - 1 - y});
            const auto& c = edge >= inset && edge < inset + b ? ink : ground;
            std::copy(c.begin(), c.end(), px + (static_cast<size_t>(y) * t->width() + x) * 4);
        }
    t->name = "sign";
    if (!font || f.lines.empty()) return t;

    const Box area = TextArea(f);
    const int size = FitSize(f, *font, area);
    if (size <= 0) return t;
    const int n = static_cast<int>(f.lines.size());
    const float rowH = (area.y1 - area.y0) / n;
    // Capitals centred in each row: ascent is a little more than a capital's height.
    const float capital = font->Ascent(size) * 0.72f;
    for (int i = 0; i < n; ++i) {
        LineParts p = Split(f.lines[i]);
        const float rowTop = area.y1 - rowH * i;
        const float baseline = rowTop - rowH * 0.5f - capital * 0.5f;
        if (p.split) {
            DrawText(*font, size, p.left, area.x0, baseline, f.ink, *t);
            DrawText(*font, size, p.right, area.x1 - Measure(*font, size, p.right), baseline, f.ink, *t);
        } else {
            const float w = Measure(*font, size, p.left);
            DrawText(*font, size, p.left, (area.x0 + area.x1 - w) * 0.5f, baseline, f.ink, *t);
        }
    }
    return t;
}

} // namespace platform
