#pragma once
// The desktop window: SDL video, one resizable window with an OpenGL 3.3 core context,
// the event pump, frame pacing and screenshots. The program's loop is
//
//   auto desktop = platform::Desktop::Open(options, error);   // null: print error, exit
//   runtime.AddSystem(desktop->CreateRenderer());
//   while (desktop->PumpEvents()) {                            // false once the window closes
//       runtime.Frame(desktop->FrameSeconds());
//       desktop->Present();
//   }
//
// Only this folder and the GL backend include SDL or GL; the game sees Screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

union SDL_Event;

namespace platform {

class RenderSystem;
namespace gl {
class GlBackend;
}

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Waits for the display's refresh where the driver offers it; our own cap otherwise.
    bool vsync = true;
    // Frames per second at most when vsync does not pace us (0: as fast as possible).
    int frameCap = 60;
    // The frame is rendered at the window size divided by this (1 = native).
    float renderScale = 1.0f;
    std::string title = "Longhaul";
    // A window nobody sees (tests, benchmarks): drawing and screenshots work the same,
    // and SDL's off-screen driver is accepted where there is no display.
    bool hidden = false;
};

class Desktop {
public:
    // Opens the window; null with `error` naming what is missing and what to do.
    static std::unique_ptr<Desktop> Open(const DesktopOptions& options, std::string& error);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The renderer for the runtime, drawing through this window's context.
    std::unique_ptr<RenderSystem> CreateRenderer();

    // Handles all pending events: quit and window changes here, every event also goes to
    // the listeners (input). False once the player closed the window (or quit was asked).
    bool PumpEvents();
    using EventListener = std::function<void(const SDL_Event&)>;
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);

    // Shows the frame the renderer drew last, then waits as the frame pacing asks.
    void Present();
    // Waits until the GPU has finished everything asked of it (measurements).
    void WaitForGpu();
    // Real seconds since the previous call (the first call: one frame at the cap).
    double FrameSeconds();

    // Writes the last drawn frame, as the window shows it, to a PNG file.
    bool Screenshot(const std::string& pngPath, std::string& error);
    // The last drawn frame as the window shows it: RGBA8 rows, bottom row first.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    // The window's icon in the desktop's task bar and title: RGBA8 rows, bottom row first.
    void SetIcon(const std::vector<uint8_t>& rgba, int width, int height);

    // Render size = window size / scale (clamped to 1..8).
    void SetRenderScale(float scale);
    float renderScale() const;
    void SetSleepTimeout(int seconds);
    void SetVsync(bool on);
    void SetFrameCap(int fps);

    int windowWidth() const;
    int windowHeight() const;
    int renderWidth() const;
    int renderHeight() const;
    // A window position (pixels from the top-left) in screen pixels of the render size,
    // from the bottom-left, as UI and input use them.
    Vector2 WindowToScreen(float x, float y) const;
    // Whether vsync actually paces the frames (measured over the first frames).
    bool vsyncActive() const;
    std::string rendererName() const;
    // The window's GL backend (for the tests of its own choices).
    gl::GlBackend& backend();
    // SDL's video driver ("x11", "wayland", "offscreen"...).
    std::string videoDriver() const;

private:
    Desktop();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
