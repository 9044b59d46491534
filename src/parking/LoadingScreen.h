#pragma once
// A full-screen fade on the main camera: `overlay` (a picture stretched over the screen on
// the top canvas) drawn tinted with `fadeCol`, whose alpha is the fade's opacity. When it
// starts it fades in from opaque (after 1.5 s the first time in its life); FadeToBlack
// covers the screen again, as a scene load behind it begins.
//
//   {"type": "LoadingScreen", "fadeSpeed": 3, "overlay": "Fade/Image"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class RawImage;
}

namespace game {

class LoadingScreen : public platform::Component {
public:
    platform::Ref<platform::RawImage> overlay; // `image`, drawn over the whole screen
    float fadeSpeed = 2;
    bool showTex = false;
    platform::Color fadeCol{1, 1, 1, 0};
    bool isStart = true;

    static constexpr float kFirstWait = 1.5f;

    static void Fields(platform::FieldSet<LoadingScreen>& f);
    void Start() override;
    void LateUpdate() override;

    platform::Routine FadeToBlack();
    platform::Routine FadeToWhite();
    // Stops a fade under way and covers the screen (what a scene-load button asks for).
    void BeginFadeToBlack();

private:
    // The tint one frame nearer to `target`.
    void Step(const platform::Color& target);
};

} // namespace game
