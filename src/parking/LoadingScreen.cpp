/*
 * Fades a full-screen picture in and out. The fade routines work on fadeCol and showTex, and
 * LateUpdate carries both over to the overlay. Both fades are started under the name kFade, so
 * BeginFadeToBlack can stop whichever is running.
 */
#include "parking/LoadingScreen.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RawImage.h"

using namespace platform;

namespace game {

namespace {
constexpr const char* kFade = "Fade";
// This and kClear differ only in alpha, so a fade changes the opacity and leaves the tint white.
constexpr Color kOpaque{1, 1, 1, 1};
constexpr Color kClear{1, 1, 1, 0};
} // namespace

void LoadingScreen::Fields(FieldSet<LoadingScreen>& f) {
    f("overlay", &LoadingScreen::overlay)("fadeSpeed", &LoadingScreen::fadeSpeed)("showTex", &LoadingScreen::showTex);
    f("fadeCol", &LoadingScreen::fadeCol)("isStart", &LoadingScreen::isStart);
    f.Method("BeginFadeToBlack", &LoadingScreen::BeginFadeToBlack);
}

void LoadingScreen::Start() { StartRoutine(kFade, FadeToWhite()); }

void LoadingScreen::LateUpdate() {
    if (!overlay) return;
    overlay->color = fadeCol;
    if (overlay->gameObject().activeSelf() != showTex) overlay->gameObject().SetActive(showTex);
}

void LoadingScreen::Step(const Color& target) {
    // Each frame covers a share of the distance left: at speed 2 and a frame of 0.02 s, t is 0.04
    // and alpha goes 0, 0.04, 0.0784. The clamp keeps a long frame from overshooting the target.
    const float t = Clamp01(fadeSpeed * Time::deltaTime());
    fadeCol = Color(Lerp(fadeCol.r, target.r, t), Lerp(fadeCol.g, target.g, t), Lerp(fadeCol.b, target.b, t),
                    Lerp(fadeCol.a, target.a, t));
}

void LoadingScreen::BeginFadeToBlack() {
    StopRoutine(kFade);
    StartRoutine(kFade, FadeToBlack());
}

Routine LoadingScreen::FadeToBlack() {
    fadeCol = kClear;
    showTex = true;
    for (;;) {
        co_await NextFrame();
        Step(kOpaque);
        // Such steps close in on 1 ever more slowly, so the last bit is jumped. LoadSceneButton
        // waits for exactly 1.
        if (fadeCol.a >= 0.96f) {
            fadeCol = kOpaque;
            co_return;
        }
    }
}

Routine LoadingScreen::FadeToWhite() {
    fadeCol = kOpaque;
    showTex = true;
    if (isStart) {
        co_await WaitForSeconds(kFirstWait);
        // Cleared after the first wait, so a later run of this routine starts fading without it.
        isStart = false;
    }
    for (;;) {
        co_await NextFrame();
        Step(kClear);
        if (fadeCol.a <= 0.04f) {
            fadeCol = kClear;
            showTex = false;
            co_return;
        }
    }
}

} // namespace game
