#pragma once
// The screen as the game sees it: the size frames are rendered at, the resolution
// setting, full screen and the sleep time-out. The window (when there is one) carries
// these out; headless runs keep the values so the game behaves the same.
//
// width() and height() are the render size: the native size divided by the render
// scale the game's resolution setting chose. UI canvases scale to it.
#include "platform/core/Math.h"

namespace platform {

class Screen {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    static int width();
    static int height();
    // The window's own size in pixels (the display's, in full screen).
    static int nativeWidth();
    static int nativeHeight();
    static bool fullScreen();
    static float dpi();

    // Renders at width x height. With a window the window keeps the size the player
    // gave it and shows the frame scaled; `fullscreen` is recorded but the window's
    // mode stays the player's choice (--fullscreen).
    static void SetResolution(int width, int height, bool fullscreen);
    static int sleepTimeout();
    // kNeverSleep keeps the display awake, kSystemSetting (or any time-out) lets the
    // system's screen saver work.
    static void SetSleepTimeout(int seconds);

    // ---- the window's side
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void ApplyResolution(int width, int height, bool fullscreen) = 0;
        virtual void ApplySleepTimeout(int seconds) = 0;
    };
    static void SetBackend(Backend* backend);
    // The window reports its sizes after every change.
    static void ReportSizes(int renderWidth, int renderHeight, int nativeWidth, int nativeHeight, bool fullscreen,
                            float dpi);
    // Back to the headless defaults (1280 x 720, no backend).
    static void Reset();
};

} // namespace platform
