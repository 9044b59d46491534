/*
 * Opens an SDL window with an OpenGL context, shows finished frames in it and keeps them evenly
 * paced. Open builds the parts in dependency order (video, window, context, GL backend) inside
 * Impl, whose destructor takes down whatever exists in reverse. Each loop pass drains events,
 * measures the elapsed time, then presents and paces. Three sizes stay apart: window points,
 * drawable pixels, and the render size, which is the drawable size divided by scale. UpdateSizes
 * recomputes them together and reports them to Screen, so a change of window or scale has to go
 * through it.
 */
#include "sdl/Desktop.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Screen.h"
#include "platform/render/Font.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSystem.h"
#include "gl/GlBackend.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

// Seconds from an arbitrary start, so just the difference between two readings means anything.
double Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

// An empty SDL error gets a general reason, so the brackets in the message are not left empty.
std::string NoDisplayMessage(const std::string& sdlError) {
    std::string why = sdlError.empty() ? "no video driver could start" : sdlError;
    bool noDisplayVar = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    return "no display: the window cannot open (" + why + ")" +
           (noDisplayVar ? "; neither DISPLAY nor WAYLAND_DISPLAY is set" : "") +
           ". Run the game with --headless to play without a window, or on a machine without a screen start it "
           "under a virtual X server: xvfb-run -a longhaul ... (Debian package xvfb).";
}

std::string NoGlMessage(const std::string& detail) {
    return "no OpenGL 3.3: " + detail +
           ". The game needs an OpenGL 3.3 core profile: update the graphics driver, or install Mesa's drivers "
           "(Debian package libgl1-mesa-dri; LIBGL_ALWAYS_SOFTWARE=1 selects its software renderer), or run with "
           "--headless to play without a window.";
}

} // namespace

// Screen holds a plain pointer to this object as its backend, so its address must stay fixed while
// registered; the unique_ptr in Desktop sees to that.
struct Desktop::Impl : Screen::Backend {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Shared with the renderers made by CreateRenderer, so the object can outlive the window; its
    // GL resources cannot, hence the explicit Shutdown in the destructor.
    std::shared_ptr<gl::GlBackend> backend;
    // Set after SDL's video has started, so a failed start is not undone by the destructor.
    bool videoStarted = false;
    bool quit = false;
    bool minimized = false;

    DesktopOptions options;
    // Drawable pixels per render pixel, kept within 1..8: the picture is never rendered larger
    // than the window.
    float scale = 1.0f;
    int windowW = 0, windowH = 0;     // SDL window size (points)
    int drawableW = 0, drawableH = 0; // the window's pixels
    int renderW = 0, renderH = 0;

    std::vector<std::pair<int, EventListener>> listeners;
    // Ids start at 1 and count up without reuse, so an old id cannot remove a newer listener.
    int nextListener = 1;

    // Pacing.
    bool swapIntervalSet = false;
    bool vsyncActive = false;
    float refreshRate = 60.0f;
    // When the last Pace ended; 0 until the first one, which therefore measures no interval.
    double lastPresent = 0;
    // When the next capped frame may end; 0 while the cap is not in use, so a cap that starts
    // again counts from the present moment.
    double nextDeadline = 0;
    std::vector<double> naturalIntervals;
    double lastFrameCall = 0;

    ~Impl() override {
        // Screen lets go first, so it cannot call into an Impl that is half gone.
        Screen::SetBackend(nullptr);
        Screen::Reset();
        if (backend) {
            // GL calls act on the current context, so the window's own must be current while the
            // backend releases its objects.
            if (context) SDL_GL_MakeCurrent(window, context);
            backend->Shutdown();
        }
        // The context goes before the window it draws to, and both go before the video system that
        // made them.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Input may still hold SDL's controller and sensor systems; then SDL keeps running and
        // SdlInput::CloseDevices does the final quit.
        if (videoStarted && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }

    void UpdateSizes() {
        SDL_GetWindowSize(window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        drawableW = std::max(1, drawableW);
        drawableH = std::max(1, drawableH);
        // The division truncates: 1921 pixels at scale 2 render as 960. The floor of 1 keeps a
        // tiny window at a large scale from giving an empty render target.
        renderW = std::max(1, static_cast<int>(drawableW / scale));
        renderH = std::max(1, static_cast<int>(drawableH / scale));
        float ddpi = 0;
        int display = SDL_GetWindowDisplayIndex(window);
        // The density stays 0 when the display is unknown or reports none.
        if (display >= 0) SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr);
        bool fs = (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
        Screen::ReportSizes(renderW, renderH, drawableW, drawableH, fs, ddpi);
    }

    void SetScale(float s) {
        // std::clamp would let a NaN through, and the sizes divide by this value.
        if (!std::isfinite(s)) s = 1;
        scale = std::clamp(s, 1.0f, 8.0f);
        UpdateSizes();
    }

    // The game's resolution setting asks for a render size; the window stays as the player set it.
    void ApplyResolution(int width, int height, bool fullscreen) override {
        (void)height;
        if (fullscreen != Screen::fullScreen())
            Log::Debug("Screen::SetResolution: full screen stays as the window was opened (--fullscreen)");
        // The width alone sets the scale, so the window's proportions are kept. In a 2560 pixel
        // wide drawable, asking for 1280 gives scale 2; asking for 3840 gives 0.67, which SetScale
        // raises to 1.
        SetScale(static_cast<float>(drawableW) / std::max(1, width));
    }

    void ApplySleepTimeout(int seconds) override {
        // SDL can just allow or forbid the screen saver, so other values leave the delay to the
        // system.
        if (seconds == Screen::kNeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }

    // The game's own target wins over the option: target 30 with frameCap 60 gives 30, target -1
    // gives 60. A result of 0 means no cap.
    int Cap() const {
        int target = Time::targetFrameRate();
        return target > 0 ? target : options.frameCap;
    }

    // Runs right after the buffer swap, so a swap that waits for the display shows up in the
    // measured interval.
    void Pace() {
        double now = Now();
        // Since the end of the last pacing: the frame's own work, our waits excluded.
        double interval = lastPresent > 0 ? now - lastPresent : 0;
        // Vsync that works cannot deliver frames faster than the display refreshes. Some
        // drivers (Xvfb) accept the request and do not wait, so look at what happens.
        if (swapIntervalSet && lastPresent > 0) {
            naturalIntervals.push_back(interval);
            if (naturalIntervals.size() >= 30) {
                // The median of 30 intervals ignores a few stalls or very quick frames. At 60 Hz
                // the limit is 0.7 / 60, about 11.7 ms: a median of 16.7 ms counts as vsync, one
                // of 2 ms turns the cap on. nth_element reorders, so it works on a copy.
                std::vector<double> v = naturalIntervals;
                std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
                bool was = vsyncActive;
                vsyncActive = v[v.size() / 2] > 0.7 / refreshRate;
                if (was != vsyncActive)
                    Log::Info(vsyncActive ? "vsync paces the frames" : "vsync does not pace the frames here; capping at ",
                              vsyncActive ? "" : std::to_string(Cap()) + " frames a second");
                // Each verdict rests on a fresh batch, so pacing is judged again every 30 frames
                // and can change while running.
                naturalIntervals.clear();
            }
        }
        int cap = Cap();
        if (!vsyncActive && cap > 0) {
            double period = 1.0 / cap;
            // Deadlines step from the previous deadline and not from now, so small oversleeps do
            // not add up to a lower frame rate.
            nextDeadline = nextDeadline > 0 ? nextDeadline + period : now + period;
            if (nextDeadline <= now) {
                nextDeadline = now; // late already: no wait, and no catching up later
            } else {
                double wait = nextDeadline - now;
                // SDL_Delay can oversleep, so it stops about 1 ms early and the loop below spins
                // through the rest: a 10 ms wait sleeps 9 ms.
                if (wait > 0.002) SDL_Delay(static_cast<Uint32>((wait - 0.001) * 1000));
                while (Now() < nextDeadline) {
                }
            }
        } else {
            nextDeadline = 0;
        }
        lastPresent = Now();
    }
};

Desktop::Desktop() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Desktop::~Desktop() = default;

// On failure `error` is filled in and the early return destroys `d`, whose Impl releases just the
// parts made so far.
std::unique_ptr<Desktop> Desktop::Open(const DesktopOptions& options, std::string& error) {
    if (options.width <= 0 || options.height <= 0) {
        error = "window size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                " is not positive";
        return nullptr;
    }
    std::unique_ptr<Desktop> d(new Desktop());
    Impl& m = *d->impl_;
    m.options = options;
    m.scale = std::clamp(std::isfinite(options.renderScale) ? options.renderScale : 1.0f, 1.0f, 8.0f);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = NoDisplayMessage(SDL_GetError());
        return nullptr;
    }
    m.videoStarted = true;
    // Without a display SDL falls back to drivers that draw nowhere. A window nobody can
    // see is only right when it was asked for (tests, benchmarks, SDL_VIDEODRIVER).
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A driver that draws nowhere is accepted for a hidden window, or when this variable names
    // exactly that driver.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !options.hidden && !(asked && driver == asked)) {
        error = NoDisplayMessage("only the '" + driver + "' video driver started, which shows nothing");
        return nullptr;
    }

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Frames are drawn off screen; the window's own buffer only receives the finished picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    if (!m.window) {
        std::string e = SDL_GetError();
        // SDL gives no error kind, so the text decides between graphics driver advice and display
        // advice.
        error = e.find("GL") != std::string::npos || e.find("gl") != std::string::npos
                    ? NoGlMessage("no OpenGL window could be made (" + e + ")")
                    : NoDisplayMessage(e);
        return nullptr;
    }
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) {
        error = NoGlMessage(std::string("the driver refused a 3.3 core context (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_GL_MakeCurrent(m.window, m.context);
    // epoxy reports 3.3 as 33 and needs a current context to ask.
    int version = epoxy_gl_version();
    if (version < 33) {
        error = NoGlMessage("the driver offers OpenGL " + std::to_string(version / 10) + "." +
                            std::to_string(version % 10));
        return nullptr;
    }
    std::string backendError;
    m.backend = gl::GlBackend::Create(backendError);
    if (!m.backend) {
        error = NoGlMessage(backendError);
        return nullptr;
    }

    // The swap interval belongs to the current context, so this comes after it is made current; 0
    // means the request was accepted.
    if (options.vsync) m.swapIntervalSet = SDL_GL_SetSwapInterval(1) == 0;
    else SDL_GL_SetSwapInterval(0);
    m.vsyncActive = m.swapIntervalSet; // until measured otherwise
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(m.window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        m.refreshRate = static_cast<float>(mode.refresh_rate);

    // Screen gets real sizes before the backend is registered and before anything asks the
    // provider below, which reads Screen anew at each call and so follows later resizes.
    m.UpdateSizes();
    Screen::SetBackend(&m);
    Canvas::screenSizeProvider = [] { return Vector2(Screen::width(), Screen::height()); };

    std::string fontMessage;
    if (!Font::CheckDefaultFont(fontMessage)) Log::Error(fontMessage);
    Log::Info("window ", m.drawableW, "x", m.drawableH, ", rendering at ", m.renderW, "x", m.renderH, " on ",
              m.backend->Describe());
    // A first picture at once, so the window is never left showing garbage.
    m.backend->Present(m.drawableW, m.drawableH);
    SDL_GL_SwapWindow(m.window);
    return d;
}

gl::GlBackend& Desktop::backend() { return *impl_->backend; }

std::unique_ptr<RenderSystem> Desktop::CreateRenderer() { return std::make_unique<RenderSystem>(impl_->backend); }

bool Desktop::PumpEvents() {
    Impl& m = *impl_;
    SDL_Event e;
    // The queue is emptied even after a quit event, so listeners still see the events behind it.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: m.quit = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: m.UpdateSizes(); break;
            case SDL_WINDOWEVENT_CLOSE: m.quit = true; break;
            case SDL_WINDOWEVENT_MINIMIZED:
                // The flag lets a pause through just on the change, so a repeated minimize event
                // does not pause twice.
                if (!m.minimized)
                    if (auto* rt = Runtime::CurrentOrNull()) rt->SendApplicationPause(true);
                m.minimized = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                // Maximizing a window that was visible also lands here; without the flag it would
                // send a resume that had no pause.
                if (m.minimized)
                    if (auto* rt = Runtime::CurrentOrNull()) rt->SendApplicationPause(false);
                m.minimized = false;
                break;
            default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (auto* rt = Runtime::CurrentOrNull()) rt->SendApplicationPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (auto* rt = Runtime::CurrentOrNull()) rt->SendApplicationPause(false);
            break;
        default: break;
        }
        auto copy = m.listeners; // a listener may add or remove listeners
        for (auto& [id, fn] : copy)
            if (fn) fn(e);
    }
    if (m.quit)
        if (auto* rt = Runtime::CurrentOrNull()) rt->RequestQuit();
    return !m.quit;
}

int Desktop::AddEventListener(EventListener listener) {
    impl_->listeners.push_back({impl_->nextListener, std::move(listener)});
    // Returns the id just stored, then moves on to the next.
    return impl_->nextListener++;
}

void Desktop::RemoveEventListener(int id) {
    // An unknown id removes nothing. A listener removed during an event still receives that event,
    // since PumpEvents walks a copy.
    std::erase_if(impl_->listeners, [id](const auto& e) { return e.first == id; });
}

void Desktop::Present() {
    Impl& m = *impl_;
    m.backend->Present(m.drawableW, m.drawableH);
    SDL_GL_SwapWindow(m.window);
    m.Pace();
}

void Desktop::WaitForGpu() { glFinish(); }

double Desktop::FrameSeconds() {
    Impl& m = *impl_;
    double now = Now();
    // Without a cap the first call assumes 60 frames a second, so the first step is about 16.7 ms
    // and not zero.
    double dt = m.lastFrameCall > 0 ? now - m.lastFrameCall : 1.0 / std::max(1, m.Cap() > 0 ? m.Cap() : 60);
    m.lastFrameCall = now;
    return dt;
}

bool Desktop::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& m = *impl_;
    // Before the first frame the outputs are left as they were.
    if (!m.backend->hasFrame()) return false;
    width = m.drawableW;
    height = m.drawableH;
    return m.backend->ReadFrame(width, height, rgba);
}

void Desktop::SetIcon(const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return;
    // SDL wants the top row first.
    std::vector<uint8_t> rows(rgba.size());
    // With 4 rows, output row 0 comes from input row 3. The size_t arithmetic keeps large icons
    // from overflowing int.
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.data() + (height - 1 - y) * stride, stride, rows.data() + y * stride);
    // The surface borrows the pixels in `rows`, which must live until the surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), width, height, 32, static_cast<int>(stride),
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Warning("window icon: ", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(impl_->window, surface);
    SDL_FreeSurface(surface);
}

bool Desktop::Screenshot(const std::string& pngPath, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadFrame(rgba, w, h)) {
        error = "no frame has been drawn yet";
        return false;
    }
    return WritePng(pngPath, w, h, rgba, error);
}

void Desktop::SetRenderScale(float scale) { impl_->SetScale(scale); }
float Desktop::renderScale() const { return impl_->scale; }
void Desktop::SetSleepTimeout(int seconds) { Screen::SetSleepTimeout(seconds); }

void Desktop::SetVsync(bool on) {
    Impl& m = *impl_;
    // The new setting is believed until the next 30 intervals are in; older ones were measured
    // under the previous setting and are dropped.
    m.options.vsync = on;
    m.swapIntervalSet = on && SDL_GL_SetSwapInterval(1) == 0;
    if (!on) SDL_GL_SetSwapInterval(0);
    m.vsyncActive = m.swapIntervalSet;
    m.naturalIntervals.clear();
}

void Desktop::SetFrameCap(int fps) { impl_->options.frameCap = std::max(0, fps); }

// Size in pixels, not in SDL's window points; the two differ on high-density displays.
int Desktop::windowWidth() const { return impl_->drawableW; }
int Desktop::windowHeight() const { return impl_->drawableH; }
int Desktop::renderWidth() const { return impl_->renderW; }
int Desktop::renderHeight() const { return impl_->renderH; }
bool Desktop::vsyncActive() const { return impl_->vsyncActive; }
std::string Desktop::rendererName() const { return impl_->backend->Describe(); }
std::string Desktop::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

// In an 800x600 window rendering at 400x300, the point (200, 150) becomes (100, 225).
Vector2 Desktop::WindowToScreen(float x, float y) const {
    const Impl& m = *impl_;
    float w = static_cast<float>(std::max(1, m.windowW)), h = static_cast<float>(std::max(1, m.windowH));
    return {x / w * m.renderW, (1.0f - y / h) * m.renderH};
}

} // namespace platform
