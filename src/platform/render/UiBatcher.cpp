/*
 * Flattens the canvases on show into one vertex list and a list of draw and mask commands for each
 * frame. Build chooses and sorts the root canvases, and Visit walks their objects depth first, so
 * children land on top of their parents. A graphic first becomes triangles in reusable segments,
 * one for each texture it needs; Append then copies these to the list and joins them to the
 * previous command where it can. Commands hold plain texture pointers, so the textures have to be
 * kept alive elsewhere, for instance by the path cache. Text layouts, looked-up textures and work
 * buffers carry over from frame to frame to avoid repeated work.
 */
#include "platform/render/UiBatcher.h"

#include <algorithm>

#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Font.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// Clamped before the cast, as a float outside a byte's range may not be cast to one; the added
// half rounds to nearest, so 0.5 gives 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

// Depth is dropped: what lies on top is decided by the order of the commands alone.
UiVertex MakeVertex(const Vector3& p, const Vector2& uv, const Color& c) {
    return {p.x, p.y, uv.x, uv.y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// Maps the rectangle's 0..1 space onto its (possibly rotated or scaled) corners.
struct RectBasis {
    // Corners run bottom left, top left, top right, bottom right. The third is not read, so the
    // shape is taken to be a parallelogram.
    Vector3 origin, ex, ey; // ex, ey: the full width and height
    explicit RectBasis(const Vector3 c[4]) : origin(c[0]), ex(c[3] - c[0]), ey(c[1] - c[0]) {}
    Vector3 At(const Vector2& n) const { return origin + ex * n.x + ey * n.y; }
    // Lengths of the edges and not differences in x or y, so a rotated rectangle keeps its true
    // size.
    float width() const { return glm::length(ex); }
    float height() const { return glm::length(ey); }
};

// Multiplies the groups on the object and on all its ancestors: a group at 0.5 inside another at
// 0.5 gives 0.25.
float GroupAlpha(const Transform& t) {
    float a = 1;
    for (const Transform* p = &t; p; p = p->parent())
        if (auto* g = p->gameObject().GetComponent<CanvasGroup>()) a *= g->alpha;
    return a;
}

float WrapDegrees(float a) {
    // fmod keeps the sign of its input, so -90 stays -90 here and the next line makes it 270.
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// Where a ray from `p` (inside or on the unit square) at `deg` leaves the square.
Vector2 ExitPoint(const Vector2& p, float deg) {
    Vector2 d(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad));
    // The smallest t over the sides the ray heads for is the first one it meets. From the centre
    // at 45 degrees both sides give 0.707, which lands on the corner (1, 1).
    float t = 1e9f;
    // The small threshold matters for rays along a side: the cosine of 90 degrees comes out as a
    // tiny non-zero number, and from (0, 0) the left side would then stop the ray at t = 0.
    if (d.x > 1e-6f) t = std::min(t, (1 - p.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -p.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - p.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -p.y / d.y);
    if (t > 1e8f) t = 0;
    // Rounding may leave the point a hair outside the square, which would push vertices past the
    // rectangle.
    return glm::clamp(p + d * t, Vector2(0), Vector2(1));
}

} // namespace

std::vector<Vector2> UiBatcher::FillTriangles(const Image& img) {
    std::vector<Vector2> tris;
    FillTriangles(img, tris);
    return tris;
}

// Gives points in the rectangle's 0..1 space, three to a triangle. Nothing filled leaves the list
// empty. The caller's vector is refilled, so its memory serves again in the next frame.
void UiBatcher::FillTriangles(const Image& img, std::vector<Vector2>& tris) {
    tris.clear();
    float amount = Clamp01(img.fillAmount);
    if (amount <= 0) return;
    auto box = [&](Vector2 a, Vector2 b) {
        for (const Vector2& p : {a, Vector2(b.x, a.y), b, a, b, Vector2(a.x, b.y)}) tris.push_back(p);
    };
    using FM = Image::FillMethod;
    int origin = img.fillOrigin;
    if (img.fillMethod == FM::Horizontal) {
        // Origin 1 fills from the right: an amount of 0.3 covers x from 0.7 to 1. Any other origin
        // fills from the left.
        if (origin == 1) box({1 - amount, 0}, {1, 1});
        else box({0, 0}, {amount, 1});
        return;
    }
    if (img.fillMethod == FM::Vertical) {
        // Origin 1 fills downwards from the top, any other origin upwards from the bottom.
        if (origin == 1) box({0, 1 - amount}, {1, 1});
        else box({0, 0}, {1, amount});
        return;
    }
    // Radial fills sweep from a pivot: a corner (90), an edge's middle (180) or the centre (360).
    Vector2 pivot;
    float start, sweep;
    float dirSign = img.fillClockwise ? -1.0f : 1.0f; // angles grow counter-clockwise
    if (img.fillMethod == FM::Radial90) {
        static const Vector2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // For each corner, the angle of the diagonal that points into the rectangle.
        static const float inward[4] = {45, -45, -135, 135};
        int o = Clamp(origin, 0, 3);
        pivot = pivots[o];
        // The quarter turn is centred on that diagonal. From the bottom left, clockwise, it starts
        // at 45 + 45 = 90 degrees (straight up), and an amount of 0.5 ends it at 45.
        start = inward[o] - dirSign * 45.0f;
        sweep = dirSign * 90.0f * amount;
    } else if (img.fillMethod == FM::Radial180) {
        static const Vector2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        // For each edge, the angle pointing from its middle into the rectangle. Clockwise from the
        // bottom edge the sweep starts at 90 + 90 = 180 degrees, to the left, and a full one ends
        // at 0.
        static const float inward[4] = {90, 0, -90, 180};
        int o = Clamp(origin, 0, 3);
        pivot = pivots[o];
        start = inward[o] - dirSign * 90.0f;
        sweep = dirSign * 180.0f * amount;
    } else {
        // Starting directions for origins 0 to 3: down, right, up and left of the centre.
        static const float starts[4] = {-90, 0, 90, 180};
        pivot = {0.5f, 0.5f};
        start = starts[Clamp(origin, 0, 3)];
        sweep = dirSign * 360.0f * amount;
    }
    float span = std::abs(sweep);
    // The start, the corners passed and the end: at most six points.
    std::pair<float, Vector2> pts[6];
    size_t count = 0;
    // Each point is stored with how far into the sweep it lies, so the start is 0 whatever its
    // real angle.
    pts[count++] = {0.0f, ExitPoint(pivot, start)};
    static const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Vector2& c : corners) {
        Vector2 d = c - pivot;
        // In a quarter fill the pivot is itself a corner, which has no direction from itself.
        if (glm::length(d) < 1e-6f) continue;
        float a = std::atan2(d.y, d.x) * kRad2Deg;
        // Measures how far the sweep turns before it passes this corner. Clockwise from 90
        // degrees, the top right corner seen from the centre at 45 is 45 degrees in, and the top
        // left at 135 is 315 in.
        float r = sweep < 0 ? WrapDegrees(start - a) : WrapDegrees(a - start);
        // A corner right at the start or end is already there as an exit point, and adding it
        // again would give a triangle with no area.
        if (r > 1e-4f && r < span - 1e-4f) pts[count++] = {r, c};
    }
    pts[count++] = {span, ExitPoint(pivot, start + sweep)};
    // The corners were tried in a fixed order that need not match the sweep; unsorted, the fan's
    // triangles would overlap.
    for (size_t i = 1; i < count; ++i) // by angle; a handful of points
        for (size_t j = i; j > 0 && pts[j].first < pts[j - 1].first; --j) std::swap(pts[j], pts[j - 1]);
    // A fan around the pivot. Following the rectangle's corners keeps its outline straight: a full
    // turn from the bottom has six points and gives five triangles. Their winding follows the
    // direction of the sweep.
    for (size_t i = 0; i + 1 < count; ++i) {
        tris.push_back(pivot);
        tris.push_back(pts[i].second);
        tris.push_back(pts[i + 1].second);
    }
}

std::shared_ptr<Texture> UiBatcher::Lookup(const std::string& path) {
    if (path.empty()) return nullptr;
    // Content may be reopened elsewhere (tests); what we remember belongs to one folder.
    static const std::string none;
    // The static empty string gives the reference something lasting to refer to while no content
    // is open.
    const std::string& root = Content::IsOpen() ? Content::Root().native() : none;
    if (root != contentRoot_) {
        textures_.clear();
        contentRoot_ = root;
    }
    auto it = textures_.find(path);
    // Tests that an entry exists and not that it holds a texture, since a remembered failure is an
    // entry holding null.
    if (it != textures_.end()) return it->second;
    auto t = LoadTexture(path); // logs what is wrong, once: a miss is remembered as null
    textures_[path] = t;
    return t;
}

// Takes over a segment left from an earlier object when there is one, keeping its vertex memory.
// Growing the vector may move it, so a reference to an earlier segment must not be used after this
// call.
UiBatcher::Segment& UiBatcher::NewSegment(const Texture* texture) {
    if (segmentCount_ == segments_.size()) segments_.push_back({nullptr, {}});
    Segment& seg = segments_[segmentCount_++];
    seg.texture = texture;
    seg.vertices.clear();
    return seg;
}

const Texture* UiBatcher::SolidTexture(Vector2& uv) const {
    // The atlas just used, when it is one, keeps the batch going.
    if (!list_.commands.empty()) {
        // Only a draw command can be extended, so after a mask command plain white is used. A box
        // without a sprite that follows a text thus takes a white texel of the font atlas and
        // joins its command.
        const UiCommand& last = list_.commands.back();
        if (last.kind == UiCommand::Kind::Draw && last.texture && Font::WhiteTexel(last.texture, uv))
            return last.texture;
    }
    uv = {0.5f, 0.5f};
    return Texture::White().get();
}

// Adds one segment of triangles, laid out by the image's type. Without a sprite it is drawn as a
// plain colour.
void UiBatcher::EmitImage(Image& img, const Vector3 corners[4]) {
    Color color = img.DrawColor();
    // A fully clear image leaves no segment at all. If it carries a mask, Visit then falls back to
    // the object's rectangle.
    if (color.a <= 0) return;
    RectBasis basis(corners);
    auto sprite = Lookup(img.sprite);
    Vector2 solidUv;
    const Texture* tex = sprite ? sprite.get() : SolidTexture(solidUv);
    // Without a sprite every vertex reads the same white texel, so the colour alone shows, even
    // inside a font atlas.
    auto uvOf = [&](const Vector2& n) { return sprite ? n : solidUv; };

    // The part of the rectangle the sprite covers when its aspect is kept.
    Vector2 lo(0), hi(1);
    if (img.preserveAspect && sprite && basis.width() > 0 && basis.height() > 0) {
        // A square sprite in a 200 x 100 rectangle has aspect 1 against 2, so its width shrinks to
        // half and it covers x from 0.25 to 0.75. In a 100 x 200 rectangle the same happens to the
        // height.
        float spriteAspect = static_cast<float>(sprite->width()) / sprite->height();
        float rectAspect = basis.width() / basis.height();
        if (rectAspect > spriteAspect) {
            float w = spriteAspect / rectAspect;
            lo.x = 0.5f - w * 0.5f, hi.x = 0.5f + w * 0.5f;
        } else {
            float h = rectAspect / spriteAspect;
            lo.y = 0.5f - h * 0.5f, hi.y = 0.5f + h * 0.5f;
        }
    }
    // The reference stays good because nothing below makes another segment.
    Segment& seg = NewSegment(tex);
    auto put = [&](const Vector2& n, const Vector2& uv) { seg.vertices.push_back(MakeVertex(basis.At(n), uv, color)); };
    // Two triangles that share the diagonal from a to b, with `ua` and `ub` the texture
    // coordinates at those corners.
    auto quad = [&](Vector2 a, Vector2 b, Vector2 ua, Vector2 ub) {
        put(a, ua), put({b.x, a.y}, {ub.x, ua.y}), put(b, ub);
        put(a, ua), put(b, ub), put({a.x, b.y}, {ua.x, ub.y});
    };

    if (img.type == Image::Type::Filled) {
        FillTriangles(img, fill_);
        // Positions are moved into the part kept for the aspect, but the texture coordinates stay
        // those of the fill, so a partial fill uncovers the sprite and does not squeeze it.
        for (const Vector2& n : fill_) put(lo + n * (hi - lo), uvOf(n));
    } else if (img.type == Image::Type::Sliced && sprite && sprite->border != Vector4(0)) {
        // Nine parts: the corners keep their size, the edges and the middle stretch.
        RectTransform* rt = img.rectTransform();
        // Screen pixels to one unit of the rectangle. It makes the borders grow with the canvas
        // scale; 1 stands in when the rectangle has no width to divide by.
        float unitsToPx = rt && rt->rect().width > 0 ? basis.width() / rt->rect().width : 1.0f;
        Vector4 b = sprite->border; // left, bottom, right, top in sprite pixels
        // Keeps the divisions below from dividing by zero when the rectangle is flat.
        float w = std::max(basis.width(), 1e-3f), h = std::max(basis.height(), 1e-3f);
        float l = b.x * unitsToPx / w, r = b.z * unitsToPx / w, bo = b.y * unitsToPx / h, t = b.w * unitsToPx / h;
        // Borders wider than the rectangle would cross over; they then meet in the middle and the
        // centre column shrinks to nothing.
        if (l + r > 1) l = r = 0.5f;
        if (bo + t > 1) bo = t = 0.5f;
        // A 64 pixel wide sprite with borders of 16, drawn 320 pixels wide at scale 1, is cut at
        // 0.05 and 0.95 of the rectangle and at 0.25 and 0.75 of the sprite.
        float xs[4] = {0, l, 1 - r, 1}, ys[4] = {0, bo, 1 - t, 1};
        float us[4] = {0, b.x / sprite->width(), 1 - b.z / sprite->width(), 1};
        float vs[4] = {0, b.y / sprite->height(), 1 - b.w / sprite->height(), 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
    } else if (img.type == Image::Type::Tiled && sprite) {
        RectTransform* rt = img.rectTransform();
        float unitsToPx = rt && rt->rect().width > 0 ? basis.width() / rt->rect().width : 1.0f;
        // How often the sprite fits: 320 pixels with a 64 pixel sprite at scale 2 gives 2.5.
        // Coordinates past 1 repeat the picture only if the sprite's wrap mode is repeat.
        Vector2 repeat(basis.width() / (sprite->width() * unitsToPx), basis.height() / (sprite->height() * unitsToPx));
        quad({0, 0}, {1, 1}, {0, 0}, repeat);
    } else {
        // Also reached by sliced images without a border or sprite and by tiled images without a
        // sprite.
        quad(lo, hi, uvOf({0, 0}), uvOf({1, 1}));
    }
}

void UiBatcher::EmitRawImage(RawImage& img, const Vector3 corners[4]) {
    Color color = img.DrawColor();
    if (color.a <= 0) return;
    // A texture set directly wins over the path. This pointer goes at the end of the function; the
    // segment's plain one relies on the image or the path cache to keep the texture alive.
    std::shared_ptr<Texture> tex = img.textureObject ? img.textureObject : Lookup(img.texture);
    RectBasis basis(corners);
    Segment& seg = NewSegment(tex ? tex.get() : Texture::White().get());
    // x and y are the offset and z and w the size: (0.5, 0, 0.5, 1) shows the right half of the
    // texture.
    Vector4 r = img.uvRect;
    auto put = [&](Vector2 n) { seg.vertices.push_back(MakeVertex(basis.At(n), {r.x + n.x * r.z, r.y + n.y * r.w}, color)); };
    put({0, 0}), put({1, 0}), put({1, 1});
    put({0, 0}), put({1, 1}), put({0, 1});
}

namespace {

// The glyph pointer serves to measure while laying out; when drawing, EmitText looks the glyph up
// again.
struct LaidChar {
    uint32_t cp;
    Color color;
    bool bold, italic;
    float x; // pen position on its line
    const Font::Glyph* glyph;
};
// Character positions start from 0 on each line; alignment is added only when the line is drawn.
struct Line {
    std::vector<LaidChar> chars;
    float width = 0;
};

// Greedy word wrap at `maxWidth` pixels; "\n" always breaks.
std::vector<Line> LayOut(const std::vector<TextRun>& runs, Font& regular, Font* bold, int px, float maxWidth) {
    Font::Atlas& ra = regular.AtlasFor(px);
    // Null when there is no separate bold face. Bold runs then use the regular glyphs, and
    // EmitText thickens them by drawing them twice.
    Font::Atlas* ba = bold && bold != &regular ? &bold->AtlasFor(px) : nullptr;
    std::vector<Line> lines(1);
    int breakAt = -1; // index in the current line after which it may wrap (a space)
    uint32_t prev = 0;
    for (const TextRun& run : runs) {
        size_t i = 0;
        while (i < run.text.size()) {
            uint32_t cp = DecodeUtf8(run.text, i);
            // Skipped so that "\r\n" breaks the line once.
            if (cp == '\r') continue;
            if (cp == '\n') {
                lines.emplace_back();
                breakAt = -1;
                // No kerning between characters on either side of a line break.
                prev = 0;
                continue;
            }
            if (cp == '\t') cp = ' ';
            Font::Atlas& atlas = run.bold && ba ? *ba : ra;
            Font& font = run.bold && ba ? *bold : regular;
            const Font::Glyph* g = atlas.Find(cp);
            // A character the atlas cannot supply takes no room, and its neighbours are kerned as
            // if it were not there.
            if (!g) continue;
            Line& line = lines.back();
            float kern = prev ? font.Kerning(prev, cp, px) : 0;
            float x = line.width + kern;
            // Leaves room for the shifted second copy of a thickened glyph: one pixel up to size
            // 24, two at size 48. It must match the shift EmitText uses.
            float adv = g->advance + (run.bold && !ba ? std::max(1.0f, px / 24.0f) : 0);
            // Spaces may hang over the edge, as they do not show. An empty line takes its first
            // character however narrow the width, so the layout always moves on. The half pixel
            // forgives rounding, and a width of 0 or less turns wrapping off.
            if (maxWidth > 0 && cp != ' ' && x + adv > maxWidth + 0.5f && !line.chars.empty()) {
                Line next;
                // With no space to break at, the line is cut inside the word and this character
                // opens the next one.
                if (breakAt >= 0) {
                    // Carry the word after the last space to a new line; drop the space.
                    next.chars.assign(line.chars.begin() + breakAt + 1, line.chars.end());
                    line.chars.resize(breakAt);
                    float shift = next.chars.empty() ? 0 : next.chars.front().x;
                    for (auto& c : next.chars) c.x -= shift;
                    next.width = line.width - shift;
                    line.width = line.chars.empty() ? 0 : line.chars.back().x + line.chars.back().glyph->advance;
                }
                lines.push_back(std::move(next));
                breakAt = -1;
                Line& nl = lines.back();
                x = nl.width + (nl.chars.empty() ? 0 : kern);
            }
            Line& cur = lines.back();
            // Taken before the character is added, so it is the index of the space itself.
            if (cp == ' ') breakAt = static_cast<int>(cur.chars.size());
            cur.chars.push_back({cp, run.color, run.bold, run.italic, x, g});
            cur.width = x + adv;
            prev = cp;
        }
    }
    // Trailing spaces do not count for alignment.
    for (Line& l : lines) {
        while (!l.chars.empty() && l.chars.back().cp == ' ') l.chars.pop_back();
        l.width = l.chars.empty() ? 0 : l.chars.back().x + l.chars.back().glyph->advance;
    }
    return lines;
}

} // namespace

// A text's layout and what it was made from: while none of that changes, the layout is used
// again (a frame of unchanged texts lays out and allocates nothing).
struct UiBatcher::TextLayout {
    // The inputs, as they were when the lines were made. Colour is among them because it is stored
    // in each character; position is not, so a text that only moves keeps its layout.
    std::string text;
    Color base;
    float groupAlpha = 1, width = 0, height = 0, unitsToPx = 1, lineSpacing = 1;
    int fontSize = 0, bestFitMinSize = 0;
    Text::Style style = Text::Style::Normal;
    bool richText = true, bestFit = false;

    std::vector<Line> lines;
    int px = 1;
    float lineHeight = 0;
    // Lets Build find the layouts that have gone out of use.
    uint64_t drawnInFrame = 0;

    // Compares exactly: a tiny difference costs only a new layout. Any new property that affects
    // the lines must be compared here and stored in EmitText, or a stale layout would be drawn.
    bool Matches(const Text& t, const Color& b, float alpha, float w, float h, float units) const {
        return text == t.text && base == b && groupAlpha == alpha && width == w && height == h && unitsToPx == units &&
               lineSpacing == t.lineSpacing && fontSize == t.fontSize && bestFitMinSize == t.bestFitMinSize &&
               style == t.fontStyle && richText == t.richText && bestFit == t.bestFit;
    }
};

// Both are defined here, where TextLayout is complete, because the unique pointers to it cannot be
// destroyed without its definition.
UiBatcher::UiBatcher() = default;
UiBatcher::~UiBatcher() = default;

// Lays the text out only if something that shapes it has changed, then turns each visible
// character into a quad, or two. Regular and bold glyphs go to separate segments because they come
// from different atlas textures.
void UiBatcher::EmitText(Text& text, const Vector3 corners[4], float rectWidth) {
    if (text.text.empty()) return;
    Color base = text.DrawColor();
    if (base.a <= 0) return;
    bool wantBold = text.fontStyle == Text::Style::Bold || text.fontStyle == Text::Style::BoldAndItalic;
    bool wantItalic = text.fontStyle == Text::Style::Italic || text.fontStyle == Text::Style::BoldAndItalic;
    Font* regular = Font::Default(false);
    if (!regular) return; // reported once by Font::Default
    Font* bold = Font::Default(true);

    RectBasis basis(corners);
    float w = basis.width(), h = basis.height();
    if (w <= 0 || h <= 0) return;
    // Font sizes are given in the rectangle's units: 200 units shown 400 pixels wide give 2, so
    // size 14 is laid out at 28 pixels and stays sharp.
    float unitsToPx = rectWidth > 0 ? w / rectWidth : 1.0f;
    float groupAlpha = GroupAlpha(text.transform());

    // Kept by the component's address. That is enough, because Matches turns down a layout left by
    // another text that lived there.
    std::unique_ptr<TextLayout>& cached = layouts_[&text];
    if (!cached) cached = std::make_unique<TextLayout>();
    TextLayout& layout = *cached;
    layout.drawnInFrame = frame_;
    // A layout made just now has no lines yet, which forces the first pass whatever its default
    // inputs are.
    if (!layout.Matches(text, base, groupAlpha, w, h, unitsToPx) || layout.lines.empty()) {
        std::vector<TextRun> runs;
        if (text.richText) {
            runs = RichText::Parse(text.text, base);
            for (auto& r : runs) {
                // Runs with a colour of their own from the markup get the group's fading here;
                // those in the base colour are left as they are.
                if (r.color != base) r.color.a *= groupAlpha;
                r.bold = r.bold || wantBold;
                r.italic = r.italic || wantItalic;
            }
        } else {
            runs.push_back({text.text, base, wantBold, wantItalic});
        }
        int px = std::max(1, static_cast<int>(std::lround(text.fontSize * unitsToPx)));
        int minPx = std::max(1, static_cast<int>(std::lround(text.bestFitMinSize * unitsToPx)));
        // Best fit tries one pixel less each time until the lines fit or the smallest size is
        // reached, and each try is a full layout. Without it the first layout stands, even when it
        // overflows.
        for (;;) {
            layout.lines = LayOut(runs, *regular, bold, px, w);
            layout.lineHeight = regular->AtlasFor(px).lineHeight() * text.lineSpacing;
            bool fits = layout.lines.size() * layout.lineHeight <= h + 0.5f;
            for (auto& l : layout.lines) fits = fits && l.width <= w + 0.5f;
            if (!text.bestFit || fits || px <= minPx) break;
            --px;
        }
        layout.px = px;
        layout.text = text.text;
        layout.base = base;
        layout.groupAlpha = groupAlpha;
        layout.width = w, layout.height = h, layout.unitsToPx = unitsToPx;
        layout.lineSpacing = text.lineSpacing;
        layout.fontSize = text.fontSize, layout.bestFitMinSize = text.bestFitMinSize;
        layout.style = text.fontStyle;
        layout.richText = text.richText, layout.bestFit = text.bestFit;
    }
    const int px = layout.px;
    const float lineHeight = layout.lineHeight;
    const std::vector<Line>& lines = layout.lines;
    Font::Atlas& atlas = regular->AtlasFor(px);
    Font::Atlas* boldAtlas = bold != regular ? &bold->AtlasFor(px) : nullptr;

    // Alignments are numbered row by row, three to a row: 4 gives 1 and 1, the centre, and 6 gives
    // 0 and 2, the lower left.
    int a = static_cast<int>(text.alignment);
    int hAlign = a % 3, vAlign = a / 3; // 0 left/upper, 1 centre/middle, 2 right/lower
    float blockH = lines.size() * lineHeight;
    // Height of the block's top edge above the rectangle's bottom. Two lines of 20 in a height of
    // 100 give 100 for upper, 70 for middle and 40 for lower.
    float top = vAlign == 0 ? h : vAlign == 1 ? (h + blockH) * 0.5f : blockH;
    Vector3 ex = basis.ex / w, ey = basis.ey / h; // one pixel along each axis
    bool axisAligned = std::abs(ex.y) < 1e-4f && std::abs(ey.x) < 1e-4f;

    // By index: making the second segment may move the first.
    NewSegment(atlas.texture.get());
    const size_t regularIndex = segmentCount_ - 1;
    // Without a separate bold atlas this segment has no texture, but it also stays empty and
    // Append passes over it.
    NewSegment(boldAtlas ? boldAtlas->texture.get() : nullptr);
    const size_t boldIndex = segmentCount_ - 1;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float baseline = top - li * lineHeight - atlas.ascent;
        float left = hAlign == 0 ? 0 : hAlign == 1 ? (w - line.width) * 0.5f : w - line.width;
        // Whole pixel steps keep the glyphs crisp. On a rotated text they would not match the
        // screen's pixels, so it is left alone.
        if (axisAligned) left = std::round(left), baseline = std::round(baseline);
        for (const LaidChar& c : line.chars) {
            if (c.cp == ' ') continue;
            bool realBold = c.bold && boldAtlas;
            // Looked up afresh: a kept layout must not hold on to a glyph of another atlas.
            const Font::Glyph* g = realBold ? boldAtlas->Find(c.cp) : atlas.Find(c.cp);
            // Glyphs without any width have nothing to draw.
            if (!g || g->x1 <= g->x0) continue;
            Segment& seg = segments_[realBold ? boldIndex : regularIndex];
            float x = left + c.x;
            // Italics are made by shearing: a point 10 pixels above the baseline moves 2 to the
            // right, and one below it moves left.
            float slant = c.italic ? 0.2f : 0.0f;
            auto emit = [&](float dx) {
                // Glyph pixels are laid along the rectangle's own axes, so the text turns with it.
                auto P = [&](float gx, float gy) { return basis.origin + ex * (x + dx + gx + slant * gy) + ey * (baseline + gy); };
                Vector3 p00 = P(g->x0, g->y0), p10 = P(g->x1, g->y0), p11 = P(g->x1, g->y1), p01 = P(g->x0, g->y1);
                seg.vertices.push_back(MakeVertex(p00, {g->u0, g->v0}, c.color));
                seg.vertices.push_back(MakeVertex(p10, {g->u1, g->v0}, c.color));
                seg.vertices.push_back(MakeVertex(p11, {g->u1, g->v1}, c.color));
                seg.vertices.push_back(MakeVertex(p00, {g->u0, g->v0}, c.color));
                seg.vertices.push_back(MakeVertex(p11, {g->u1, g->v1}, c.color));
                seg.vertices.push_back(MakeVertex(p01, {g->u0, g->v1}, c.color));
            };
            emit(0);
            if (c.bold && !realBold) emit(std::max(1.0f, px / 24.0f)); // no bold face: draw twice
        }
    }
}

// Finds the corners, drops what is off the frame and passes the rest on by type; a graphic of
// another type adds nothing.
void UiBatcher::EmitGraphic(Graphic& g) {
    RectTransform* rt = g.rectTransform();
    if (!rt) return;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Nothing outside the frame is worth sending.
    float x0 = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    float x1 = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    float y0 = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    float y1 = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    // Compares the box around the corners, which may keep a rotated graphic that just misses the
    // frame but does not drop one that shows. A graphic that only touches the edge is kept.
    if (x1 < 0 || y1 < 0 || x0 > width_ || y0 > height_) return;
    if (auto* img = dynamic_cast<Image*>(&g)) EmitImage(*img, corners);
    else if (auto* raw = dynamic_cast<RawImage*>(&g)) EmitRawImage(*raw, corners);
    else if (auto* text = dynamic_cast<Text*>(&g)) EmitText(*text, corners, rt->rect().width);
}

// Copies the current object's segments to the list in the order they were made, all at one mask
// depth.
void UiBatcher::Append(int maskDepth) {
    for (size_t i = 0; i < segmentCount_; ++i) {
        const Segment& s = segments_[i];
        if (s.vertices.empty()) continue;
        uint32_t first = static_cast<uint32_t>(list_.vertices.size());
        list_.vertices.insert(list_.vertices.end(), s.vertices.begin(), s.vertices.end());
        // Fetched afresh for each segment, because adding a command may move the vector.
        UiCommand* last = list_.commands.empty() ? nullptr : &list_.commands.back();
        // Joining needs the same texture and depth and vertices that follow on directly. Two
        // labels from one atlas with 60 and 90 vertices then make one command of 150.
        if (last && last->kind == UiCommand::Kind::Draw && last->texture == s.texture && last->maskDepth == maskDepth &&
            last->firstVertex + last->vertexCount == first) {
            last->vertexCount += static_cast<uint32_t>(s.vertices.size());
            continue;
        }
        UiCommand c;
        c.kind = UiCommand::Kind::Draw;
        c.texture = s.texture;
        c.firstVertex = first;
        c.vertexCount = static_cast<uint32_t>(s.vertices.size());
        c.maskDepth = maskDepth;
        list_.commands.push_back(c);
    }
}

// Emits the object and then its children, in order. An inactive object hides its whole subtree,
// while a disabled graphic hides only itself.
void UiBatcher::Visit(SceneObject& obj, int maskDepth) {
    if (!obj.activeSelf()) return;
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
    for (auto& c : obj.components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        // Only the first live graphic and the first live mask on an object count.
        if (!graphic) graphic = dynamic_cast<Graphic*>(c.get());
        if (!mask) mask = dynamic_cast<Mask*>(c.get());
    }
    // This object's segments are used up before its children are visited.
    segmentCount_ = 0;
    if (graphic) EmitGraphic(*graphic);
    Transform& t = obj.transform();
    if (mask) {
        // The mask's shape marks the stencil; its children draw only where it is marked.
        const Texture* tex = Texture::White().get();
        // One buffer shared by all masks. It is copied to the list before the children are
        // visited, so a mask nested inside may overwrite it.
        std::vector<UiVertex>& shape = maskShape_;
        shape.clear();
        bool drawn = false;
        for (size_t i = 0; i < segmentCount_; ++i) {
            const Segment& s = segments_[i];
            shape.insert(shape.end(), s.vertices.begin(), s.vertices.end()), tex = s.texture;
            drawn = drawn || !s.vertices.empty();
        }
        // Nothing was emitted, because there is no graphic or it is clear or off the frame. The
        // mask then takes the object's whole rectangle.
        if (shape.empty()) {
            if (auto* rt = obj.GetComponent<RectTransform>()) {
                Vector3 c[4];
                rt->GetWorldCorners(c);
                Color none(1, 1, 1, 1);
                // The same two triangles as an ordinary quad, in the corner order of
                // GetWorldCorners.
                for (int i : {0, 3, 2, 0, 2, 1}) shape.push_back(MakeVertex(c[i], {0.5f, 0.5f}, none));
            }
        }
        UiCommand push;
        push.kind = UiCommand::Kind::PushMask;
        push.texture = tex;
        push.firstVertex = static_cast<uint32_t>(list_.vertices.size());
        push.vertexCount = static_cast<uint32_t>(shape.size());
        push.maskDepth = maskDepth;
        // The rectangle used as a fallback only marks the stencil and must not appear as a white
        // box, whatever the mask's setting.
        push.showMaskGraphic = mask->showMaskGraphic && drawn;
        list_.vertices.insert(list_.vertices.end(), shape.begin(), shape.end());
        list_.commands.push_back(push);
        // Visited between push and pop, one level deeper, so that they are clipped by this mask
        // and by those around it.
        for (size_t i = 0; i < t.childCount(); ++i) Visit(t.GetChild(i)->gameObject(), maskDepth + 1);
        // Names the same vertices as the push, so the same shape can be taken off the stencil
        // again. Its depth is the one the children were drawn at.
        UiCommand pop = push;
        pop.kind = UiCommand::Kind::PopMask;
        pop.maskDepth = maskDepth + 1;
        list_.commands.push_back(pop);
        return;
    }
    Append(maskDepth);
    for (size_t i = 0; i < t.childCount(); ++i) Visit(t.GetChild(i)->gameObject(), maskDepth);
}

// Returns the batcher's own list, which the next call clears and fills again. Without a runtime
// the list is empty.
UiDrawList& UiBatcher::Build(int width, int height) {
    list_.Clear();
    width_ = width;
    height_ = height;
    ++frame_;
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return list_;
    std::vector<Canvas*>& roots = roots_;
    roots.clear();
    for (Canvas* c : Canvas::allCanvases()) {
        const Scene* scene = c->gameObject().scene();
        // Canvases in scenes other than the active and the persistent one are not drawn.
        if (c->IsDestroyed() || (scene != &rt->persistentScene() && scene != &rt->activeScene())) continue;
        Transform* p = c->transform().parent();
        // Adding a nested canvas here as well would draw it twice, since Visit reaches it through
        // its parent.
        if (p && p->gameObject().GetComponentInParent<Canvas>()) continue; // drawn with its parent canvas
        roots.push_back(c);
    }
    // Serials are unique: the order is total without a stable sort's buffer.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        // Lower orders come first and so lie underneath; equal ones go by serial, which keeps
        // their order the same from frame to frame.
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject().serial() < b->gameObject().serial();
    });
    // Canvases lay themselves out in LateUpdate when the screen size changes.
    for (Canvas* c : roots) Visit(c->gameObject(), 0);
    // Layouts of texts not drawn for a few seconds go (the text may be gone: its address
    // may be taken by another, whose layout is then made afresh as its inputs differ).
    if (frame_ % 300 == 0)
        std::erase_if(layouts_, [this](const auto& e) { return e.second->drawnInFrame + 300 < frame_; });
    return list_;
}

} // namespace platform
