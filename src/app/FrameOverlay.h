#pragma once
// The frame-rate overlay in the top-left corner, switched on and off with F3 (and kept so
// for the next start, in the plain int FrameOverlay): frames per
// second, the frame time (mean and worst of the real time between frames over the last half
// second of the game's frames) and the draw calls of the last frame. It lives in the objects kept across scenes, on a
// canvas above every other, and formats its line into storage it keeps, so it allocates nothing frame by frame.
#include <chrono>

#include "platform/core/Component.h"

namespace platform {
class RenderSystem;
class SceneObject;
class Text;
} // namespace platform

namespace app {

class FrameOverlay : public platform::Component {
public:
    // Adds the overlay (hidden) to the objects kept across scenes; `renderer` gives the counts.
    static FrameOverlay* Create(const platform::RenderSystem* renderer);

    void Update() override;
    void SetShown(bool shown);
    bool shown() const;
    // The line as shown ("" before the first half second).
    const char* line() const { return line_; }

private:
    const platform::RenderSystem* renderer_ = nullptr;
    platform::SceneObject* panel_ = nullptr;
    platform::Text* text_ = nullptr;
    std::chrono::steady_clock::time_point last_{};
    double gameSeconds_ = 0;     // the window's length as the game counts it (a script's fixed steps too)
    double sum_ = 0, worst_ = 0; // real seconds between frames
    int frames_ = 0;
    char line_[160] = "";
};

} // namespace app
