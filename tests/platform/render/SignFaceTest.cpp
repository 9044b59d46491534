// A sign's face is drawn with its text: the ink lands where the layout puts it, longer
// lines are set smaller, the same sign comes out the same, and without a font the face
// keeps its ground and border.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/SignFace.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace {

const Color kBlue{0.1f, 0.3f, 0.7f, 1};

bool IsInk(const Color& c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; }

// Ink pixels in columns [x0, x1) of rows [y0, y1).
int InkIn(const Texture& t, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += IsInk(t.GetPixel(x, y)) ? 1 : 0;
    return n;
}

SignFace Face(std::vector<std::string> lines, int w = 512, int h = 256) {
    SignFace f;
    f.width = w, f.height = h;
    f.ground = kBlue;
    f.ink = Color::White();
    f.lines = std::move(lines);
    return f;
}

Font* FontOrSkip() { return Font::Default(true); }

} // namespace

TEST(SignFace, TextLandsInItsRowsFlushLeftAndRight) {
    Font* font = FontOrSkip();
    if (!font) GTEST_SKIP() << "no UI font on this machine";
    // Top row split by a tab (a place left, its distance right); bottom row empty.
    auto t = DrawSignFace(Face({"Ulm\t9 km", ""}), font);
    ASSERT_EQ(t->width(), 512);
    ASSERT_EQ(t->height(), 256);
    const int inner = 30; // well inside the border
    // Rows run bottom-up: the first line is the upper half.
    EXPECT_GT(InkIn(*t, inner, 200, 128, 256 - inner), 200) << "the place, flush left";
    EXPECT_GT(InkIn(*t, 330, 512 - inner, 128, 256 - inner), 200) << "its distance, flush right";
    EXPECT_EQ(InkIn(*t, 205, 270, 128, 256 - inner), 0) << "the gap between them";
    EXPECT_EQ(InkIn(*t, inner, 512 - inner, inner, 120), 0) << "the empty second line";
    // The border is ink, the ground beside it is the sign's colour.
    EXPECT_TRUE(IsInk(t->GetPixel(256, 256 - 10)));
    Color ground = t->GetPixel(256, 256 - 2);
    EXPECT_NEAR(ground.b, kBlue.b, 0.01f);

    // A line without a tab is centred.
    auto c = DrawSignFace(Face({"Bremen"}), font);
    const int left = InkIn(*c, 0, 256, inner, 256 - inner), right = InkIn(*c, 256, 512, inner, 256 - inner);
    EXPECT_GT(left, 200);
    EXPECT_NEAR(static_cast<double>(left) / right, 1.0, 0.35);
}

TEST(SignFace, LongLinesAreSetSmallerAndTheSameSignComesOutTheSame) {
    Font* font = FontOrSkip();
    if (!font) GTEST_SKIP() << "no UI font on this machine";
    const int shortSize = SignTextSize(Face({"Milan\t9 km", "Venice\t20 km"}), font);
    const int longSize = SignTextSize(Face({"Frankfurt am Main Hauptbahnhof\t519 km", "Venice\t20 km"}), font);
    EXPECT_GT(shortSize, 40);
    EXPECT_LT(longSize, shortSize);
    EXPECT_GE(longSize, 4);
    // More lines share the height.
    EXPECT_LT(SignTextSize(Face({"A", "B", "C", "D"}), font), SignTextSize(Face({"A"}), font));

    auto a = DrawSignFace(Face({"Leipzig\t249 km"}), font), b = DrawSignFace(Face({"Leipzig\t249 km"}), font);
    auto other = DrawSignFace(Face({"Leipzig\t248 km"}), font);
    EXPECT_EQ(a->pixels(), b->pixels());
    EXPECT_NE(a->pixels(), other->pixels());
}

TEST(SignFace, TheTextureKindReadsItsLinesAndDrawsWithoutAFontToo) {
    TextureDescription d;
    d.kind = "sign";
    d.width = 256, d.height = 128;
    d.color = kBlue, d.color2 = Color::White();
    d.thickness = 0.05f;
    d.lines = {"Berlin"};
    d.wrap = "clamp";
    std::string error;
    auto t = Texture::Generate(d, error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->wrapMode, WrapMode::Clamp);
    if (Font::Default(true)) {
        EXPECT_GT(InkIn(*t, 20, 236, 20, 108), 100);
    }
    // No font: the ground and the border, and nothing in the middle.
    auto bare = DrawSignFace(Face({"Berlin"}, 256, 128), nullptr);
    EXPECT_EQ(InkIn(*bare, 20, 236, 20, 108), 0);
    EXPECT_TRUE(IsInk(bare->GetPixel(128, 128 - 5)));
}

// Signs draw their glyphs one by one instead of baking an atlas at each large size; the
// letters must come out as the atlas has them (box, advance and every coverage byte), or
// the signs would change. Characters the font's ranges leave out fall back alike.
TEST(SignFace, AGlyphDrawnOnItsOwnIsTheAtlassGlyph) {
    Font* font = FontOrSkip();
    if (!font) GTEST_SKIP() << "no UI font on this machine";
    const uint32_t chars[] = {'A', 'g', 'W', '9', ' ', 0xFC /* u-umlaut */, 0x20AC /* euro */, 0x4E2D /* not held */};
    for (int size : {8, 23, 64, 200}) {
        const Font::Atlas& atlas = font->AtlasFor(size);
        EXPECT_FLOAT_EQ(font->Ascent(size), atlas.ascent) << size;
        const Texture& a = *atlas.texture;
        const int side = a.width();
        for (uint32_t cp : chars) {
            const Font::Glyph* g = atlas.Find(cp);
            ASSERT_NE(g, nullptr);
            const Font::Shape& s = font->ShapeFor(cp, size, true);
            SCOPED_TRACE("size " + std::to_string(size) + " U+" + std::to_string(cp));
            EXPECT_EQ(s.glyph.x0, g->x0);
            EXPECT_EQ(s.glyph.x1, g->x1);
            EXPECT_EQ(s.glyph.y0, g->y0);
            EXPECT_EQ(s.glyph.y1, g->y1);
            EXPECT_EQ(s.glyph.advance, g->advance);
            const int ax0 = static_cast<int>(std::lround(g->u0 * side)), ay0 = static_cast<int>(std::lround(g->v0 * side));
            ASSERT_EQ(s.width, static_cast<int>(std::lround(g->u1 * side)) - ax0);
            ASSERT_EQ(s.height, static_cast<int>(std::lround(g->v1 * side)) - ay0);
            int differ = 0;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    differ += s.coverage[static_cast<size_t>(y) * s.width + x] !=
                              a.pixels()[static_cast<size_t>(ay0 + y) * side + ax0 + x];
            EXPECT_EQ(differ, 0);
        }
    }
}
