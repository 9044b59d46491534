#pragma once
// Turns the UI model (canvases and their graphics) into one list of triangles for the
// backend: images with their fills and slices, raw images, texts with their colour
// runs, and masks as stencil pushes and pops. Neighbouring graphics that share a
// texture become one draw; plain rectangles borrow the white block of the font atlas
// so they batch with the text around them.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderBackend.h"

namespace platform {

class SceneObject;
class Canvas;
class Graphic;
class Image;
class RawImage;
class Text;
class Texture;

class UiBatcher {
public:
    // The UI of the current runtime's scenes for a frame of width x height pixels.
    UiDrawList& Build(int width, int height);

    // Polygon (in the rectangle's 0..1 space) an image fill covers, as a triangle list.
    static std::vector<Vector2> FillTriangles(const Image& image);

private:
    struct Segment {
        const Texture* texture;
        std::vector<UiVertex> vertices;
    };
    void Visit(SceneObject& obj, int maskDepth);
    void EmitGraphic(Graphic& g, std::vector<Segment>& out);
    void EmitImage(Image& img, const Vector3 corners[4], std::vector<Segment>& out);
    void EmitRawImage(RawImage& img, const Vector3 corners[4], std::vector<Segment>& out);
    void EmitText(Text& text, const Vector3 corners[4], float rectWidth, std::vector<Segment>& out);
    void Append(const std::vector<Segment>& segs, int maskDepth);
    const Texture* SolidTexture(Vector2& uv) const;
    std::shared_ptr<Texture> Lookup(const std::string& path);

    UiDrawList list_;
    std::vector<Canvas*> roots_;
    int width_ = 0, height_ = 0;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::string contentRoot_;
};

} // namespace platform
