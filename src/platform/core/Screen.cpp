/*
 * Holds the screen's sizes, full-screen flag, dpi and sleep time-out in one shared record that the
 * getters read. With a backend installed, SetResolution only forwards the request and the getters
 * change when ReportSizes is called; without one it writes the record itself.
 */
#include "platform/core/Screen.h"

#include "platform/core/Log.h"

namespace platform {

namespace {
struct State {
    int width = 1280, height = 720;
    int nativeWidth = 1280, nativeHeight = 720;
    bool fullScreen = false;
    float dpi = 96.0f;
    int sleepTimeout = Screen::kSystemSetting;
    Screen::Backend* backend = nullptr;
};
State& S() {
    static State s;
    return s;
}
} // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
int Screen::nativeWidth() { return S().nativeWidth; }
int Screen::nativeHeight() { return S().nativeHeight; }
bool Screen::fullScreen() { return S().fullScreen; }
float Screen::dpi() { return S().dpi; }
int Screen::sleepTimeout() { return S().sleepTimeout; }

void Screen::SetResolution(int width, int height, bool fullscreen) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Screen::SetResolution(", width, ", ", height, "): the size must be positive; ignored");
        return;
    }
    if (S().backend) {
        S().backend->ApplyResolution(width, height, fullscreen);
        return;
    }
    // The native size is untouched: from the defaults, SetResolution(640, 360, false) makes
    // width() 640 while nativeWidth() stays 1280.
    S().width = width;
    S().height = height;
    S().fullScreen = fullscreen;
}

void Screen::SetSleepTimeout(int seconds) {
    // Stored even with a backend, since ReportSizes carries no time-out that could bring it back.
    S().sleepTimeout = seconds;
    if (S().backend) S().backend->ApplySleepTimeout(seconds);
}

// Not owned, so it must outlive its use here. Earlier settings are not replayed to a newly set
// backend.
void Screen::SetBackend(Backend* backend) { S().backend = backend; }

void Screen::ReportSizes(int renderWidth, int renderHeight, int nativeWidth, int nativeHeight, bool fullscreen,
                         float dpi) {
    State& s = S();
    s.width = renderWidth;
    s.height = renderHeight;
    s.nativeWidth = nativeWidth;
    s.nativeHeight = nativeHeight;
    s.fullScreen = fullscreen;
    // A dpi of zero or less keeps the last good value.
    if (dpi > 0) s.dpi = dpi;
}

void Screen::Reset() { S() = State(); }

} // namespace platform
