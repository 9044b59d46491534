#pragma once
// The UI font: DejaVu Sans, found through fontconfig or in the standard font folders
// (LONGHAUL_FONT may name another .ttf file). Glyphs are baked into one atlas per pixel
// size; each atlas also holds a white block so plain rectangles batch with text.
//
// Without a font, texts are not drawn and one error says what to install.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace platform {

class Font {
public:
    struct Glyph {
        // Box relative to the pen on the baseline, y up, in pixels.
        float x0, y0, x1, y1;
        // Atlas coordinates (v up).
        float u0, v0, u1, v1;
        float advance;
    };
    struct Atlas {
        int pixelSize = 0;
        std::shared_ptr<Texture> texture; // one channel, coverage
        std::unordered_map<uint32_t, Glyph> glyphs;
        float ascent = 0, descent = 0, lineGap = 0; // pixels; descent is negative
        Vector2 whiteUv{0, 0};
        float lineHeight() const { return ascent - descent + lineGap; }
        const Glyph* Find(uint32_t codepoint) const;
    };

    ~Font();
    // Loads a TrueType file; false with `error` set when it cannot.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);

    // The UI font (regular or bold), loaded on first use; null when no font was found
    // (reported once, naming what to install).
    static Font* Default(bool bold = false);
    // Where the default font would come from, and every place that was tried.
    static std::string FindDefaultFontFile(bool bold, std::vector<std::string>& tried);
    // Whether the default font can be found, with the message shown when it cannot.
    static bool CheckDefaultFont(std::string& message);

    // The atlas for a pixel size (sizes are clamped to 4..200).
    Atlas& AtlasFor(int pixelSize);

    // One glyph drawn on its own, for texts drawn once into a texture (the faces of road
    // signs): their sizes run large, where an atlas of every glyph costs 16 MiB a size
    // for the dozen letters a sign uses. The same box, advance and coverage as the glyph
    // of AtlasFor(pixelSize) (and, like the atlas, U+FFFD for a character it does not hold).
    struct Shape {
        Glyph glyph{};                 // the box and the advance (u, v unused)
        int width = 0, height = 0;     // the coverage image
        std::vector<uint8_t> coverage; // rows bottom-up; empty until drawn
        bool measured = false, drawn = false;
    };
    // `draw` false gives the box and advance alone (cheap: for measuring). May be called
    // from more than one thread (signs are drawn on a loading helper too).
    const Shape& ShapeFor(uint32_t codepoint, int pixelSize, bool draw);
    // The atlas's ascent at that size, without baking the atlas.
    float Ascent(int pixelSize) const;
    float Kerning(uint32_t a, uint32_t b, int pixelSize) const;
    const std::string& path() const { return path_; }

    // If `t` is a font atlas, where its white block is.
    static bool WhiteTexel(const Texture* t, Vector2& uv);

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::unordered_map<int, std::unique_ptr<Atlas>> atlases_;
    std::unordered_map<uint64_t, Shape> shapes_; // by size << 32 | codepoint
    std::mutex shapesMutex_;
};

// Decodes one UTF-8 sequence at s[i], advancing i; malformed bytes give U+FFFD.
uint32_t DecodeUtf8(const std::string& s, size_t& i);

} // namespace platform
