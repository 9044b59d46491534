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

float Measure(Font& font, const Font::Atlas& atlas, const std::string& s) {
    float w = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = DecodeUtf8(s, i);
        const Font::Glyph* g = atlas.Find(cp);
        if (!g) continue;
        if (prev) w += font.Kerning(prev, cp, atlas.pixelSize);
        w += g->advance;
        prev = cp;
    }
    return w;
}

// Ink coverage blended over the face, glyph by glyph from the atlas (both bottom-up).
void DrawText(Font& font, const Font::Atlas& atlas, const std::string& s, float penX, float baseline, const Color& ink,
              Texture& t) {
    const Texture& a = *atlas.texture;
    const int side = a.width();
    uint32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = DecodeUtf8(s, i);
        const Font::Glyph* g = atlas.Find(cp);
        if (!g) continue;
        if (prev) penX += font.Kerning(prev, cp, atlas.pixelSize);
        prev = cp;
        const int ax0 = static_cast<int>(std::lround(g->u0 * side)), ax1 = static_cast<int>(std::lround(g->u1 * side));
        const int ay0 = static_cast<int>(std::lround(g->v0 * side)), ay1 = static_cast<int>(std::lround(g->v1 * side));
        const int dx0 = static_cast<int>(std::lround(penX + g->x0)), dy0 = static_cast<int>(std::lround(baseline + g->y0));
        for (int y = ay0; y < ay1; ++y)
            for (int x = ax0; x < ax1; ++x) {
                const float cover = a.pixels()[static_cast<size_t>(y) * side + x] / 255.0f;
                if (cover <= 0) continue;
                const int px = dx0 + (x - ax0), py = dy0 + (y - ay0);
                if (px < 0 || py < 0 || px >= t.width() || py >= t.height()) continue;
                t.SetPixel(px, py, Lerp(t.GetPixel(px, py), ink, cover));
            }
        penX += g->advance;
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

// Text sizes come in steps, so that the signs of a world share a few font atlases (each
// size bakes one, which costs more than drawing the faces).
constexpr int kSizeStep = 8;
int Stepped(int size) { return size > kSizeStep ? size / kSizeStep * kSizeStep : size; }

// The largest size at which every line fits the text area, its lines one above another.
int FitSize(const SignFace& f, Font& font, const Box& area) {
    const int n = static_cast<int>(f.lines.size());
    if (n == 0 || area.x1 <= area.x0 || area.y1 <= area.y0) return 0;
    int size = Stepped(std::clamp(static_cast<int>((area.y1 - area.y0) / n / 1.2f), 4, 200));
    for (int tries = 0; tries < 6; ++tries) {
        const Font::Atlas& atlas = font.AtlasFor(size);
        float widest = 0;
        for (const std::string& line : f.lines) {
            LineParts p = Split(line);
            float w = Measure(font, atlas, p.left) + (p.split ? Measure(font, atlas, p.right) + size * 0.8f : 0);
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
    const Font::Atlas& atlas = font->AtlasFor(size);
    const int n = static_cast<int>(f.lines.size());
    const float rowH = (area.y1 - area.y0) / n;
    // Capitals centred in each row: ascent is a little more than a capital's height.
    const float capital = atlas.ascent * 0.72f;
    for (int i = 0; i < n; ++i) {
        LineParts p = Split(f.lines[i]);
        const float rowTop = area.y1 - rowH * i;
        const float baseline = rowTop - rowH * 0.5f - capital * 0.5f;
        if (p.split) {
            DrawText(*font, atlas, p.left, area.x0, baseline, f.ink, *t);
            DrawText(*font, atlas, p.right, area.x1 - Measure(*font, atlas, p.right), baseline, f.ink, *t);
        } else {
            const float w = Measure(*font, atlas, p.left);
            DrawText(*font, atlas, p.left, (area.x0 + area.x1 - w) * 0.5f, baseline, f.ink, *t);
        }
    }
    return t;
}

} // namespace platform
