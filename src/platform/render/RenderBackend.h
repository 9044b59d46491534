#pragma once
// The narrow surface between the renderer and a GPU backend. The renderer decides what
// is drawn (culling, sorting, batching) and hands over plain lists; the backend only
// turns them into GPU calls. Headless runs and tests have no backend, or a recording one.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ColorGrade.h"

namespace platform {

class Mesh;
class Material;
class Shader;
class Texture;
class RenderTexture;

struct LightData {
    enum class Kind { Directional, Spot, Point };
    Kind kind = Kind::Directional;
    Vector3 position{0};
    Vector3 direction{0, 0, 1}; // where the light shines
    Color color{1, 1, 1, 1};    // intensity folded in
    float range = 10.0f;
    float cosOuter = 0.0f; // spot cone edge
    float cosInner = 0.0f; // where the fall-off starts
};

// Consecutive instances that share one mesh range and one material: one draw call.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    uint32_t subMesh = 0;
    const Material* material = nullptr;
    // The shader the batch draws with: the material's, or the camera's replacement.
    const Shader* shader = nullptr;
    uint32_t firstInstance = 0; // into DrawList::matrices (or casterMatrices)
    uint32_t instanceCount = 0;
    bool receiveShadows = true;
};

struct DrawList {
    std::vector<Matrix4> matrices;
    std::vector<DrawBatch> opaque;      // front to back by batch
    std::vector<DrawBatch> transparent; // back to front
    std::vector<Matrix4> casterMatrices;
    std::vector<DrawBatch> casters;     // shadow casters, by mesh
    void Clear() {
        matrices.clear(), opaque.clear(), transparent.clear(), casterMatrices.clear(), casters.clear();
    }
};

// Everything a view needs besides its objects; a snapshot taken when it is drawn.
struct ViewDesc {
    const RenderTexture* target = nullptr; // null: the frame
    int cubeFace = -1;                     // 0..5 for a face of a cube target
    int viewport[4] = {0, 0, 1, 1};        // x, y, width, height in target pixels
    Matrix4 view{1};
    Matrix4 projection{1};
    Vector3 cameraPosition{0};
    bool clearColor = true;
    bool clearDepth = true;
    Color background{0, 0, 0, 1};

    // Lighting and atmosphere.
    Color ambient{0.2f, 0.2f, 0.2f, 1};       // from above
    Color ambientGround{0.2f, 0.2f, 0.2f, 1}; // from below (equal to `ambient` when flat)
    bool fog = false;
    int fogMode = 3; // 1 linear, 2 exponential, 3 exponential squared
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f, fogStart = 0, fogEnd = 300;
    float reflectionIntensity = 1.0f;
    const RenderTexture* reflection = nullptr; // the scene's reflection cube map
    Color skyColor{0.5f, 0.6f, 0.8f, 1};        // stands in for reflections without a cube map
    float nightLight = 0.0f;                    // 0 by day .. 1 at night (RenderSettings::nightLight)

    bool hasSun = false;
    LightData sun;
    bool shadows = false;
    Matrix4 shadowMatrix{1}; // world to the sun's clip space
    int shadowResolution = 1024;
    float shadowStrength = 1.0f;
    std::vector<LightData> spots;
    // The costliest program the quality level allows (see QualityLevel::maxShaderCost).
    int maxShaderCost = 3;
    // Views whose matrix keeps handedness (cube faces) wind their front faces the other way.
    bool frontFaceClockwise = false;
};

// The effects over the finished frame, under the UI drawn on it.
struct PostDesc {
    // Bloom: what is brighter (by luminance) than `threshold`, with a soft knee below it, is
    // blurred at an eighth and a thirty-second of the frame's width and added back,
    // `intensity` times.
    bool bloom = false;
    float threshold = 0.85f;
    float knee = 0.1f;
    float intensity = 0.4f;
    // Grading: every pixel turned into its grade (ColorGrade::Apply).
    bool grading = false;
    ColorGrade grade;
    // Edges smoothed where neighbouring pixels differ sharply (QualityLevel::smoothEdges).
    bool smoothEdges = false;
};

// One UI vertex in frame pixels (origin bottom-left).
struct UiVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

struct UiCommand {
    enum class Kind { Draw, PushMask, PopMask };
    Kind kind = Kind::Draw;
    const Texture* texture = nullptr; // null: plain colour
    uint32_t firstVertex = 0;         // triangles, three vertices each
    uint32_t vertexCount = 0;
    int maskDepth = 0;           // how many masks enclose this command
    bool showMaskGraphic = true; // for PushMask: whether the mask's own graphic is seen
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<UiCommand> commands;
    void Clear() { vertices.clear(), commands.clear(); }
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int views = 0;          // cameras and cube faces drawn
    int visibleObjects = 0; // renderers that passed culling
    int culledObjects = 0;
    int shadowCasters = 0;
    int uiDrawCalls = 0;
    void Add(const FrameStats& o) {
        drawCalls += o.drawCalls, triangles += o.triangles, views += o.views, visibleObjects += o.visibleObjects;
        culledObjects += o.culledObjects, shadowCasters += o.shadowCasters, uiDrawCalls += o.uiDrawCalls;
    }
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Starts a frame of width x height pixels with `msaa` samples (0 or 1: none); `effects`:
    // DrawPost follows the views, so the frame keeps its UI apart from the scene under it.
    virtual void BeginFrame(int width, int height, int msaa, bool effects) = 0;
    virtual void DrawView(const ViewDesc& view, const DrawList& list) = 0;
    // The effects for the frame drawn so far; they go under the UI drawn after them.
    virtual void DrawPost(const PostDesc&) {}
    // Draws the UI over the frame.
    virtual void DrawUi(const UiDrawList& list, int width, int height) = 0;
    virtual void EndFrame() = 0;
    // Reads a render texture (a cube face with face >= 0), or the last frame when
    // `source` is null: RGBA8 rows from the bottom up.
    virtual bool ReadPixels(const RenderTexture* source, int face, std::vector<uint8_t>& rgba, int& width,
                            int& height) = 0;
    // Counts since the last call.
    virtual FrameStats TakeStats() = 0;
    virtual std::string Describe() const { return "none"; }
};

} // namespace platform
