/*
 * Adds the script commands that check or print runtime settings and check the material of an
 * object. Read turns a setting's name into text and, where it has one, a number; the expect
 * command compares numbers within a tolerance and everything else as exact text, and the print
 * command writes the same text. The material command looks up an object by path and compares its
 * shader, one keyword or one texture. Nothing is cached, so each command sees the state at the
 * moment it runs.
 */
#include "app/RuntimeCommands.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/PlayScript.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/PostEffects.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"

namespace app {

namespace {
// Four decimals, for display: 1 becomes "1.0000". Comparisons use the unrounded number.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// The value of a runtime setting as text, and as a number where it is one.
bool Read(const std::string& name, std::string& text, double& number, bool& isNumber) {
    using namespace platform;
    // Cleared first, so that only the numeric settings below turn it on. For an unknown name the
    // function returns false and leaves text and number alone.
    isNumber = false;
    // Fills the text along with the number, because failure messages and the print command use
    // only the text.
    auto num = [&](double v) {
        number = v;
        isNumber = true;
        text = Number(v);
    };
    auto onOff = [&](bool on) { text = on ? "on" : "off"; };
    if (name == "timeScale") num(Time::timeScale());
    else if (name == "fixedDeltaTime") num(Time::fixedDeltaTime());
    else if (name == "volume") num(AudioListener::volume());
    else if (name == "screen") text = std::to_string(Screen::width()) + "x" + std::to_string(Screen::height());
    else if (name == "quality") text = QualitySettings::current().name;
    else if (name == "bloom") onOff(PostEffects::bloom());
    else if (name == "colorGrading") onOff(PostEffects::colorGrading());
    else if (name == "grass") onOff(PostEffects::grass());
    else return false;
    return true;
}

// Shown in the usage and error messages. It is not derived from the chain in Read, so a setting
// added there has to be added here by hand.
const char* kNames = "timeScale, fixedDeltaTime, volume, screen, quality, bloom, colorGrading, grass";

// Null when there is no object at the path, when the object has no renderer, or when the renderer
// has no material. The caller reports the three cases with one message.
platform::Material* MaterialAt(ScriptContext& ctx, const std::string& path) {
    platform::SceneObject* o = ctx.runtime.activeScene().FindIncludingInactive(path);
    auto* r = o ? o->GetComponent<platform::Renderer>() : nullptr;
    return r ? r->sharedMaterial() : nullptr;
}
} // namespace

// Every command here receives its whole line as words, the two words of its name included, so the
// first real argument is w[2].
void RegisterRuntimeCommands() {
    AddPlayCommand("expect runtime", "expect runtime NAME VALUE [TOLERANCE]",
                   [](ScriptContext& ctx, const std::vector<std::string>& w) {
                       // Four words are the command with a value, five the command with a
                       // tolerance. Whether a tolerance is allowed depends on the setting, so that
                       // is decided further down.
                       if (w.size() != 4 && w.size() != 5)
                           return ctx.Fail("usage: expect runtime NAME VALUE [TOLERANCE] (" + std::string(kNames) +
                                           ")");
                       std::string text;
                       double number = 0;
                       bool isNumber = false;
                       if (!Read(w[2], text, number, isNumber))
                           return ctx.Fail("expect runtime: no value '" + w[2] + "' (" + kNames + ")");
                       if (isNumber) {
                           // The default tolerance, used when there is no fifth word.
                           double expected = 0, tol = 1e-4;
                           // This ParseNumber takes whole, finite numbers only, so neither side of
                           // the comparison below can be made nan by a typed word.
                           if (!ParseNumber(w[3], expected))
                               return ctx.Fail("expect runtime " + w[2] + ": '" + w[3] + "' is not a number");
                           if (w.size() == 5 && !ParseNumber(w[4], tol))
                               return ctx.Fail("tolerance '" + w[4] + "' is not a number");
                           // A difference equal to the tolerance still passes: a timeScale of 1
                           // against 1.5 with tolerance 0.5 is accepted. The message shows the
                           // value rounded to four decimals, so a small miss can look like a match
                           // there.
                           if (std::fabs(number - expected) > tol)
                               return ctx.Fail("expect runtime " + w[2] + ": expected " + w[3] + ", found " + text);
                           return true;
                       }
                       // Only text settings get this far, and a fifth word has no meaning for
                       // them.
                       if (w.size() != 4)
                           return ctx.Fail("expect runtime " + w[2] + ": a tolerance is only for numbers");
                       // Letter for letter, so the screen size has to be written as in 1280x720
                       // and a switch as on or off.
                       if (text != w[3])
                           return ctx.Fail("expect runtime " + w[2] + ": expected " + w[3] + ", found " + text);
                       return true;
                   });
    AddPlayCommand("print runtime", "print runtime NAME", [](ScriptContext& ctx, const std::vector<std::string>& w) {
        std::string text;
        double number = 0;
        bool isNumber = false;
        // The word count is tested first because w[2] may not exist. A wrong count and an unknown
        // name share one message, which lists the valid names.
        if (w.size() != 3 || !Read(w[2], text, number, isNumber))
            return ctx.Fail("usage: print runtime NAME (" + std::string(kNames) + ")");
        ctx.Print(w[2] + " = " + text);
        return true;
    });
    AddPlayCommand("expect material",
                   "expect material PATH shader NAME | keyword NAME on|off | texture PROPERTY RESOURCE|none",
                   [](ScriptContext& ctx, const std::vector<std::string>& w) {
                       // w[3] can be only one of the three words, so at most one of these flags is
                       // true. The size is tested before w[3] and w[5] are read, and a keyword
                       // state other than on or off counts as wrong usage.
                       const bool shader = w.size() == 5 && w[3] == "shader";
                       const bool keyword = w.size() == 6 && w[3] == "keyword" && (w[5] == "on" || w[5] == "off");
                       const bool texture = w.size() == 6 && w[3] == "texture";
                       if (!shader && !keyword && !texture)
                           return ctx.Fail("usage: expect material PATH shader NAME | keyword NAME on|off | "
                                           "texture PROPERTY RESOURCE|none");
                       platform::Material* m = MaterialAt(ctx, w[2]);
                       if (!m) return ctx.Fail("expect material: no renderer with a material at '" + w[2] + "'");
                       if (texture) {
                           // The resource the texture was loaded from ("none" for no texture).
                           const auto t = m->GetTexture(w[4]);
                           // A property without a texture is found as "none", so a script can
                           // check that nothing is assigned.
                           const std::string found = t ? t->resourcePath : "none";
                           if (found != w[5])
                               return ctx.Fail("expect material " + w[2] + ": expected " + w[4] + " \"" + w[5] +
                                               "\", found \"" + found + "\"");
                           return true;
                       }
                       if (shader) {
                           // A material without a shader gives an empty name, which the message
                           // shows as an empty pair of quotes.
                           const std::string found = m->shader() ? m->shader()->name : "";
                           if (found != w[4])
                               return ctx.Fail("expect material " + w[2] + ": expected shader \"" + w[4] +
                                               "\", found \"" + found + "\"");
                           return true;
                       }
                       // Shader and texture have returned by now, so this is the keyword case.
                       const bool on = m->IsKeywordEnabled(w[4]);
                       // w[5] is known to be on or off from the flag test above, so comparing it
                       // with "on" alone is enough.
                       if (on != (w[5] == "on"))
                           return ctx.Fail("expect material " + w[2] + ": expected keyword " + w[4] + " " + w[5] +
                                           ", found " + (on ? "on" : "off"));
                       return true;
                   });
}

} // namespace app
