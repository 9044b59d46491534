#pragma once
// The renderer: a runtime system that, each frame, draws the enabled cameras in order of
// depth and then the UI on top. It decides what is seen (layers, frustum, draw distance),
// sorts and batches it (equal mesh + material = one instanced draw) and hands plain
// lists to a backend. Without a backend (headless) cameras still run their hooks, so the
// game's before/after-render logic behaves the same.
#include <memory>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/render/RenderBackend.h"

namespace platform {

class Camera;
class RenderTexture;
class UiBatcher;

class RenderSystem : public RuntimeSystem {
public:
    explicit RenderSystem(std::shared_ptr<RenderBackend> backend = nullptr);
    ~RenderSystem() override;

    // The renderer of the current runtime, or null.
    static RenderSystem* Current();

    void Render() override;
    void OnSceneUnloading(Scene&) override;

    // Draws one camera now (Camera::Render).
    void RenderCamera(Camera& camera);
    // Draws the six faces seen from the camera into a cube render texture.
    bool RenderCubemap(Camera& camera, RenderTexture& cube, int faceMask);

    // What one view of a camera would draw: the snapshot and the sorted batches.
    // `face` 0..5 builds a cube-map face instead of the camera's own view.
    void BuildView(const Camera& camera, const RenderTexture* target, int face, ViewDesc& view, DrawList& list,
                   FrameStats& stats) const;

    // Reads back a render texture or (null) the last frame: RGBA8, bottom row first.
    bool ReadPixels(const RenderTexture* source, int face, std::vector<uint8_t>& rgba, int& width, int& height);

    // What the last frame cost (including cameras rendered on demand during it).
    const FrameStats& lastFrameStats() const { return last_; }
    RenderBackend* backend() const { return backend_.get(); }

    // The post passes this frame would run (bloom, grading), from the picture settings.
    PostDesc PostFor();

    // Switches for measuring: the UI pass, and shadows regardless of quality.
    bool drawUi = true;
    bool allowShadows = true;

private:
    void DrawCamera(Camera& camera, const RenderTexture* target, int face);

    std::shared_ptr<RenderBackend> backend_;
    std::unique_ptr<UiBatcher> ui_;
    FrameStats pending_, last_;
    // Lists kept from frame to frame (views are built one at a time), so that a frame
    // allocates nothing once they have grown to the scene.
    struct ViewWork;
    std::unique_ptr<ViewWork> work_;
    std::vector<Camera*> cameras_;
    ViewDesc view_;
    DrawList scratch_;
    RenderSystem* previous_ = nullptr;
};

} // namespace platform
