/*
 * Finds a TrueType font, keeps its bytes in memory and turns characters into pixel boxes and
 * coverage by two routes. AtlasFor bakes the whole set in kRanges into one texture per size, while
 * ShapeFor measures or draws a single glyph; both clamp the size to 4..200. The position of an
 * atlas's white block goes into a process-wide table under its own mutex, and the destructor takes
 * it out again. ShapeFor locks its cache, but AtlasFor changes atlases_ without a lock, so calls
 * to it on one font must not overlap.
 */
#include "platform/render/Font.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#ifdef LONGHAUL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/core/Log.h"

namespace platform {

namespace fs = std::filesystem;

// stb_truetype does not copy the file: `info` points into `data`, so the bytes must stay unchanged
// and in place for as long as the font is used.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

// What the game's texts use: ASCII, Latin-1, Latin Extended-A, typographic punctuation,
// the euro sign and the trade mark sign.
const std::pair<uint32_t, uint32_t> kRanges[] = {
    {32, 126}, {160, 383}, {0x2013, 0x2014}, {0x2018, 0x201E}, {0x2022, 0x2022},
    {0x2026, 0x2026}, {0x20AC, 0x20AC}, {0x2122, 0x2122}, {0xFFFD, 0xFFFD},
};
// Both the height of the strip kept free at the top of the bitmap and the side of the white square
// drawn in its left corner.
constexpr int kWhiteRows = 4;

// Guards the WhiteTexels table only, not a font's own maps.
std::mutex& AtlasMutex() {
    static auto* m = new std::mutex();
    return *m;
}
// Kept for the whole run: fonts still alive at exit may ask it while statics go away.
std::unordered_map<const Texture*, Vector2>& WhiteTexels() {
    static auto* m = new std::unordered_map<const Texture*, Vector2>();
    return *m;
}

// The user's folders come before the system ones, so a font installed there wins. HOME itself is
// listed so that the ".fonts" subfolder resolves to ~/.fonts.
std::vector<std::string> FontDataDirs() {
    std::vector<std::string> dirs;
    if (const char* home = std::getenv("HOME")) {
        dirs.push_back(std::string(home) + "/.local/share");
        dirs.push_back(std::string(home));
    }
    std::string xdg = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
    // A variable that is set but empty counts as unset.
    if (xdg.empty()) xdg = "/usr/local/share:/usr/share";
    std::stringstream ss(xdg);
    std::string d;
    while (std::getline(ss, d, ':'))
        if (!d.empty()) dirs.push_back(d);
    return dirs;
}

} // namespace

// Falls back from the character to U+FFFD, then to '?'. Null comes back only when the atlas holds
// none of the three, so callers of a hand-filled atlas must check for it.
const Font::Glyph* Font::Atlas::Find(uint32_t cp) const {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find(0xFFFD);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find('?');
    return it != glyphs.end() ? &it->second : nullptr;
}

// The table is keyed by address. An entry left behind could match a new texture allocated at the
// same place and pass it off as a font atlas.
Font::~Font() {
    std::lock_guard lock(AtlasMutex());
    for (auto& [size, atlas] : atlases_) WhiteTexels().erase(atlas->texture.get());
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open font file '" + path + "'";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The empty test has to come first, because the stb calls read the file's header without
    // knowing its length.
    if (impl->data.empty() ||
        !stbtt_InitFont(&impl->info, impl->data.data(), stbtt_GetFontOffsetForIndex(impl->data.data(), 0))) {
        error = "'" + path + "' is not a TrueType font";
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    // Only the pointer moves; the Impl stays where it is on the heap, so the addresses held in
    // `info` remain valid.
    f->impl_ = std::move(impl);
    f->path_ = path;
    return f;
}

// Tries the environment variable, then fontconfig if built in, then the known folders, and returns
// the first hit or an empty string. `tried` is appended to as the search goes, also when it
// succeeds. A variable that names no regular file does not end the search.
std::string Font::FindDefaultFontFile(bool bold, std::vector<std::string>& tried) {
    const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    if (const char* env = std::getenv(bold ? "LONGHAUL_FONT_BOLD" : "LONGHAUL_FONT")) {
        tried.push_back(std::string(env) + " (" + (bold ? "LONGHAUL_FONT_BOLD" : "LONGHAUL_FONT") + ")");
        if (fs::is_regular_file(env)) return env;
    }
#ifdef LONGHAUL_HAVE_FONTCONFIG
    {
        tried.push_back(std::string("fontconfig: DejaVu Sans") + (bold ? " Bold" : ""));
        std::string found;
        if (FcInit()) {
            FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:bold" : "DejaVu Sans"));
            // Both substitutions must be applied to the pattern before FcFontMatch is called.
            FcConfigSubstitute(nullptr, pat, FcMatchPattern);
            FcDefaultSubstitute(pat);
            FcResult result;
            if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
                FcChar8* fileName = nullptr;
                // The string belongs to `match`, so it is copied into `found` before the pattern
                // is destroyed.
                if (FcPatternGetString(match, FC_FILE, 0, &fileName) == FcResultMatch && fileName)
                    found = reinterpret_cast<const char*>(fileName);
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pat);
            // The file name is all we keep; fontconfig's tables go until the next lookup
            // (held, they read as a leak at exit in a run that drew sign faces headless).
            FcFini();
        }
        // fontconfig always answers with something; only DejaVu Sans itself will do.
        if (!found.empty() && fs::path(found).filename() == file && fs::is_regular_file(found)) return found;
    }
#endif
    static const char* kSubdirs[] = {"fonts/truetype/dejavu", "fonts/TTF", "fonts/dejavu", "fonts/dejavu-sans-fonts",
                                     "fonts/truetype", "fonts", ".fonts"};
    for (const auto& dir : FontDataDirs())
        for (const char* sub : kSubdirs) {
            fs::path p = fs::path(dir) / sub / file;
            tried.push_back(p.string());
            // With an error code, a folder that cannot be read counts as a miss instead of
            // throwing and ending the search.
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    return "";
}

// Lists at most six of the places searched: with nine tried, the text shows six and "... and 3
// more". `message` is left alone when the font is found.
bool Font::CheckDefaultFont(std::string& message) {
    std::vector<std::string> tried;
    if (!FindDefaultFontFile(false, tried).empty()) return true;
    std::string places;
    for (size_t i = 0; i < tried.size() && i < 6; ++i) places += "\n  " + tried[i];
    if (tried.size() > 6) places += "\n  ... and " + std::to_string(tried.size() - 6) + " more";
    message = "no UI font: DejaVu Sans (DejaVuSans.ttf) was not found. Install the package fonts-dejavu-core "
              "(apt-get install fonts-dejavu-core) or set LONGHAUL_FONT to a .ttf file; texts are not drawn "
              "until then. Looked in:" +
              places;
    return false;
}

Font* Font::Default(bool bold) {
    static std::unique_ptr<Font> regular, boldFont;
    static bool triedRegular = false, triedBold = false;
    std::unique_ptr<Font>& slot = bold ? boldFont : regular;
    bool& tried = bold ? triedBold : triedRegular;
    if (!tried) {
        // Set before the attempt, so a failed search is neither repeated nor logged again on later
        // calls.
        tried = true;
        std::vector<std::string> places;
        std::string path = FindDefaultFontFile(bold, places);
        std::string error;
        if (!path.empty()) slot = Load(path, error);
        // A missing bold face is not reported, since the call below goes on to the regular one,
        // which reports its own failure.
        if (!slot && !bold) {
            std::string message;
            if (path.empty()) CheckDefaultFont(message);
            else message = "no UI font: " + error + "; install fonts-dejavu-core or set LONGHAUL_FONT to a .ttf file";
            Log::Error(message);
        }
    }
    if (!slot && bold) return Default(false); // bold falls back to regular, drawn thicker
    return slot.get();
}

// Returns the cached atlas or bakes a new one. The map holds atlases by pointer, so a returned
// reference stays good while other sizes are added, until the font is destroyed.
Font::Atlas& Font::AtlasFor(int pixelSize) {
    pixelSize = Clamp(pixelSize, 4, 200);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return *it->second;
    auto atlas = std::make_unique<Atlas>();
    atlas->pixelSize = pixelSize;
    float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(pixelSize));
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
    atlas->ascent = asc * scale;
    atlas->descent = desc * scale;
    atlas->lineGap = gap * scale;

    int glyphCount = 0;
    for (auto& r : kRanges) glyphCount += static_cast<int>(r.second - r.first + 1);
    // Estimates the side from the glyph count and a generous cell. At 16 px the cell is 22, and
    // 333 glyphs * 22 * 22 * 1.2 is about 193,400 texels, so the side doubles from 64 up to 512.
    float cell = pixelSize * 1.25f + 2;
    int side = 64;
    while (side * side < glyphCount * cell * cell * 1.2f) side *= 2;

    std::vector<unsigned char> bitmap;
    std::vector<stbtt_packedchar> chars(glyphCount);
    // Packs again at twice the side until everything fits. From 4096 up the result is taken as it
    // is; at 200 px the estimate is already 8192, so there is just one attempt.
    for (;;) {
        bitmap.assign(static_cast<size_t>(side) * side, 0);
        stbtt_pack_context pc;
        // The top rows stay out of the packing: they hold the white block.
        if (!stbtt_PackBegin(&pc, bitmap.data() + kWhiteRows * side, side, side - kWhiteRows, side, 1, nullptr)) break;
        std::vector<stbtt_pack_range> ranges;
        int offset = 0;
        for (auto& r : kRanges) {
            stbtt_pack_range pr{};
            pr.font_size = static_cast<float>(pixelSize);
            pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
            pr.num_chars = static_cast<int>(r.second - r.first + 1);
            // The ranges fill consecutive slices of `chars`, in kRanges order. The loop that
            // builds the glyphs counts `index` in that same order, so the two must change
            // together.
            pr.chardata_for_range = chars.data() + offset;
            offset += pr.num_chars;
            ranges.push_back(pr);
        }
        int ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pc);
        if (ok || side >= 4096) break;
        side *= 2;
    }
    // Written after the packing loop, because each attempt clears the bitmap.
    for (int y = 0; y < kWhiteRows; ++y)
        for (int x = 0; x < kWhiteRows; ++x) bitmap[static_cast<size_t>(y) * side + x] = 255;

    // Our textures run bottom-up; the packer writes top-down.
    auto tex = std::make_shared<Texture>(side, side, TextureFormat::R8);
    for (int y = 0; y < side; ++y)
        std::copy_n(&bitmap[static_cast<size_t>(y) * side], side, &tex->pixels()[static_cast<size_t>(side - 1 - y) * side]);
    tex->filterMode = FilterMode::Bilinear;
    tex->wrapMode = WrapMode::Clamp;
    tex->name = "font atlas " + std::to_string(pixelSize) + "px";
    atlas->texture = tex;
    float inv = 1.0f / side;
    // The middle of the 4x4 block, two texels in from the left and the top. Bilinear filtering
    // there blends white texels only.
    atlas->whiteUv = {kWhiteRows * 0.5f * inv, 1.0f - kWhiteRows * 0.5f * inv};

    int index = 0;
    for (auto& r : kRanges)
        for (uint32_t cp = r.first; cp <= r.second; ++cp, ++index) {
            const stbtt_packedchar& c = chars[index];
            Glyph g;
            g.x0 = c.xoff;
            g.x1 = c.xoff2;
            // The packer measures y downwards from the baseline, so signs flip and top and bottom
            // swap: yoff -12 and yoff2 3 become y1 = 12 and y0 = -3.
            g.y0 = -c.yoff2; // bottom
            g.y1 = -c.yoff;  // top
            g.u0 = c.x0 * inv;
            g.u1 = c.x1 * inv;
            // Rows below the white block were packed from row kWhiteRows down.
            g.v1 = 1.0f - (c.y0 + kWhiteRows) * inv;
            g.v0 = 1.0f - (c.y1 + kWhiteRows) * inv;
            g.advance = c.xadvance;
            atlas->glyphs[cp] = g;
        }
    {
        std::lock_guard lock(AtlasMutex());
        WhiteTexels()[tex.get()] = atlas->whiteUv;
    }
    Atlas& ref = *atlas;
    atlases_[pixelSize] = std::move(atlas);
    return ref;
}

namespace {
bool InRanges(uint32_t cp) {
    for (auto& r : kRanges)
        if (cp >= r.first && cp <= r.second) return true;
    return false;
}
} // namespace

// Works in two stages under one lock: the box and advance on first request, the coverage on the
// first request with `draw`. A caller that passed false should read only the box and advance,
// since another thread may fill in the coverage after the lock is released.
const Font::Shape& Font::ShapeFor(uint32_t codepoint, int pixelSize, bool draw) {
    pixelSize = Clamp(pixelSize, 4, 200);
    if (!InRanges(codepoint)) codepoint = 0xFFFD; // what the atlas's Find falls back to
    // The entry is filled in under the lock; a map's entries stay where they are as it grows.
    std::lock_guard lock(shapesMutex_);
    // The codepoint was replaced above, before the key is made, so characters outside the set
    // share one U+FFFD entry per size.
    Shape& s = shapes_[static_cast<uint64_t>(pixelSize) << 32 | codepoint];
    if (!s.measured) {
        s.measured = true;
        // The box as the atlas packer works it out (one pixel of padding, no oversampling).
        const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(pixelSize));
        const int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
        int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &lsb);
        stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        s.width = x1 - x0;
        s.height = y1 - y0;
        s.glyph.x0 = static_cast<float>(x0);
        s.glyph.x1 = static_cast<float>(x0 + s.width);
        s.glyph.y0 = -static_cast<float>(y0 + s.height);
        s.glyph.y1 = -static_cast<float>(y0);
        s.glyph.advance = scale * static_cast<float>(advance);
    }
    if (draw && !s.drawn) {
        s.drawn = true;
        // A glyph with no ink, such as the space, counts as drawn and keeps its coverage empty.
        if (s.width > 0 && s.height > 0) {
            const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(pixelSize));
            const int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
            std::vector<uint8_t> topDown(static_cast<size_t>(s.width) * s.height, 0);
            stbtt_MakeGlyphBitmapSubpixel(&impl_->info, topDown.data(), s.width, s.height, s.width, scale, scale, 0, 0,
                                          glyph);
            s.coverage.resize(topDown.size());
            // Flips the rows, since stb draws from the top down and the coverage is stored
            // bottom-up.
            for (int y = 0; y < s.height; ++y)
                std::copy_n(&topDown[static_cast<size_t>(s.height - 1 - y) * s.width], s.width,
                            &s.coverage[static_cast<size_t>(y) * s.width]);
        }
    }
    return s;
}

float Font::Ascent(int pixelSize) const {
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(Clamp(pixelSize, 4, 200)));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
    return asc * scale;
}

// Takes the codepoints as given, without the U+FFFD fallback that ShapeFor applies. The font-unit
// result is scaled to pixels and not rounded.
float Font::Kerning(uint32_t a, uint32_t b, int pixelSize) const {
    float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(Clamp(pixelSize, 4, 200)));
    return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b)) * scale;
}

// The pointer serves only as a key and is not dereferenced, so null or an ordinary texture simply
// gives false, with `uv` untouched.
bool Font::WhiteTexel(const Texture* t, Vector2& uv) {
    std::lock_guard lock(AtlasMutex());
    auto it = WhiteTexels().find(t);
    if (it == WhiteTexels().end()) return false;
    uv = it->second;
    return true;
}

// Needs i < s.size(), as the first byte is read unchecked. It moves `i` on by at least one, so a
// loop over the string ends.
uint32_t DecodeUtf8(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits give the length; a stray continuation byte gets 0. A sequence cut
    // off by the end of the string is also malformed.
    int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits. For E2 82 AC the mask is 0x0F, leaving 2; adding six
    // bits from each following byte gives 0x82, then 0x20AC.
    uint32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh: C3
            // 41 gives U+FFFD and then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

} // namespace platform
