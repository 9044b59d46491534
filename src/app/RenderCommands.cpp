#include "app/RenderCommands.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/PlayScript.h"
#include "sdl/Desktop.h"

namespace app {

void RegisterRenderCommands(platform::Desktop* desktop) {
    AddPlayCommand("screenshot", "screenshot FILE", [desktop](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() != 1 || a[0].empty()) {
            ctx.error = "usage: screenshot FILE";
            return false;
        }
        if (!desktop) {
            ctx.error = "screenshot needs a window (run without --headless)";
            return false;
        }
        std::filesystem::path file(a[0]);
        if (file.is_relative() && !ctx.scriptDir.empty()) file = std::filesystem::path(ctx.scriptDir) / file;
        std::string error;
        if (!desktop->Screenshot(file.string(), error)) {
            ctx.error = "screenshot " + a[0] + ": " + error;
            return false;
        }
        return true;
    });
}

} // namespace app
