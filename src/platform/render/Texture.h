#pragma once
// Textures: procedural images described in content, and render textures that cameras
// draw into (a 2D image, or a cube map for reflections).
//
//   {"asset": "Texture", "kind": "checker", "width": 64, "height": 64,
//    "color": "#FFFFFF", "color2": "#404040", "cells": 8}
//   {"asset": "RenderTexture", "width": 256, "height": 256}
//   {"asset": "RenderTexture", "dimension": "Cube", "width": 128}
//
// Kinds: solid, gradient (color at the bottom or left to color2), checker (cells per
// side), stripes (count, vertical), noise (scale, seed), circle and ring (anti-aliased
// discs for round sprites and gauges; ring uses thickness as a fraction of the radius),
// glow (a soft round pool of light), sign (a road sign's face with lines of text: SignFace.h),
// and the world's surfaces (facade, roof, paving, asphalt, grass, earth, rock, concrete; see
// SurfaceTextures.h), some in a `style`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Math.h"

namespace platform {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class WrapMode { Repeat = 0, Clamp = 1 };
enum class TextureFormat { RGBA8 = 0, R8 = 1 };

struct TextureDescription {
    std::string kind = "solid";
    int width = 64;
    int height = 64;
    Color color = Color::White();
    Color color2 = Color::Black();
    int cells = 8;
    int count = 8;
    bool vertical = false;
    bool flip = false; // arrow: point the other way (left, or down when vertical)
    float scale = 8.0f;
    float thickness = 0.25f;
    int seed = 0;
    std::string style;                // surfaces: which look of the kind ("" its first)
    std::string filter = "trilinear"; // point, bilinear, trilinear
    std::string wrap = "repeat";      // repeat, clamp
    // Sprite borders in pixels (left, bottom, right, top) for sliced images.
    Vector4 border{0, 0, 0, 0};
    // sign: the lines of text on the face.
    std::vector<std::string> lines;
    static void Fields(FieldSet<TextureDescription>& f);
};

class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name;
    std::string resourcePath;
    FilterMode filterMode = FilterMode::Trilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    Vector4 border{0, 0, 0, 0};

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    // Rows from the bottom (v = 0) up; RGBA8 has 4 bytes a pixel, R8 one.
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    void Resize(int width, int height);
    // Call after changing pixels so the GPU copy is refreshed.
    void Apply() { ++version_; }

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    virtual bool isRenderTexture() const { return false; }

    // A new texture from a description; null with `error` set when it is wrong.
    static std::shared_ptr<Texture> Generate(const TextureDescription& d, std::string& error);
    static std::shared_ptr<Texture> Solid(const Color& c, int width = 4, int height = 4);
    // A 1x1 white texture, the stand-in for "no texture".
    static const std::shared_ptr<Texture>& White();

protected:
    int width_, height_;
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint64_t version_ = 1;
};

using TextureRef = std::shared_ptr<Texture>;

// A texture cameras render into. A cube render texture holds six faces
// (+X, -X, +Y, -Y, +Z, -Z) of width x width pixels.
class RenderTexture : public Texture {
public:
    enum class Dimension { Tex2D = 0, Cube = 1 };
    RenderTexture(int width, int height, int depthBits = 24, Dimension dim = Dimension::Tex2D);
    bool isRenderTexture() const override { return true; }
    Dimension dimension() const { return dimension_; }
    bool isCube() const { return dimension_ == Dimension::Cube; }
    int depthBits() const { return depth_; }
    // Changes the size; the GPU image is re-created (contents lost).
    void SetSize(int width, int height);
    // Bumped each time something is drawn into it.
    uint64_t drawCount = 0;

private:
    int depth_;
    Dimension dimension_;
};

using RenderTextureRef = std::shared_ptr<RenderTexture>;

// Loads a texture or render texture by resource path (null when there is none; logged).
TextureRef LoadTexture(const std::string& path);

// Registers the "Texture" and "RenderTexture" asset kinds.
void RegisterTextureAssets();

} // namespace platform
