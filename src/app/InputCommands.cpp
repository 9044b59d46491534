/*
 * Adds script commands that play keyboard and pointer input by injecting it into the input system
 * and stepping the game at a fixed 1/60 s. Each command checks its arguments and finds the input
 * system before it injects anything, so a rejected command leaves no key or button held down.
 * Presses and releases are separated by at least one step, because the game reads its input frame
 * by frame. The three pointer commands all act as mouse button 0 and work in the pixels the game
 * renders in.
 */
#include "app/InputCommands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/PlayScript.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace app {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kMaxSeconds = kMaxScriptSeconds;

bool Fail(ScriptContext& ctx, std::string msg) { return ctx.Fail(std::move(msg)); }

bool Number(const std::string& s, double& out) { return ParseNumber(s, out); }

// On failure the message is already recorded when null comes back, so callers only have to return
// false.
platform::InputSystem* Input(ScriptContext& ctx) {
    auto* input = ctx.runtime.GetSystem<platform::InputSystem>();
    if (!input) Fail(ctx, "this program has no input system, so input cannot be played");
    return input;
}

// Whole frames for a duration, at least one.
bool Frames(ScriptContext& ctx, const std::string& word, const char* usage, int& frames) {
    double s = 0;
    if (!Number(word, s) || s < 0) return Fail(ctx, std::string("usage: ") + usage + " (SECONDS is a number, 0 or more)");
    if (s > kMaxSeconds)
        return Fail(ctx, "'" + word + "' seconds is longer than a script may hold input (" +
                             std::to_string(static_cast<int>(kMaxSeconds)) + " s)");
    // Rounded to the nearest frame: 0.5 s gives 30 and 0.04 s (2.4 frames) gives 2. A duration of
    // 0 still gives 1, so a press lasts long enough to be seen.
    frames = std::max(1, static_cast<int>(std::lround(s / kFrame)));
    return true;
}

// A point in the window's pixels, counted from its bottom-left corner as in a screenshot
// turned upright, into the pixels the game renders and reads its input in (fewer when the
// resolution setting renders below the window's size).
bool Point(ScriptContext& ctx, const std::string& xs, const std::string& ys, const char* usage, platform::Vector2& p) {
    double x = 0, y = 0;
    if (!Number(xs, x) || !Number(ys, y)) return Fail(ctx, std::string("usage: ") + usage + " (points are numbers)");
    // The lower bound of 1 keeps the scaling below from dividing by zero when no window size is
    // known.
    const int windowW = std::max(1, platform::Screen::nativeWidth());
    const int windowH = std::max(1, platform::Screen::nativeHeight());
    // The far edges are allowed: x may equal the window's width.
    if (x < 0 || y < 0 || x > windowW || y > windowH)
        return Fail(ctx, "point (" + xs + ", " + ys + ") is outside the " + std::to_string(windowW) + "x" +
                             std::to_string(windowH) + " window (pixels from the bottom-left corner)");
    const platform::Vector2 screen = platform::Canvas::ScreenSize();
    // In a window 1920 wide rendered at 1280, x = 960 becomes 960 * 1280 / 1920 = 640.
    p = {static_cast<float>(x * screen.x / windowW), static_cast<float>(y * screen.y / windowH)};
    return true;
}

} // namespace

// The handlers capture nothing and get their runtime and stepping from the context passed at each
// call, so registering needs no running game.
void RegisterInputCommands() {
    AddPlayCommand("key", "key NAME SECONDS", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        static const char* usage = "key NAME SECONDS";
        if (a.size() != 2) return Fail(ctx, std::string("usage: ") + usage);
        auto key = platform::KeyCodeFromName(a[0]);
        if (!key)
            return Fail(ctx, "unknown key '" + a[0] + "' (names such as w, up, space, return, escape, \"left shift\", f1, [4])");
        int frames = 0;
        if (!Frames(ctx, a[1], usage, frames)) return false;
        auto* input = Input(ctx);
        if (!input) return false;
        // The key goes down once and stays down over all the steps until the release is injected;
        // it is not pressed again for each frame.
        input->InjectKey(*key, true);
        ctx.step(frames, kFrame);
        input->InjectKey(*key, false);
        ctx.step(1, kFrame); // the frame that sees it let go
        return true;
    });

    AddPlayCommand("touch", "touch X Y", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        static const char* usage = "touch X Y";
        if (a.size() != 2) return Fail(ctx, std::string("usage: ") + usage);
        platform::Vector2 p;
        if (!Point(ctx, a[0], a[1], usage, p)) return false;
        auto* input = Input(ctx);
        if (!input) return false;
        // The pointer jumps there without a movement a camera could take for a drag.
        input->InjectMouseMove(p, /*warp=*/true);
        // Down and up each get a frame of their own. Injected before the same step, they could
        // cancel out before the game looked.
        input->InjectMouseButton(0, true);
        ctx.step(1, kFrame);
        input->InjectMouseButton(0, false);
        ctx.step(1, kFrame);
        return true;
    });

    AddPlayCommand("tap", "tap PATH", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        static const char* usage = "tap PATH";
        if (a.size() != 1) return Fail(ctx, std::string("usage: ") + usage);
        platform::SceneObject* o = platform::SceneObject::Find(a[0]);
        if (!o) return Fail(ctx, "tap: no active object '" + a[0] + "'");
        platform::Camera* cam = platform::Camera::main();
        if (!cam) return Fail(ctx, "tap: no main camera");
        // Where the object shows on the screen, as a player would tap it.
        const platform::Vector3 s = cam->WorldToScreenPoint(o->transform().position());
        const platform::Vector2 screen = platform::Canvas::ScreenSize();
        // Written as a negation so that a depth that is not a number is refused too, along with
        // points behind the camera.
        if (!(s.z > 0) || s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y)
            return Fail(ctx, "tap: '" + a[0] + "' is not in the main camera's view");
        auto* input = Input(ctx);
        if (!input) return false;
        // The projected point is used as it is, without the window scaling of Point, since it was
        // just checked against the rendered screen's size.
        input->InjectMouseMove(platform::Vector2(s.x, s.y), /*warp=*/true);
        input->InjectMouseButton(0, true);
        ctx.step(1, kFrame);
        input->InjectMouseButton(0, false);
        ctx.step(1, kFrame);
        return true;
    });

    AddPlayCommand("drag", "drag X0 Y0 X1 Y1 SECONDS", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        static const char* usage = "drag X0 Y0 X1 Y1 SECONDS";
        if (a.size() != 5) return Fail(ctx, std::string("usage: ") + usage);
        platform::Vector2 from, to;
        int frames = 0;
        // The first argument that fails stops the chain, so the message reported is the one for
        // that argument.
        if (!Point(ctx, a[0], a[1], usage, from) || !Point(ctx, a[2], a[3], usage, to) || !Frames(ctx, a[4], usage, frames))
            return false;
        auto* input = Input(ctx);
        if (!input) return false;
        input->InjectMouseMove(from, /*warp=*/true);
        input->InjectMouseButton(0, true);
        // One frame with the button down at the starting point, so that the press lands there
        // before the pointer moves.
        ctx.step(1, kFrame);
        for (int i = 1; i <= frames; ++i) {
            // Each position is worked out from the two ends and not from the previous position, so
            // errors do not build up and the last frame has fraction 1. From x = 100 to 400 in 0.5
            // s the pointer moves 10 pixels in each of 30 frames; with the press and release
            // frames the command takes 32. The warp flag is left out here because these moves are
            // meant to count as movement.
            input->InjectMouseMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
            ctx.step(1, kFrame);
        }
        input->InjectMouseButton(0, false);
        ctx.step(1, kFrame);
        return true;
    });
}

} // namespace app
