#pragma once
// The OpenGL 3.3 core backend. Needs a current context (the desktop window makes one).
// Frames are drawn off screen at the render size and shown by Present, scaled to the
// window; the off-screen frame is also what screenshots read.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace platform::gl {

class GlBackend : public RenderBackend {
public:
    // Compiles the programs; null with `error` set when the context cannot run them.
    static std::shared_ptr<GlBackend> Create(std::string& error);
    ~GlBackend() override;

    // Frees every GPU object; call while the context is still current. Afterwards the
    // backend draws nothing.
    void Shutdown();

    void BeginFrame(int width, int height, int msaa, bool effects) override;
    void DrawView(const ViewDesc& view, const DrawList& list) override;
    void DrawPost(const PostDesc& post) override;
    void DrawUi(const UiDrawList& list, int width, int height) override;
    void EndFrame() override;
    bool ReadPixels(const RenderTexture* source, int face, std::vector<uint8_t>& rgba, int& width, int& height) override;
    FrameStats TakeStats() override;
    std::string Describe() const override;

    // Shows the last frame in the window's framebuffer of width x height, scaled.
    void Present(int windowWidth, int windowHeight);
    // The last frame scaled to width x height (as Present shows it): RGBA8, bottom row first.
    bool ReadFrame(int width, int height, std::vector<uint8_t>& rgba);
    bool hasFrame() const;
    // Whether the bloom is worked out on the CPU after one pass at a quarter (CpuBloom)
    // rather than in the GPU's passes: by default on a software renderer only.
    void SetBloomOnCpu(bool onCpu);
    bool bloomOnCpu() const;

private:
    GlBackend();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::gl
