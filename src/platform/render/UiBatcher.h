#pragma once
// Turns the UI model (canvases and their graphics) into one list of triangles for the
// backend: images with their fills and slices, raw images, texts with their colour
// runs, and masks as stencil pushes and pops. Neighbouring graphics that share a
// texture become one draw; plain rectangles borrow the white block of the font atlas
// so they batch with the text around them.
//
// Once the lists have grown to the interface, a frame whose texts have not changed
// allocates nothing: vertex lists are reused and each text's layout is kept until its
// string, size or style changes.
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
class Canvas;

class UiBatcher {
public:
    UiBatcher();
    ~UiBatcher();

    // The UI of the current runtime's scenes for a frame of width x height pixels.
    UiDrawList& Build(int width, int height);

    // Polygon (in the rectangle's 0..1 space) an image fill covers, as a triangle list.
    static std::vector<Vector2> FillTriangles(const Image& image);
    // The same into `out` (cleared first), which keeps its room between calls.
    static void FillTriangles(const Image& image, std::vector<Vector2>& out);

private:
    struct Segment {
        const Texture* texture;
        std::vector<UiVertex> vertices;
    };
    struct TextLayout;
    // A segment for the graphic being emitted (its vertex list reused from earlier frames).
    Segment& NewSegment(const Texture* texture);
    void Visit(SceneObject& obj, int maskDepth);
    void EmitGraphic(Graphic& g);
    void EmitImage(Image& img, const Vector3 corners[4]);
    void EmitRawImage(RawImage& img, const Vector3 corners[4]);
    void EmitText(Text& text, const Vector3 corners[4], float rectWidth);
    void Append(int maskDepth);
    const Texture* SolidTexture(Vector2& uv) const;
    std::shared_ptr<Texture> Lookup(const std::string& path);

    UiDrawList list_;
    std::vector<Canvas*> roots_;
    int width_ = 0, height_ = 0;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::string contentRoot_;
    // Reused from frame to frame.
    std::vector<Segment> segments_;
    size_t segmentCount_ = 0;
    std::vector<UiVertex> maskShape_;
    std::vector<Vector2> fill_;
    // Each text's last layout, dropped when the text has not been drawn for a while.
    std::unordered_map<const Text*, std::unique_ptr<TextLayout>> layouts_;
    uint64_t frame_ = 0;
};

} // namespace platform
