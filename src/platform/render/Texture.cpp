/*
 * Turns texture descriptions into pixels and ties them to the content system. JSON is read into a
 * description and checked, then either passed to the surface or sign drawing code or shaded one
 * pixel at a time by a function chosen from the kind. Loading by path asks the prefetcher first
 * and draws on the spot when it has nothing; fields that refer to a texture accept a path or an
 * inline description and end in the same code. An id that is not reused names each texture to the
 * GPU side, and a version counter tells it when the pixels have changed. Render textures share the
 * class but hold no pixels here.
 */
#include "platform/render/Texture.h"

#include <atomic>

#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/render/ProceduralNoise.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Font.h"
#include "platform/render/SignFace.h"
#include "platform/render/SurfaceTextures.h"
#include "platform/render/TextureFields.h"
#include "platform/render/TexturePrefetch.h"

namespace platform {

namespace {
// Atomic because the prefetch helper thread makes textures while the loading thread does too.
// Counting starts at 1, so no texture gets id 0.
std::atomic<uint64_t> g_nextTextureId{1};
// Bounds each side of generated and render textures alike; at the limit an RGBA8 image takes 4096
// * 4096 * 4 bytes, 64 MiB.
constexpr int kMaxTextureSize = 4096;

// Clamping comes first because casting a float outside 0..255 to a byte is undefined. The added
// half rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }
} // namespace

// Links content keys to members: a member added to the description must be listed here as well
// before content can set it.
void TextureDescription::Fields(FieldSet<TextureDescription>& f) {
    f("kind", &TextureDescription::kind)("width", &TextureDescription::width)("height", &TextureDescription::height);
    f("color", &TextureDescription::color)("color2", &TextureDescription::color2)("cells", &TextureDescription::cells);
    f("count", &TextureDescription::count)("vertical", &TextureDescription::vertical)("flip", &TextureDescription::flip)("scale", &TextureDescription::scale);
    f("thickness", &TextureDescription::thickness)("seed", &TextureDescription::seed);
    f("style", &TextureDescription::style);
    f("filter", &TextureDescription::filter)("wrap", &TextureDescription::wrap)("border", &TextureDescription::border);
    f("lines", &TextureDescription::lines);
}

// Sizes below 1 are raised to 1, so there is at least one pixel. Every byte starts at 255: opaque
// white in RGBA8, full alpha in R8.
Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format), id_(g_nextTextureId++) {
    pixels_.assign(static_cast<size_t>(width_) * height_ * (format_ == TextureFormat::RGBA8 ? 4 : 1), 255);
}

// GPU copies are kept by id, so the id has to be released when the texture goes.
Texture::~Texture() { RenderResources::Release(RenderResources::Kind::Texture, id_); }

// The old image is not kept or scaled: all bytes become 0, which is clear black and not the
// constructor's white. Apply then marks the GPU copy as out of date.
void Texture::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<size_t>(width_) * height_ * (format_ == TextureFormat::RGBA8 ? 4 : 1), 0);
    Apply();
}

// Coordinates outside the image read the nearest edge pixel. A texture without CPU pixels, such as
// a render texture, reads as clear.
Color Texture::GetPixel(int x, int y) const {
    x = Clamp(x, 0, width_ - 1);
    y = Clamp(y, 0, height_ - 1);
    if (pixels_.empty()) return Color::Clear();
    if (format_ == TextureFormat::R8) {
        float v = pixels_[static_cast<size_t>(y) * width_ + x] / 255.0f;
        // An R8 texture holds coverage only, so its value comes back as the alpha of white;
        // SetPixel stores alpha to match.
        return {1, 1, 1, v};
    }
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

// Writes outside the image are dropped, where GetPixel would clamp them. The version is left
// alone, so many pixels can be set before a single Apply.
void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
    if (format_ == TextureFormat::R8) {
        pixels_[static_cast<size_t>(y) * width_ + x] = ToByte(c.a);
        return;
    }
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
}

std::shared_ptr<Texture> Texture::Solid(const Color& c, int width, int height) {
    auto t = std::make_shared<Texture>(width, height);
    // Loops over the texture's own size, as the constructor may have raised the one asked for.
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, c);
    t->name = "solid";
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    // Made on the first call and kept to the end of the program, so plain pointers to it (the UI's
    // draw commands hold them) stay valid. Everyone shares this one object: changing it changes
    // every user.
    static const std::shared_ptr<Texture> white = [] {
        auto t = Solid(Color::White(), 1, 1);
        t->name = "white";
        t->filterMode = FilterMode::Point;
        return t;
    }();
    return white;
}

// Checks size, filter and wrap before any drawing, so a wrong description costs no pixel work. It
// also runs on the prefetch helper thread, so it must not touch state that belongs to the loading
// thread.
std::shared_ptr<Texture> Texture::Generate(const TextureDescription& d, std::string& error) {
    if (d.width < 1 || d.height < 1 || d.width > kMaxTextureSize || d.height > kMaxTextureSize) {
        error = "texture size " + std::to_string(d.width) + "x" + std::to_string(d.height) + " is outside 1.." +
                std::to_string(kMaxTextureSize);
        return nullptr;
    }
    FilterMode filter;
    if (d.filter == "point") filter = FilterMode::Point;
    else if (d.filter == "bilinear") filter = FilterMode::Bilinear;
    else if (d.filter == "trilinear") filter = FilterMode::Trilinear;
    else {
        error = "unknown texture filter '" + d.filter + "' (point, bilinear, trilinear)";
        return nullptr;
    }
    WrapMode wrap;
    if (d.wrap == "repeat") wrap = WrapMode::Repeat;
    else if (d.wrap == "clamp") wrap = WrapMode::Clamp;
    else {
        error = "unknown texture wrap '" + d.wrap + "' (repeat, clamp)";
        return nullptr;
    }

    // Settings that belong to the texture and not to its pixels, applied the same way to surfaces
    // and shaded kinds. Signs set filter and wrap themselves and keep the name and border they
    // were drawn with.
    auto finish = [&](std::shared_ptr<Texture> t) {
        t->name = d.kind;
        t->filterMode = filter;
        t->wrapMode = wrap;
        t->border = d.border;
        return t;
    };
    if (IsSurfaceKind(d.kind)) {
        auto t = std::make_shared<Texture>(d.width, d.height);
        if (!DrawSurface(d, *t, error)) return nullptr;
        return finish(t);
    }
    if (d.kind == "sign") {
        SignFace face;
        face.width = d.width, face.height = d.height;
        face.ground = d.color, face.ink = d.color2;
        // For a sign, the description's thickness serves as the width of the face's border, held
        // to 0..1.
        face.border = Clamp01(d.thickness);
        face.lines = d.lines;
        // The font is looked up only when there is text, so a blank sign does not need one.
        auto t = DrawSignFace(face, face.lines.empty() ? nullptr : Font::Default(true));
        t->filterMode = filter;
        t->wrapMode = wrap;
        return t;
    }

    // Gives the colour at a pixel's centre, with u and v between 0 and 1 and v growing upwards
    // from the bottom row. The lambdas copy what they need from the description.
    std::function<Color(float u, float v, int x, int y)> shade;
    const Color a = d.color, b = d.color2;
    const int w = d.width, h = d.height;
    if (d.kind == "solid") {
        shade = [a](float, float, int, int) { return a; };
    } else if (d.kind == "gradient") {
        bool vertical = d.vertical;
        shade = [a, b, vertical](float u, float v, int, int) { return Lerp(a, b, vertical ? v : u); };
    } else if (d.kind == "checker") {
        int cells = std::max(1, d.cells);
        shade = [a, b, cells](float u, float v, int, int) {
            // The cell in the bottom left corner takes the first colour, and odd sums take the
            // second. With 8 cells on 64 pixels, pixel 12 has u = 12.5 / 64 = 0.195, which is cell
            // 1.
            int cx = static_cast<int>(u * cells), cy = static_cast<int>(v * cells);
            return ((cx + cy) & 1) ? b : a;
        };
    } else if (d.kind == "stripes") {
        int count = std::max(1, d.count);
        bool vertical = d.vertical;
        shade = [a, b, count, vertical](float u, float v, int, int) {
            // `count` counts pairs of stripes: 8 gives 16 stripes, each 4 pixels wide on a 64
            // pixel side. Vertical stripes alternate along u.
            int s = static_cast<int>((vertical ? u : v) * count * 2);
            return (s & 1) ? b : a;
        };
    } else if (d.kind == "noise") {
        // At least 1, so that the period below, the whole part of the scale, cannot come out as 0.
        float scale = std::max(1.0f, d.scale);
        int seed = d.seed, period = static_cast<int>(scale);
        shade = [a, b, scale, seed, period](float u, float v, int, int) {
            return Lerp(a, b, noise::Fractal(u * scale, v * scale, seed, 4, period));
        };
    } else if (d.kind == "circle" || d.kind == "ring") {
        bool ring = d.kind == "ring";
        // Thickness is measured inwards from the rim: 0.25 leaves a hole of radius 0.75, and 1
        // leaves none.
        float inner = 1.0f - Clamp01(d.thickness);
        float px = 1.0f / std::min(w, h); // one pixel in radius units, for the soft edge
        shade = [a, ring, inner, px](float u, float v, int, int) {
            float r = std::sqrt((u * 2 - 1) * (u * 2 - 1) + (v * 2 - 1) * (v * 2 - 1));
            // Coverage is one half exactly on the rim and ramps over 2 * px. On a 64 pixel square
            // px is 1/64, so it falls from 1 at r = 0.984 to 0 at r = 1.016, about the width of
            // one pixel.
            float cover = Clamp01((1.0f - r) / (2 * px) + 0.5f);
            if (ring) cover = std::min(cover, Clamp01((r - inner) / (2 * px) + 0.5f));
            // Only alpha fades. The colour stays the same outside the disc, so filtering across
            // the edge does not mix in a dark fringe.
            return Color(a.r, a.g, a.b, a.a * cover);
        };
    } else if (d.kind == "glow") {
        // A soft round pool: full in the middle, fading to nothing at the edge (lamp light
        // thrown on the road).
        shade = [a](float u, float v, int, int) {
            float r = std::sqrt((u * 2 - 1) * (u * 2 - 1) + (v * 2 - 1) * (v * 2 - 1));
            float f = Clamp01(1.0f - r);
            // The smoothstep curve has no slope at either end, which hides the rim and avoids a
            // peak in the middle. Half way out it gives 0.5, and at r = 0.75 it gives 0.156.
            return Color(a.r, a.g, a.b, a.a * f * f * (3 - 2 * f));
        };
    } else if (d.kind == "arrow") {
        // A shaft and a head pointing right (up when vertical, the other way when flipped),
        // in `color` on a clear ground; the edges are smoothed by 4x4 samples per pixel.
        const bool vertical = d.vertical, flip = d.flip;
        const float du = 1.0f / w, dv = 1.0f / h;
        shade = [a, vertical, flip, du, dv](float u, float v, int, int) {
            auto inside = [&](float su, float sv) {
                float along = vertical ? sv : su, across = vertical ? su : sv;
                if (flip) along = 1.0f - along;
                const float off = std::abs(across - 0.5f);
                // The first half of the length is the shaft, 0.32 wide, starting a little in from
                // the edge.
                if (along < 0.5f) return along > 0.04f && off < 0.16f;
                // The head narrows in a straight line from a half width of 0.46 at the middle to 0
                // at the tip; at 0.75 along it is 0.23.
                return off < 0.46f * (1.0f - along) / 0.5f;
            };
            int hits = 0;
            // Samples lie 0.125 and 0.375 of a pixel either side of the centre on both axes. With
            // 8 of the 16 inside, the pixel gets half the alpha.
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    hits += inside(u + (i - 1.5f) * du / 4, v + (j - 1.5f) * dv / 4) ? 1 : 0;
            return Color(a.r, a.g, a.b, a.a * hits / 16.0f);
        };
    } else {
        // This list is written by hand; a new kind has to be added to it as well.
        error = "unknown texture kind '" + d.kind +
                "' (solid, gradient, checker, stripes, noise, circle, ring, glow, arrow, sign, facade, roof, paving, "
                "asphalt, grass, earth, rock, concrete)";
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, shade((x + 0.5f) / w, (y + 0.5f) / h, x, y));
    return finish(t);
}

// ---- render textures

RenderTexture::RenderTexture(int width, int height, int depthBits, Dimension dim)
    : Texture(1, 1), depth_(depthBits), dimension_(dim) {
    // The base class was given a 1x1 image only to satisfy its constructor. With the vector empty,
    // GetPixel returns clear and SetPixel does nothing.
    pixels_.clear(); // the image lives on the GPU
    width_ = std::clamp(width, 1, kMaxTextureSize);
    // The faces of a cube map are square, so the height asked for is ignored.
    height_ = dim == Dimension::Cube ? width_ : std::clamp(height, 1, kMaxTextureSize);
    filterMode = FilterMode::Bilinear;
    wrapMode = WrapMode::Clamp;
    name = dim == Dimension::Cube ? "cube render texture" : "render texture";
}

// Does not go through Resize, which would allocate pixels on the CPU. The new version number is
// what shows that the image has changed.
void RenderTexture::SetSize(int width, int height) {
    width_ = std::clamp(width, 1, kMaxTextureSize);
    height_ = dimension_ == Dimension::Cube ? width_ : std::clamp(height, 1, kMaxTextureSize);
    Apply();
}

// ---- content

namespace {

struct RenderTextureDescription {
    int width = 256;
    int height = 256;
    int depth = 24;
    std::string dimension = "2D";
    std::string filter = "bilinear";
    static void Fields(FieldSet<RenderTextureDescription>& f) {
        f("width", &RenderTextureDescription::width)("height", &RenderTextureDescription::height);
        f("depth", &RenderTextureDescription::depth)("dimension", &RenderTextureDescription::dimension);
        f("filter", &RenderTextureDescription::filter);
    }
};

// Either kind from its description (with or without the "asset" key).
std::shared_ptr<Texture> TextureFromJson(const Json& j, const std::string& where, bool render, std::string& error) {
    // A copy, since "asset" names the loader and is not a field of either description, and the
    // caller's JSON must stay whole.
    Json body = j;
    body.erase("asset");
    LoadContext ctx(where);
    if (render) {
        RenderTextureDescription d;
        ReadStruct(&d, StructInfo<RenderTextureDescription>(), body, ctx);
        if (!ctx.ok()) {
            error = ctx.errors().front();
            return nullptr;
        }
        if (d.dimension != "2D" && d.dimension != "Cube") {
            error = where + ": unknown render texture dimension '" + d.dimension + "' (2D, Cube)";
            return nullptr;
        }
        // Checked here because the constructor would quietly clamp the size, and the content's
        // mistake would go unreported.
        if (d.width < 1 || d.height < 1 || d.width > kMaxTextureSize || d.height > kMaxTextureSize) {
            error = where + ": render texture size " + std::to_string(d.width) + "x" + std::to_string(d.height) +
                    " is outside 1.." + std::to_string(kMaxTextureSize);
            return nullptr;
        }
        auto rt = std::make_shared<RenderTexture>(d.width, d.height, d.depth,
                                                  d.dimension == "Cube" ? RenderTexture::Dimension::Cube
                                                                        : RenderTexture::Dimension::Tex2D);
        // Everything but "point" becomes bilinear, so "trilinear" does too.
        rt->filterMode = d.filter == "point" ? FilterMode::Point : FilterMode::Bilinear;
        return rt;
    }
    TextureDescription d;
    ReadStruct(&d, StructInfo<TextureDescription>(), body, ctx);
    if (!ctx.ok()) {
        error = ctx.errors().front();
        return nullptr;
    }
    std::string why;
    auto t = Texture::Generate(d, why);
    // Generate knows nothing of files, so the place is put in front of its message here.
    if (!t) error = where + ": " + why;
    return t;
}

} // namespace

void RegisterTextureAssets() {
    // The initialiser of a static runs once, so calling this function again does not add the hook
    // twice.
    static const bool hooked = [] {
        Content::AddSceneBuiltHook(EndTexturePrefetch);
        return true;
    }();
    (void)hooked;
    for (bool render : {false, true}) {
        Resources::RegisterLoader<Texture>(render ? "RenderTexture" : "Texture",
                                           [render](const Json& j, const std::string& path) {
                                               std::string error;
                                               // Only plain textures are drawn ahead. Null here is
                                               // no error: it means the texture is to be made on
                                               // the spot.
                                               auto t = render ? nullptr : TakePrefetchedTexture(j, path);
                                               if (!t) t = TextureFromJson(j, "resources/" + path + ".json", render, error);
                                               if (!t) throw ContentError(error);
                                               // The path is what WriteTextureRef saves, so a
                                               // loaded texture is written back as a reference to
                                               // its file.
                                               t->resourcePath = path;
                                               t->name = path;
                                               return t;
                                           });
    }
}

// An empty path means no texture and is not logged; a path that fails is.
TextureRef LoadTexture(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string error;
    auto t = LoadAssetOfKind<Texture>(path, {"Texture", "RenderTexture"}, error);
    if (!t) Log::Error("texture: ", error);
    return t;
}

namespace {
template <typename T> void ReadTextureRef(std::shared_ptr<T>& v, const Json& j, LoadContext& ctx, bool render) {
    // Cleared first, so a failed read leaves no texture behind instead of the previous one.
    v = nullptr;
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    std::shared_ptr<Texture> t;
    if (j.is_string()) {
        std::string error;
        t = LoadAssetOfKind<Texture>(j.get<std::string>(), {"Texture", "RenderTexture"}, error);
        if (!t) return ctx.Error("texture: " + error);
    } else if (j.is_object()) {
        std::string error;
        // A render texture field reads an inline object as a render texture even without the
        // "asset" key; other fields need the key to get one.
        bool asRender = render || (j.contains("asset") && j["asset"] == "RenderTexture");
        t = TextureFromJson(j, ctx.file(), asRender, error);
        if (!t) return ctx.Error(error);
    } else {
        return ctx.Error("expected a texture resource path or description, found " + JsonTypeName(j));
    }
    if constexpr (std::is_same_v<T, RenderTexture>) {
        // A path may name a plain texture, which only shows once it is loaded, hence the check on
        // the object itself.
        v = std::dynamic_pointer_cast<RenderTexture>(t);
        if (!v) ctx.Error("texture '" + t->name + "' is not a render texture");
    } else {
        v = t;
    }
}

Json WriteTextureRef(const Texture* t) {
    if (!t) return nullptr;
    if (!t->resourcePath.empty()) return t->resourcePath;
    return t->name;
}
} // namespace

void FieldTraits<TextureRef>::Read(TextureRef& v, const Json& j, LoadContext& ctx) { ReadTextureRef(v, j, ctx, false); }
Json FieldTraits<TextureRef>::Write(const TextureRef& v) { return WriteTextureRef(v.get()); }
void FieldTraits<RenderTextureRef>::Read(RenderTextureRef& v, const Json& j, LoadContext& ctx) {
    ReadTextureRef(v, j, ctx, true);
}
Json FieldTraits<RenderTextureRef>::Write(const RenderTextureRef& v) { return WriteTextureRef(v.get()); }

} // namespace platform
