/*
 * Sets, checks and prints single values in the plain and protected stores, from a script command
 * already split into words. Parse turns the words into a Command, ParseValue turns its value words
 * into a typed Value, and then Write or Read goes to the store the Command names. ExpectPref
 * compares what Read gives with the typed value, and Text writes either of them out for messages.
 * Nothing is kept here between calls. The step that fails fills the error text, which the public
 * functions hand back as a failed result.
 */
#include "app/PrefCommands.h"

#include "platform/store/PlainStore.h"
#include "platform/store/ProtectedStore.h"
#include "platform/store/Store.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <variant>

namespace app {
namespace {

using Value = std::variant<std::int32_t, float, std::string, bool, std::int64_t, glm::vec3, glm::quat>;
// The numeric value of each entry is its row in Types, so the order here and there has to stay the
// same.
enum class Type { Int, Float, String, Bool, Long, Vector, Quaternion };

// One parsed command. values is a view into the caller's words and not a copy, so a Command must
// not outlive them.
struct Command {
    bool plain = false;
    Type type = Type::Int;
    std::string key;
    std::span<const std::string> values;
    double tolerance = 0; // expect only: how far a number may be from the value
};

// words is how many value words the type takes after the key; inPlainStore says whether Parse
// accepts the type for the plain store.
struct TypeInfo {
    const char* name;
    Type type;
    std::size_t words;
    bool inPlainStore;
};
// Rows follow the order of the Type enum because Info indexes by it: Type::Vector is 5 and its row
// is the sixth. Parse searches the same rows by name.
constexpr TypeInfo Types[] = {
    {"int", Type::Int, 1, true},          {"float", Type::Float, 1, true}, {"string", Type::String, 1, true},
    {"bool", Type::Bool, 1, false},       {"long", Type::Long, 1, false},  {"vector", Type::Vector, 3, false},
    {"quaternion", Type::Quaternion, 4, false},
};

// Plain indexing without a search, which holds only while each Type has its row at its own number.
const TypeInfo& Info(Type type) { return Types[static_cast<int>(type)]; }

PrefCommandResult Fail(std::string text) { return {false, std::move(text)}; }

std::string Usage(const std::string& verb) {
    return verb == "print" ? "usage: print pref plain|protected TYPE KEY"
                           : "usage: " + verb + " pref plain|protected TYPE KEY VALUE";
}

// True only when the whole word was used up: "3x" stops at the x, so ptr is not end. A number
// outside the range of T fails as well, for example 3000000000 for a 32-bit int. from_chars skips
// no leading blanks, takes no plus sign and ignores the locale.
template <typename T> bool ParseNumber(const std::string& word, T& out) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Checks the shape of the command; withValue says whether VALUE words follow KEY.
std::optional<Command> Parse(std::span<const std::string> words, bool withValue, std::string* error) {
    // With no words at all there is no verb to name, so the usage line shown is the one for set.
    const std::string verb = words.empty() ? std::string("set") : words[0];
    // Verb, pref, store, type and key make five words. Once this has passed, words[0] to words[4]
    // can be read without further checks.
    if (words.size() < 5 || words[1] != "pref") {
        *error = Usage(verb);
        return std::nullopt;
    }
    Command c;
    if (words[2] == "plain") c.plain = true;
    else if (words[2] != "protected") {
        *error = "unknown store \"" + words[2] + "\" (plain or protected)";
        return std::nullopt;
    }
    const auto info = std::find_if(std::begin(Types), std::end(Types), [&](const TypeInfo& t) { return words[3] == t.name; });
    if (info == std::end(Types)) {
        *error = "unknown type \"" + words[3] + "\" (int, float, string, bool, long, vector, quaternion)";
        return std::nullopt;
    }
    // Refused here so that Read and Write need to handle only int, float and string for the plain
    // store.
    if (c.plain && !info->inPlainStore) {
        *error = "the plain store keeps int, float and string values, not " + words[3];
        return std::nullopt;
    }
    c.type = info->type;
    c.key = words[4];
    // With exactly five words this is an empty span, which is what print wants.
    c.values = words.subspan(5);
    const std::size_t wanted = withValue ? info->words : 0;
    // expect takes a tolerance after a number: expect pref protected int KEY 470 10.
    const bool number = info->type == Type::Int || info->type == Type::Float || info->type == Type::Long;
    // A tolerance is recognised by being exactly one word too many. For int, 470 10 is two words
    // where one is wanted, so 10 becomes the tolerance and 470 stays as the value. The verb has to
    // be expect, so the same extra word after set falls through to the count check below.
    if (verb == "expect" && number && c.values.size() == wanted + 1) {
        // The comparison is written negated so that a tolerance of "nan" is refused too: nan >= 0
        // is false.
        if (!ParseNumber(c.values.back(), c.tolerance) || !(c.tolerance >= 0)) {
            *error = "\"" + c.values.back() + "\" is not a tolerance (a number, 0 or more)";
            return std::nullopt;
        }
        c.values = c.values.first(wanted);
    }
    // For print the wanted count is 0, so a word after the key ends here with the usage line.
    if (c.values.size() != wanted) {
        *error = withValue ? std::string(info->name) + " takes " + std::to_string(wanted) + " value word(s), got " +
                                 std::to_string(c.values.size())
                           : Usage(verb);
        return std::nullopt;
    }
    return c;
}

// Turns the value words into the Value alternative that belongs to c.type. It relies on Parse
// having matched the number of words to the type, so values[0] exists and a vector or quaternion
// has all its components. An empty result means error has been filled.
std::optional<Value> ParseValue(const Command& c, std::string* error) {
    const auto bad = [&](const std::string& word) {
        *error = "\"" + word + "\" is not a " + Info(c.type).name;
        return std::nullopt;
    };
    const std::string& w = c.values[0];
    switch (c.type) {
    case Type::Int: {
        std::int32_t v;
        if (!ParseNumber(w, v)) return bad(w);
        return v;
    }
    case Type::Float: {
        float v;
        if (!ParseNumber(w, v)) return bad(w);
        return v;
    }
    case Type::String: return w;
    case Type::Bool:
        if (w == "true" || w == "1") return true;
        if (w == "false" || w == "0") return false;
        return bad(w);
    case Type::Long: {
        std::int64_t v;
        if (!ParseNumber(w, v)) return bad(w);
        return v;
    }
    case Type::Vector:
    case Type::Quaternion: {
        // Four floats hold the longest type, the quaternion; a vector leaves the last one at 0 and
        // unused.
        float f[4] = {};
        for (std::size_t i = 0; i < c.values.size(); ++i)
            if (!ParseNumber(c.values[i], f[i])) {
                *error = "\"" + c.values[i] + "\" is not a number";
                return std::nullopt;
            }
        if (c.type == Type::Vector) return glm::vec3(f[0], f[1], f[2]);
        // The words come as x y z w, so f[3] is w and moves to the front.
        return glm::quat(f[3], f[0], f[1], f[2]); // glm takes w first
    }
    }
    return std::nullopt;
}

// Fetches the stored value by key. The result has to hold the alternative that fits c.type,
// because Matches takes it out with std::get, which throws on any other.
Value Read(const Command& c) {
    if (c.plain) {
        const auto& s = platform::Stores::Plain();
        switch (c.type) {
        case Type::Int: return s.GetInt(c.key);
        case Type::Float: return s.GetFloat(c.key);
        // Only string can arrive here, since Parse lets no type but int, float and string through
        // for the plain store.
        default: return s.GetString(c.key);
        }
    }
    const auto& s = platform::Stores::Protected();
    switch (c.type) {
    case Type::Int: return s.GetInt(c.key);
    case Type::Float: return s.GetFloat(c.key);
    case Type::String: return s.GetString(c.key);
    case Type::Bool: return s.GetBool(c.key);
    case Type::Long: return s.GetLong(c.key);
    case Type::Vector: return s.GetVector(c.key);
    case Type::Quaternion: return s.GetQuaternion(c.key);
    }
    return {};
}

// Stores v under the key and returns what the store's setter returns; SetPref turns false into
// "could not save".
bool Write(const Command& c, const Value& v) {
    if (c.plain) {
        auto& s = platform::Stores::Plain();
        if (const auto* i = std::get_if<std::int32_t>(&v)) return s.SetInt(c.key, *i);
        if (const auto* f = std::get_if<float>(&v)) return s.SetFloat(c.key, *f);
        // Int and float have been handled above, so a plain value is a string by now.
        return s.SetString(c.key, std::get<std::string>(v));
    }
    auto& s = platform::Stores::Protected();
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // Chosen at compile time by the exact type, so a bool cannot slip into SetInt by
            // conversion, nor an int into SetLong.
            if constexpr (std::is_same_v<T, std::int32_t>) return s.SetInt(c.key, x);
            else if constexpr (std::is_same_v<T, float>) return s.SetFloat(c.key, x);
            else if constexpr (std::is_same_v<T, std::string>) return s.SetString(c.key, x);
            else if constexpr (std::is_same_v<T, bool>) return s.SetBool(c.key, x);
            else if constexpr (std::is_same_v<T, std::int64_t>) return s.SetLong(c.key, x);
            else if constexpr (std::is_same_v<T, glm::vec3>) return s.SetVector(c.key, x);
            else return s.SetQuaternion(c.key, x);
        },
        v);
}

std::string FloatText(float f) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, f);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// Strings are put in quotes so that an empty one or one with blanks at its ends can be seen in a
// message. Vectors and quaternions come out in the order they are typed, w last.
std::string Text(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) return "\"" + x + "\"";
            else if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
            else if constexpr (std::is_same_v<T, float>) return FloatText(x);
            else if constexpr (std::is_same_v<T, glm::vec3>)
                return FloatText(x.x) + " " + FloatText(x.y) + " " + FloatText(x.z);
            else if constexpr (std::is_same_v<T, glm::quat>)
                return FloatText(x.x) + " " + FloatText(x.y) + " " + FloatText(x.z) + " " + FloatText(x.w);
            else return std::to_string(x);
        },
        v);
}

// The allowed gap grows with the larger of the two numbers but is never based on less than 1:
// about 0.01 at 1000, and 1e-5 around 0. The equality test comes first because the difference of
// two equal infinities is nan, which would fail the comparison below.
bool Near(float a, float b) {
    if (a == b) return true;
    return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

// The type of expected decides how to compare, and actual must hold the same type. Floats, also
// inside vectors and quaternions, go through Near one component at a time; int, long, bool and
// string have to be equal exactly.
bool Matches(const Value& actual, const Value& expected) {
    if (const auto* f = std::get_if<float>(&expected)) return Near(std::get<float>(actual), *f);
    if (const auto* v = std::get_if<glm::vec3>(&expected)) {
        const auto& a = std::get<glm::vec3>(actual);
        return Near(a.x, v->x) && Near(a.y, v->y) && Near(a.z, v->z);
    }
    if (const auto* q = std::get_if<glm::quat>(&expected)) {
        const auto& a = std::get<glm::quat>(actual);
        return Near(a.x, q->x) && Near(a.y, q->y) && Near(a.z, q->z) && Near(a.w, q->w);
    }
    return actual == expected;
}

std::string Describe(const Command& c) {
    return std::string(c.plain ? "plain " : "protected ") + Info(c.type).name + " " + c.key;
}

} // namespace

// Words and value are fully checked before Write is called, so a mistyped command leaves the store
// as it was.
PrefCommandResult SetPref(std::span<const std::string> words) {
    std::string error;
    const auto c = Parse(words, true, &error);
    if (!c) return Fail(error);
    const auto v = ParseValue(*c, &error);
    if (!v) return Fail(error);
    if (!Write(*c, *v)) return Fail("could not save " + Describe(*c));
    return {true, {}};
}

// A tolerance above 0 replaces the comparison in Matches. An explicit tolerance of 0 counts as
// none and goes through Matches like a command without one.
PrefCommandResult ExpectPref(std::span<const std::string> words) {
    std::string error;
    const auto c = Parse(words, true, &error);
    if (!c) return Fail(error);
    const auto expected = ParseValue(*c, &error);
    if (!expected) return Fail(error);
    const Value actual = Read(*c);
    if (c->tolerance > 0) {
        // Widening to double keeps the subtraction below from overflowing, as it could between two
        // ints far apart. Parse gives a tolerance only to the number types, so the nan is not
        // reached for them, and it would fail the check if it were.
        const auto number = [](const Value& v) {
            if (const auto* i = std::get_if<std::int32_t>(&v)) return static_cast<double>(*i);
            if (const auto* f = std::get_if<float>(&v)) return static_cast<double>(*f);
            if (const auto* l = std::get_if<std::int64_t>(&v)) return static_cast<double>(*l);
            return std::nan("");
        };
        // With value 470 and tolerance 10, stored values from 460 to 480 pass. Negating the <=
        // makes a nan count as a failure.
        if (!(std::fabs(number(actual) - number(*expected)) <= c->tolerance))
            return Fail(Describe(*c) + " is " + Text(actual) + ", expected " + Text(*expected) + " within " +
                        std::to_string(c->tolerance));
        return {true, {}};
    }
    if (!Matches(actual, *expected)) return Fail(Describe(*c) + " is " + Text(actual) + ", expected " + Text(*expected));
    return {true, {}};
}

PrefCommandResult PrintPref(std::span<const std::string> words) {
    std::string error;
    const auto c = Parse(words, false, &error);
    if (!c) return Fail(error);
    return {true, Describe(*c) + " = " + Text(Read(*c))};
}

// Looks at the first word only. Whether the second is "pref" is checked later, in Parse.
PrefCommandResult RunPrefCommand(std::span<const std::string> words) {
    if (!words.empty()) {
        if (words[0] == "set") return SetPref(words);
        if (words[0] == "expect") return ExpectPref(words);
        if (words[0] == "print") return PrintPref(words);
    }
    return Fail("not a pref command (set, expect or print)");
}

} // namespace app
