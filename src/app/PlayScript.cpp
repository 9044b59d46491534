/*
 * Runs a text script against the running game, one command per line. RunPlayScript splits a line
 * into words, looks up the first word or two in a shared table that AddPlayCommand fills, and
 * calls the handler found there with the words. A handler returns false to fail, and the first
 * failed line ends the run with status 1 and the message from ctx.error. The frames, wait and hold
 * commands let the game advance through ctx.step, in steps of a sixtieth of a second. A stop
 * request is a stored signal number that is looked at between lines and becomes the exit status.
 */
#include "app/PlayScript.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace app {

using platform::Json;
using platform::SceneObject;

namespace {

struct Command {
    std::string usage;
    CommandFn fn;
};

// A function-local static is built on first use, so commands can be added even while other globals
// are still being constructed. Keys are one word ("scene") or two words joined by one space
// ("expect pref").
std::map<std::string, Command>& Table() {
    static std::map<std::string, Command> t;
    return t;
}

// Gives back a bool so that a handler can report and leave in one statement. The handlers are
// lambdas with a deduced return type, so each of their returns must be a bool.
bool Fail(ScriptContext& ctx, std::string msg) { return ctx.Fail(std::move(msg)); }

// Scripts may name inactive objects; the active scene is searched first.
SceneObject* FindAny(ScriptContext& ctx, const std::string& path) {
    if (auto* o = ctx.runtime.activeScene().FindIncludingInactive(path)) return o;
    return ctx.runtime.persistentScene().FindIncludingInactive(path);
}

// On null the message is already set, so callers just return false. Where a missing object is a
// valid answer, as in "expect active", FindAny is used instead.
SceneObject* Need(ScriptContext& ctx, const std::string& path) {
    SceneObject* o = FindAny(ctx, path);
    if (!o) Fail(ctx, "no object at path '" + path + "'");
    return o;
}

bool ParseInt(const std::string& s, long long& out) {
    try {
        // stoll stops at the first character it cannot use, so comparing the count with the length
        // turns down "3x". It throws on no digits or overflow, which becomes false. After a false
        // return, out may still have been changed.
        size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

bool ParseDouble(const std::string& s, double& out) { return ParseNumber(s, out); }

// A number a float field or coordinate can hold.
bool ParseFloat(const std::string& s, double& out) {
    // 1e39 is a fine double but lies beyond the largest float, about 3.4e38, so it is turned down
    // here before a caller casts it to float.
    return ParseNumber(s, out) && std::fabs(out) <= std::numeric_limits<float>::max();
}

// The type a signal handler is allowed to write. Zero means that no stop was asked for.
volatile std::sig_atomic_t g_stopSignal = 0;

const char* SignalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
    }
}

// "<" or ">" as the expectations write them.
bool Holds(const std::string& op, double value, double limit) { return op == "<" ? value < limit : value > limit; }

// Shell-style match: '*' any run of characters, '?' any one character.
bool GlobMatch(const std::string& pattern, const std::string& text) {
    // star is the place of the last '*' met and mark the text position up to which it has
    // swallowed. For "a*c" against "abcc", 'b' fails against 'c', so the star takes 'b'. The first
    // 'c' then matches but text is left over, so the star takes that too, and the last 'c' ends
    // the match.
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string::npos) {
            // Mismatch after a star: let the star take one more character and try the rest of the
            // pattern again from there. Going back to the latest star is enough; earlier ones need
            // no retry.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The text is used up, and trailing stars were skipped because they can match nothing. So
    // "ab*" matches "ab", while "ab?" does not.
    return p == pattern.size();
}

std::string Fmt(float v) {
    // Room enough for the largest float: 39 digits, a sign, the point, four decimals and the
    // terminator come to 46 characters.
    char buf[64];
    // 5e-5 is half of the last printed digit, so what is set to zero here would print as zeros
    // anyway: -0.00003 comes out as "0.0000".
    if (std::fabs(v) < 5e-5f) v = 0; // no "-0.0000"
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

std::string FmtVec(const platform::Vector3& v) {
    std::string out = "(";
    out += Fmt(v.x);
    out += ", ";
    out += Fmt(v.y);
    out += ", ";
    out += Fmt(v.z);
    out += ")";
    return out;
}

// Component and field from "Type.field"; the component may be on the object itself.
bool ReadField(ScriptContext& ctx, SceneObject& o, const std::string& typeAndField, Json& out) {
    // The split is at the first dot, and both sides must be non-empty, so ".mass" and "Rigidbody."
    // are turned down.
    size_t dot = typeAndField.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == typeAndField.size())
        return Fail(ctx, "expected Type.field, found '" + typeAndField + "'");
    std::string type = typeAndField.substr(0, dot), field = typeAndField.substr(dot + 1);
    auto& reg = platform::ComponentRegistry::Get();
    // The checks go from type to field to object, so a misspelt name gives a different message
    // from an object that merely lacks the component.
    const platform::ComponentType* ct = reg.Find(type);
    if (!ct) return Fail(ctx, "unknown component type '" + type + "'");
    // "enabled" reads the component's switch, as content writes it.
    const bool switchField = field == "enabled";
    if (!switchField && !ct->info.FindField(field))
        return Fail(ctx, "component '" + type + "' has no field '" + field + "'");
    platform::Component* c = reg.FindOn(o, type);
    if (!c) return Fail(ctx, "object '" + o.transform().Path() + "' has no " + type);
    // The switch is not looked up among the type's fields. It arrives as a JSON boolean, so a
    // script compares it with true or false. A field that is itself called "enabled" would be
    // hidden by it.
    out = switchField ? Json(c->enabled()) : platform::ComponentRegistry::ReadField(*c, field);
    return true;
}

// Numbers may differ by up to tol, inclusive, and arrays are compared element by element with the
// same tol: [1, 2.00005] is close to [1, 2] at 0.0001. Strings, booleans and objects must be
// equal, so numbers inside an object get no tolerance.
bool JsonClose(const Json& a, const Json& b, double tol) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= tol;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!JsonClose(a[i], b[i], tol)) return false;
        return true;
    }
    return a == b;
}

std::string Show(const Json& j) { return j.is_string() ? "\"" + j.get<std::string>() + "\"" : j.dump(); }

// Loading scenes and letting game time pass: scene, frames, wait.
void RegisterSceneAndTimeCommands() {
    AddPlayCommand("scene", "scene NAME|INDEX", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() != 1) return Fail(ctx, "usage: scene NAME|INDEX");
        auto& sm = ctx.runtime.scenes();
        long long index = -1;
        std::string name = a[0];
        // A word that is wholly an integer is taken as an index, so a scene whose name is just
        // digits is not reached by that name. With three scenes in the list, 0 to 2 are accepted.
        if (ParseInt(a[0], index)) {
            if (index < 0 || index >= sm.sceneCountInBuildSettings())
                return Fail(ctx, "scene index " + a[0] + " is outside the build list (" +
                                     std::to_string(sm.sceneCountInBuildSettings()) + " scenes)");
            name = sm.buildList()[static_cast<size_t>(index)];
        }
        // An index has been turned into its name by now, so both spellings pass the same check
        // before anything is loaded.
        if (sm.IndexOf(name) < 0) return Fail(ctx, "scene '" + name + "' is not in the build list");
        sm.LoadSceneImmediate(name);
        return true;
    });
    AddPlayCommand("frames", "frames N", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        long long n = 0;
        if (a.size() != 1 || !ParseInt(a[0], n) || n < 0) return Fail(ctx, "usage: frames N (a whole number of frames)");
        // Compared while n is still a long long, ahead of the narrowing to int in the step call.
        if (n > kMaxScriptFrames)
            return Fail(ctx, "frames: " + a[0] + " is more than a script may run at once (" +
                                 std::to_string(kMaxScriptFrames) + " frames, " +
                                 std::to_string(static_cast<int>(kMaxScriptSeconds)) + " s)");
        ctx.step(static_cast<int>(n), 1.0 / 60.0);
        return true;
    });
    AddPlayCommand("wait", "wait SECONDS", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        double s = 0;
        if (a.size() != 1 || !ParseDouble(a[0], s) || s < 0) return Fail(ctx, "usage: wait SECONDS");
        if (s > kMaxScriptSeconds)
            return Fail(ctx, "wait: " + a[0] + " s is more than a script may run at once (" +
                                 std::to_string(static_cast<int>(kMaxScriptSeconds)) + " s)");
        // Rounds to the nearest whole frame: 0.5 s is 30 frames, 0.01 s is 0.6 and becomes 1, and
        // 0.005 s is 0.3 and becomes none.
        ctx.step(static_cast<int>(std::lround(s * 60.0)), 1.0 / 60.0);
        return true;
    });
}

// Working the on-screen controls: click, toggle, slide, hold.
void RegisterControlCommands() {
    AddPlayCommand("click", "click PATH", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() != 1) return Fail(ctx, "usage: click PATH");
        SceneObject* o = Need(ctx, a[0]);
        if (!o) return false;
        auto* b = o->GetComponent<platform::Button>();
        if (!b) return Fail(ctx, "'" + a[0] + "' has no Button");
        // Need also finds inactive objects, so activity has to be tested here before the button is
        // pressed.
        if (!o->activeInHierarchy()) return Fail(ctx, "button '" + a[0] + "' is inactive");
        if (!b->enabled()) return Fail(ctx, "button '" + a[0] + "' is disabled");
        if (!b->IsInteractable()) return Fail(ctx, "button '" + a[0] + "' is not interactable");
        b->Press();
        return true;
    });
    AddPlayCommand("toggle", "toggle PATH on|off", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return Fail(ctx, "usage: toggle PATH on|off");
        SceneObject* o = Need(ctx, a[0]);
        if (!o) return false;
        auto* t = o->GetComponent<platform::Toggle>();
        if (!t) return Fail(ctx, "'" + a[0] + "' has no Toggle");
        if (!o->activeInHierarchy()) return Fail(ctx, "toggle '" + a[0] + "' is inactive");
        if (!t->IsInteractable()) return Fail(ctx, "toggle '" + a[0] + "' is not interactable");
        // The line names the wanted state instead of flipping the present one, so running it twice
        // asks for the same state.
        t->SetIsOn(a[1] == "on");
        return true;
    });
    AddPlayCommand("slide", "slide PATH VALUE", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        double v = 0;
        if (a.size() != 2 || !ParseFloat(a[1], v)) return Fail(ctx, "usage: slide PATH VALUE");
        SceneObject* o = Need(ctx, a[0]);
        if (!o) return false;
        auto* s = o->GetComponent<platform::Slider>();
        if (!s) return Fail(ctx, "'" + a[0] + "' has no Slider");
        if (!o->activeInHierarchy()) return Fail(ctx, "slider '" + a[0] + "' is inactive");
        if (!s->IsInteractable()) return Fail(ctx, "slider '" + a[0] + "' is not interactable");
        s->SetValue(static_cast<float>(v));
        return true;
    });
    AddPlayCommand("hold", "hold PATH SECONDS", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        double seconds = 0;
        if (a.size() != 2 || !ParseDouble(a[1], seconds) || seconds < 0 || seconds > kMaxScriptSeconds)
            return Fail(ctx, "usage: hold PATH SECONDS (0 to 600 seconds)");
        SceneObject* o = Need(ctx, a[0]);
        if (!o) return false;
        if (!o->activeInHierarchy()) return Fail(ctx, "control '" + a[0] + "' is inactive");
        // A press-and-hold control is anything that takes pointer down and up (a pedal).
        auto downs = o->GetComponents<platform::IPointerDownHandler>();
        if (downs.empty()) return Fail(ctx, "'" + a[0] + "' cannot be held (it takes no pointer presses)");
        platform::PointerEventData press;
        press.pointerId = 90; // a finger of its own, apart from the mouse and real touches
        press.pointerPress = o;
        // Every handler on the object gets the same event, and the press lasts while the step
        // below runs. With 0 seconds no frame passes between down and up.
        for (auto* h : downs) h->OnPointerDown(press);
        ctx.step(static_cast<int>(std::lround(seconds * 60.0)), 1.0 / 60.0);
        // Game code runs during the step and may destroy the object, for example by leaving the
        // scene. There is then nothing to release, and the line counts as done.
        if (o->IsDestroyed()) return true;
        // The up handlers are looked up only now, after the step, because the object's components
        // may have changed while it ran. The same event data goes to them, so the pointer id
        // matches the press.
        for (auto* h : o->GetComponents<platform::IPointerUpHandler>()) h->OnPointerUp(press);
        // One more frame lets the game react to the release before the next line of the script
        // runs.
        ctx.step(1, 1.0 / 60.0);
        return true;
    });
}

// Putting an object (and its body) at a pose: place.
void RegisterPlaceCommand() {
    AddPlayCommand("place", "place PATH X Y Z [YAW [PITCH ROLL]]", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        // Holds X, Y, Z, YAW, PITCH, ROLL in the order typed, argument i landing in v[i - 1].
        // Angles left out stay 0.
        double v[6] = {0, 0, 0, 0, 0, 0};
        // Counts include the path: position alone, position with yaw, or all three angles. Pitch
        // without roll is refused.
        if (a.size() != 4 && a.size() != 5 && a.size() != 7) return Fail(ctx, "usage: place PATH X Y Z [YAW [PITCH ROLL]]");
        for (size_t i = 1; i < a.size(); ++i) {
            // Parsed twice to tell two mistakes apart: "abc" fails here, while 1e39 passes here
            // and fails the float test below. All numbers are checked before the object is looked
            // up, so a bad one moves nothing.
            if (!ParseDouble(a[i], v[i - 1])) return Fail(ctx, "place: '" + a[i] + "' is not a number");
            if (!ParseFloat(a[i], v[i - 1])) return Fail(ctx, "place: '" + a[i] + "' is not a number a position can hold");
        }
        SceneObject* o = Need(ctx, a[0]);
        if (!o) return false;
        // The Euler call below takes pitch before yaw, hence v[4] ahead of v[3]. When no YAW is
        // given, the object keeps the rotation it has.
        platform::Vector3 p(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
        // Degrees, turned as Euler angles are: a truck on its side is 0 0 90.
        platform::Quaternion r = a.size() >= 5 ? platform::Euler(static_cast<float>(v[4]), static_cast<float>(v[3]),
                                                                 static_cast<float>(v[5]))
                                               : o->transform().rotation();
        // Whatever is coupled to the object (a trailer on the truck's fifth wheel) comes along,
        // keeping its place relative to it.
        auto* body = o->GetComponent<platform::Rigidbody>();
        // The old pose must be read before anything moves, because the coupled objects are placed
        // from it.
        const platform::Vector3 oldP = o->transform().position();
        // The rotation that leads from the old orientation to the new one: turn times the old
        // rotation gives r.
        const platform::Quaternion turn = r * glm::inverse(o->transform().rotation());
        // Collects what has been moved, the object itself first, so that all of it can be brought
        // to rest at the end.
        std::vector<platform::SceneObject*> moved{o};
        if (body)
            for (auto* j : platform::Runtime::Current().activeScene().FindObjectsOfType<platform::ConfigurableJoint>())
                // Its own parts (the cab on its joint) move with it as its children.
                if (j->connectedBody() == body && !j->transform().IsChildOf(o->transform())) {
                    // Only joints attached directly to this body are carried along; a further
                    // object hooked to the trailer is not followed. Children are left out because
                    // moving the parent would shift them a second time.
                    platform::Transform& t = j->transform();
                    // The offset from the old position is turned and added to the new one. A truck
                    // going from (0, 0, 0) to (10, 0, 0) without turning takes a trailer at (0, 0,
                    // -5) to (10, 0, -5); with a half turn about the vertical it ends at (10, 0,
                    // 5).
                    t.SetPositionAndRotation(p + turn * (t.position() - oldP), turn * t.rotation());
                    moved.push_back(&j->gameObject());
                }
        o->transform().SetPositionAndRotation(p, r);
        // A body starts from rest where it is put.
        for (platform::SceneObject* m : moved)
            if (auto* rb = m->GetComponent<platform::Rigidbody>()) {
                // Both velocities are cleared on the coupled bodies too; otherwise a trailer still
                // at its old speed would tug at the truck through the joint.
                rb->SetVelocity(platform::Vector3(0));
                rb->SetAngularVelocity(platform::Vector3(0));
            }
        return true;
    });
}

// Checking texts, switches, fields and stored values: expect.
void RegisterExpectCommand() {
    AddPlayCommand("expect", "expect text|active|field|pref ...", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        // The word "expect" itself is not in the list, so a[0] is the kind of check and a[1]
        // usually the path.
        if (a.empty()) return Fail(ctx, "usage: expect text|active|field|pref ...");
        const std::string& what = a[0];
        if (what == "text") {
            if (a.size() != 3 && a.size() != 4)
                return Fail(ctx, "usage: expect text PATH \"TEXT\" | like \"PATTERN\" | < NUMBER | > NUMBER");
            SceneObject* o = Need(ctx, a[1]);
            if (!o) return false;
            auto* t = o->GetComponent<platform::Text>();
            if (!t) return Fail(ctx, "'" + a[1] + "' has no Text");
            const std::string found = "\"" + t->text + "\"";
            // Three words mean an exact comparison. With a fourth, the third is an operator: like,
            // < or >.
            if (a.size() == 3) {
                if (t->text != a[2]) return Fail(ctx, "expect text " + a[1] + ": expected \"" + a[2] + "\", found " + found);
                return true;
            }
            const std::string& op = a[2];
            if (op == "like") {
                if (!GlobMatch(a[3], t->text))
                    return Fail(ctx, "expect text " + a[1] + ": expected like \"" + a[3] + "\", found " + found);
                return true;
            }
            double limit = 0, shown = 0;
            if ((op != "<" && op != ">") || !ParseDouble(a[3], limit))
                return Fail(ctx, "usage: expect text PATH \"TEXT\" | like \"PATTERN\" | < NUMBER | > NUMBER");
            // The whole text must read as a number: "12" can be compared, "12 km" cannot. This is
            // a failed expectation, whereas a bad limit in the script is a usage error.
            if (!ParseDouble(t->text, shown))
                return Fail(ctx, "expect text " + a[1] + ": expected a number " + op + " " + a[3] + ", found " + found);
            if (!Holds(op, shown, limit))
                return Fail(ctx, "expect text " + a[1] + ": expected " + op + " " + a[3] + ", found " + found);
            return true;
        }
        if (what == "active") {
            if (a.size() != 3 || (a[2] != "yes" && a[2] != "no")) return Fail(ctx, "usage: expect active PATH yes|no");
            // Need would fail the line on a missing object, but here absence is an answer in
            // itself and satisfies "no".
            SceneObject* o = FindAny(ctx, a[1]);
            bool active = o && o->activeInHierarchy();
            if (!o && a[2] == "yes") return Fail(ctx, "expect active " + a[1] + ": expected yes, found no such object");
            if (!o) return true; // an object that does not exist is not active
            // The added note tells an object that is switched off itself from one that is inactive
            // because of a parent.
            if (active != (a[2] == "yes"))
                return Fail(ctx, "expect active " + a[1] + ": expected " + a[2] + ", found " + (active ? "yes" : "no") +
                                     (o->activeSelf() ? "" : " (switched off itself)"));
            return true;
        }
        if (what == "field") {
            if (a.size() != 4 && a.size() != 5) return Fail(ctx, "usage: expect field PATH Type.field VALUE [TOLERANCE]");
            SceneObject* o = Need(ctx, a[1]);
            if (!o) return false;
            Json found;
            if (!ReadField(ctx, *o, a[2], found)) return false;
            // An operator in the value's place makes the fifth word the limit, not a tolerance.
            if (a[3] == "<" || a[3] == ">") {
                double limit = 0;
                if (a.size() != 5 || !ParseDouble(a[4], limit))
                    return Fail(ctx, "usage: expect field PATH Type.field < NUMBER | > NUMBER");
                // Has to come before get<double>, which throws on a value that is not a number.
                if (!found.is_number())
                    return Fail(ctx, "expect field " + a[1] + " " + a[2] + ": expected a number, found " + Show(found));
                const double v = found.get<double>();
                if (!Holds(a[3], v, limit))
                    return Fail(ctx, "expect field " + a[1] + " " + a[2] + ": expected " + a[3] + " " + a[4] + ", found " +
                                         Show(found));
                return true;
            }
            Json expected;
            try {
                // The value is read as JSON first, so 5, true and [0, 1, 0] keep their types. To
                // compare with the string 5, write "\"5\"": splitting leaves "5" with its quotes,
                // which parses as a string.
                expected = Json::parse(a[3]);
            } catch (...) {
                expected = a[3]; // a bare word is a string
            }
            double tol = 1e-4;
            if (a.size() == 5 && !ParseDouble(a[4], tol)) return Fail(ctx, "tolerance '" + a[4] + "' is not a number");
            if (!JsonClose(found, expected, tol))
                return Fail(ctx, "expect field " + a[1] + " " + a[2] + ": expected " + Show(expected) + ", found " + Show(found));
            return true;
        }
        // Kinds not handled above may be added as "expect NAME" entries. The built-in kinds are
        // tested first, so an entry called "expect text" would not be reached.
        auto it = Table().find("expect " + what);
        if (it != Table().end()) {
            // Two-word handlers count their arguments from the start of the command, so the word
            // that was taken off is put back in front.
            std::vector<std::string> whole{"expect"};
            whole.insert(whole.end(), a.begin(), a.end());
            return it->second.fn(ctx, whole);
        }
        return Fail(ctx, "unknown expectation '" + what + "' (text, active, field, pref)");
    });
}

// Printing the same things for a person reading the run: print.
void RegisterPrintCommand() {
    AddPlayCommand("print", "print text|object|field|pref ...", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.empty()) return Fail(ctx, "usage: print text|object|field|pref ...");
        const std::string& what = a[0];
        if (what == "text") {
            if (a.size() != 2) return Fail(ctx, "usage: print text PATH");
            SceneObject* o = Need(ctx, a[1]);
            if (!o) return false;
            auto* t = o->GetComponent<platform::Text>();
            if (!t) return Fail(ctx, "'" + a[1] + "' has no Text");
            ctx.Print(a[1] + ": \"" + t->text + "\"");
            return true;
        }
        if (what == "object") {
            if (a.size() != 2) return Fail(ctx, "usage: print object PATH");
            SceneObject* o = Need(ctx, a[1]);
            if (!o) return false;
            ctx.Print(a[1] + ": active " + (o->activeInHierarchy() ? "yes" : "no") +
                      (o->activeSelf() ? "" : " (switched off itself)") + ", position " + FmtVec(o->transform().position()) +
                      ", rotation " + FmtVec(o->transform().eulerAngles()));
            return true;
        }
        if (what == "field") {
            if (a.size() != 3) return Fail(ctx, "usage: print field PATH Type.field");
            SceneObject* o = Need(ctx, a[1]);
            if (!o) return false;
            Json found;
            if (!ReadField(ctx, *o, a[2], found)) return false;
            ctx.Print(a[1] + " " + a[2] + " = " + Show(found));
            return true;
        }
        // The same fallback as in expect, with "print NAME" entries that also receive the whole
        // command.
        auto it = Table().find("print " + what);
        if (it != Table().end()) {
            std::vector<std::string> whole{"print"};
            whole.insert(whole.end(), a.begin(), a.end());
            return it->second.fn(ctx, whole);
        }
        return Fail(ctx, "unknown print '" + what + "' (text, object, field, pref)");
    });
}

void RegisterCoreCommands() {
    RegisterSceneAndTimeCommands();
    RegisterControlCommands();
    RegisterPlaceCommand();
    RegisterExpectCommand();
    RegisterPrintCommand();
}

} // namespace

// Accepts what stod does, such as "1e3", provided the whole word is used. "inf" and "nan" parse
// but are refused as not finite, so range checks in the callers never meet a NaN.
bool ParseNumber(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// A single store, so that it is fit to run inside a signal handler. It interrupts nothing by
// itself: RunPlayScript reads the value before each line and after each handler. A later signal
// replaces an earlier one.
void RequestScriptStop(int signal) noexcept { g_stopSignal = signal; }
int ScriptStopSignal() noexcept { return g_stopSignal; }

bool ScriptLoadsAScene(const std::string& file) {
    std::ifstream in(file);
    std::string line, error;
    std::vector<std::string> words;
    // Splits as the real run does, so a commented-out scene line does not count. A line with an
    // unclosed quote is passed over here and reported when the script runs. A file that cannot be
    // opened gives false.
    while (std::getline(in, line))
        if (SplitWords(line, words, error) && !words.empty() && words[0] == "scene") return true;
    return false;
}

void ScriptContext::Print(const std::string& line) {
    // Lines are kept for the caller as well as shown. The flush makes them appear at once even
    // when stdout is a pipe, and in order with the messages on stderr.
    printed.push_back(line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void AddPlayCommand(const std::string& name, const std::string& usage, CommandFn fn) {
    // Adding a name that exists replaces its entry.
    Table()[name] = {usage, std::move(fn)};
}

bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // A blank or comment-only line succeeds with no words. The only failure is a quote left open,
    // and words then holds just those read before it. A '\r' counts as a blank, so files with
    // Windows line ends split the same way.
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        // Tested only where a word would begin, so a#b is one word and "#1" in quotes is kept.
        if (line[i] == '#') break;
        std::string w;
        // A quote opens a quoted word only at its start: ab"c d" splits into ab"c and d". After
        // the closing quote a new word begins, with or without a blank.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // i already points past the backslash, so line[i] is the character it escapes.
                // Only \", \\, \n and \r are known; before anything else the backslash stays in
                // the word.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    w += line[i++];
                } else if (c == '\\' && i < line.size() && line[i] == 'n') {
                    w += '\n';
                    ++i;
                } else if (c == '\\' && i < line.size() && line[i] == 'r') {
                    w += '\r';
                    ++i;
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
        }
        // An empty pair of quotes is kept as an empty word, which is how a script can expect an
        // empty text.
        words.push_back(std::move(w));
    }
    return true;
}

int RunPlayScript(const std::string& file, ScriptContext& ctx) {
    static bool registered = false;
    // The core commands are added on the first run in the process. They replace entries of the
    // same name added before then, while entries added after it replace them.
    if (!registered) {
        registered = true;
        RegisterCoreCommands();
    }
    std::error_code ec;
    // On some systems a folder opens like a file and then yields no lines, which would pass as an
    // empty script. With the error code given, a missing path does not throw and is reported by
    // the open below.
    if (std::filesystem::is_directory(file, ec)) {
        std::fprintf(stderr, "%s: is a folder, not a play script\n", file.c_str());
        return 1;
    }
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
        return 1;
    }
    // The folder part of the path as given: "play/a.txt" gives "play", and a bare file name gives
    // an empty string.
    ctx.scriptDir = std::filesystem::path(file).parent_path().string();
    std::string line;
    int lineNo = 0;
    std::vector<std::string> words;
    // Gives 0 while no stop is asked for; otherwise reports it and returns the status a shell uses
    // for a signal: SIGINT is 2, so 130, and SIGTERM is 15, so 143.
    const auto stopped = [&] {
        const int signal = ScriptStopSignal();
        if (signal == 0) return 0;
        std::fprintf(stderr, "%s:%d: stopped by %s\n", file.c_str(), lineNo, SignalName(signal));
        return 128 + signal;
    };
    while (std::getline(in, line)) {
        // Comes before the count goes up, so the message names the last line that was read, or 0
        // if none was.
        if (const int status = stopped()) return status;
        ++lineNo;
        std::string err;
        if (!SplitWords(line, words, err)) {
            std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), lineNo, err.c_str());
            return 1;
        }
        if (words.empty()) continue;
        std::string name = words[0];
        std::vector<std::string> args(words.begin() + 1, words.end());
        // Two-word commands ("set pref") are looked up first.
        auto& table = Table();
        auto it = table.end();
        // expect and print are kept out of the two-word lookup because their own handlers try the
        // built-in kinds first and then look up the two-word entry themselves.
        if (!args.empty() && name != "expect" && name != "print") {
            // For "set pref a 1" the key is "set pref"; if it is in the table, the handler gets
            // all four words. Otherwise "set" alone is tried with the remaining three.
            it = table.find(name + " " + args[0]);
            if (it != table.end()) {
                // The two-word handlers take the whole command.
                args = words;
            }
        }
        if (it == table.end()) it = table.find(name);
        if (it == table.end()) {
            std::fprintf(stderr, "%s:%d: unknown command '%s'\n", file.c_str(), lineNo, name.c_str());
            return 1;
        }
        // Cleared for each line, so a handler that fails without a message does not show an older
        // one.
        ctx.error.clear();
        bool ok = false;
        try {
            // If the handler throws, ok stays false, and the exception's text is reported with the
            // line number like any other failure.
            ok = it->second.fn(ctx, args);
        } catch (const platform::ContentError& e) {
            ctx.error = std::string("content error: ") + e.what();
        } catch (const std::exception& e) {
            ctx.error = e.what();
        }
        // A line cut short by a stop is not a failure of the line.
        if (const int status = stopped()) return status;
        if (!ok) {
            // The fallback text is a temporary that lives until fprintf returns, so its c_str()
            // may be passed directly.
            std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), lineNo,
                         ctx.error.empty() ? ("'" + name + "' failed").c_str() : ctx.error.c_str());
            return 1;
        }
    }
    // The end of the file: 0 when all lines passed, or the stop status if a signal came in since
    // the last check.
    return stopped();
}

} // namespace app
