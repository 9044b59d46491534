/*
 * Registers two waiting commands that share one loop: test the condition and the deadline, then
 * run a single paced frame. Deadlines are on the steady clock, so changes to the system time don't
 * move them. A stop signal or a quit request is looked at between frames and ends either wait
 * early.
 */
#include "app/AwaitCommands.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/PlayScript.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace app {

namespace {
// The active scene wins over the persistent one when both have the path. Inactive objects are
// found as well, and the result is null when there is no object or it carries no Text.
const platform::Text* TextAt(ScriptContext& ctx, const std::string& path) {
    platform::SceneObject* o = ctx.runtime.activeScene().FindIncludingInactive(path);
    if (!o) o = ctx.runtime.persistentScene().FindIncludingInactive(path);
    return o ? o->GetComponent<platform::Text>() : nullptr;
}

using Clock = std::chrono::steady_clock;

// One frame of 1/60 s that takes at least that long on the real clock.
void PacedFrame(ScriptContext& ctx) {
    // Taken before the step, so the step's own time counts: after 5 ms of work the thread sleeps
    // about 11.7 ms, after 20 ms not at all.
    const auto next = Clock::now() + std::chrono::microseconds(16667);
    ctx.step(1, 1.0 / 60.0);
    std::this_thread::sleep_until(next);
}

Clock::time_point After(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

bool Stopping(ScriptContext& ctx) { return ScriptStopSignal() != 0 || ctx.runtime.quitRequested(); }
} // namespace

void RegisterAwaitCommands() {
    AddPlayCommand("await seconds", "await seconds SECONDS", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        double seconds = 0;
        if (a.size() != 3 || !ParseNumber(a[2], seconds) || seconds < 0)
            return ctx.Fail("usage: await seconds SECONDS");
        if (seconds > kMaxScriptSeconds) return ctx.Fail("await: " + a[2] + " s is more than a script may run at once");
        const auto deadline = After(seconds);
        while (Clock::now() < deadline && !Stopping(ctx)) PacedFrame(ctx);
        // An early stop counts as success here, while await text reports a failure.
        return true;
    });
    AddPlayCommand("await text", "await text PATH \"TEXT\" SECONDS",
                   [](ScriptContext& ctx, const std::vector<std::string>& a) {
                       double seconds = 0;
                       if (a.size() != 5 || !ParseNumber(a[4], seconds) || seconds < 0)
                           return ctx.Fail("usage: await text PATH \"TEXT\" SECONDS");
                       if (seconds > kMaxScriptSeconds)
                           return ctx.Fail("await: " + a[4] + " s is more than a script may run at once");
                       const std::string& path = a[2];
                       const std::string& wanted = a[3];
                       const auto deadline = After(seconds);
                       for (;;) {
                           // Looked up again each time round, so no pointer is kept across a frame
                           // that may change the scene.
                           const platform::Text* t = TextAt(ctx, path);
                           // Tested before the deadline, so 0 seconds still gets one look and a
                           // text set by the last frame passes.
                           if (t && t->text == wanted) return true;
                           // Two failures are told apart: no Text at the path, or a Text that
                           // reads something else.
                           if (Clock::now() >= deadline || Stopping(ctx)) {
                               if (!t) return ctx.Fail("await text " + path + ": no Text at that path");
                               return ctx.Fail("await text " + path + ": expected \"" + wanted + "\" within " + a[4] +
                                               " s, found \"" + t->text + "\"");
                           }
                           PacedFrame(ctx);
                       }
                   });
}

} // namespace app
