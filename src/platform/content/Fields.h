/*
 * Turns a type's declared field list into callbacks that read, write and copy its values.
 * T::Fields fills a FieldSet, which wraps each member pointer in closures over void* and stores
 * them in a TypeInfo; the closures hand the work to the FieldTraits specialisation for the
 * member's type. Reading runs under a LoadContext, which collects errors and postpones object
 * references until ResolveAll. Until then the values being read must not move, because the
 * postponed work holds their addresses. Copying passes a CloneMap along so that references inside
 * a copied tree can be redirected.
 */
#pragma once
// Declared fields of components and content structs.
//
// A type states its fields once, next to its declaration:
//
//   static void Fields(FieldSet<CameraMouseOrbit>& f) {
//       f("distance", &CameraMouseOrbit::distance)("target", &CameraMouseOrbit::target);
//       f.Method("Reset", &CameraMouseOrbit::Reset);
//   }
//
// The content loader, Instantiate, the play scripts and the debug printers all use
// that one list. A field that refers to an object (SceneObject*, Transform*, a
// component pointer or Ref) holds the object's path in content and is resolved after
// the whole file is built.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/CloneMap.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {

using Json = nlohmann::json;

// What the loader knows while it reads one file; collects errors with their place.
class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }

    // JSON-pointer-like place of the value being read ("/children/2/components/0/speed").
    void Push(const std::string& key) { place_.push_back(key); }
    // Needs a matching Push before it, as pop_back on an empty vector is undefined; a reader that
    // returns early must still pop.
    void Pop() { place_.pop_back(); }
    std::string Place() const;
    void SetObjectPath(std::string p) { objectPath_ = std::move(p); }
    const std::string& objectPath() const { return objectPath_; }

    void Error(const std::string& what);
    const std::vector<std::string>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }

    // Reference resolution, after the file's objects exist.
    using Resolver = std::function<SceneObject*(const std::string& path)>;
    void Defer(std::function<void(LoadContext&)> fn) {
        // Place and object are saved now, since by the time fn runs the reader has moved on and an
        // error would name the wrong spot. fn must capture only what lives until ResolveAll.
        deferred_.push_back({Place(), objectPath_, std::move(fn)});
    }
    void ResolveAll(const Resolver& resolver);
    SceneObject* Resolve(const std::string& path);

private:
    struct Deferred {
        std::string place;
        std::string objectPath;
        std::function<void(LoadContext&)> fn;
    };
    std::string file_;
    std::vector<std::string> place_;
    std::string objectPath_;
    std::vector<std::string> errors_;
    std::vector<Deferred> deferred_;
    Resolver resolver_;
};

// The callbacks for one field, with the owning type erased. self, dst and src must be the address
// of the very type whose FieldSet made them: a pointer to a base or derived object cast to void*
// may differ from it.
struct FieldInfo {
    std::string name;
    std::function<void(void* self, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* self)> write;
    std::function<void(void* dst, const void* src, const CloneMap& map)> copy;
};

struct MethodInfo {
    std::string name;
    std::string argKind; // "", "int", "float", "string", "bool"
    std::function<void(void* self, const std::string& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

template <typename T> class FieldSet;

// ---- field traits: how a value of type V is read, written and copied

template <typename V, typename = void> struct FieldTraits;

// Holds when V::Fields accepts a FieldSet<V>. Inheriting a base's Fields(FieldSet<Base>&) does not
// count, as FieldSet<V> does not convert to FieldSet<Base>; a derived struct declares its own and
// can call Inherit.
template <typename V> concept HasFields = requires(FieldSet<V>& f) { V::Fields(f); };

std::string JsonTypeName(const Json& j);

// Whether a JSON number keeps its value as a V: a whole number within V's limits for
// integer types, a number within the type's range for floating types (a double the
// parser accepted may still be no float: 1e300).
template <typename V> bool NumberFits(const Json& j) {
    static_assert(std::is_arithmetic_v<V> && !std::is_same_v<V, bool>);
    if constexpr (std::is_integral_v<V>) {
        using Limits = std::numeric_limits<V>;
        // The parser stores whole numbers without a minus sign as unsigned, so they are compared
        // as 64-bit unsigned and only the upper limit matters: 300 against 255 fails for a
        // uint8_t.
        if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
        // A number written with a fraction or exponent is a float to the parser, so even 2.0 does
        // not fit an integer type.
        if (!j.is_number_integer()) return false;
        const std::int64_t v = j.get<std::int64_t>();
        // Left are signed values, negative ones when they come from the parser: -129 fails for an
        // int8_t, whose least value is -128, and -1 fails for an unsigned type in the branch
        // below.
        if constexpr (std::is_signed_v<V>) return v >= static_cast<std::int64_t>(Limits::min()) && v <= static_cast<std::int64_t>(Limits::max());
        else return v >= 0;
    } else {
        if (!j.is_number()) return false;
        const double v = j.get<double>();
        return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<V>::max());
    }
}

// A number in the shortest of the usual forms ("3.40282e+38").
std::string FormatNumber(double v);

// "the number 1e+300 is out of range for a float (at most 3.40282e+38 either way)".
template <typename V> std::string OutOfRange(const Json& j) {
    std::string range;
    if constexpr (std::is_integral_v<V>)
        range = std::to_string(std::numeric_limits<V>::min()) + " to " + std::to_string(std::numeric_limits<V>::max());
    else
        range = "at most " + FormatNumber(static_cast<double>(std::numeric_limits<V>::max())) + " either way";
    const char* type = std::is_same_v<V, float>    ? "a float"
                       : std::is_same_v<V, double> ? "a double"
                       : std::is_same_v<V, int>    ? "an int"
                                                   : "this field";
    return "the number " + j.dump() + " is out of range for " + type + " (" + range + ")";
}

template <> struct FieldTraits<bool> {
    static void Read(bool& v, const Json& j, LoadContext& ctx) {
        if (!j.is_boolean()) return ctx.Error("expected true or false, found " + JsonTypeName(j));
        v = j.get<bool>();
    }
    static Json Write(const bool& v) { return v; }
    static void Copy(bool& d, const bool& s, const CloneMap&) { d = s; }
};

template <typename V> struct FieldTraits<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
    static void Read(V& v, const Json& j, LoadContext& ctx) {
        if (!j.is_number()) return ctx.Error("expected a number, found " + JsonTypeName(j));
        if constexpr (std::is_integral_v<V>)
            if (!j.is_number_integer()) return ctx.Error("expected a whole number, found " + j.dump());
        // Has to come before get, which converts without a range check: 300 would become 44 in a
        // uint8_t.
        if (!NumberFits<V>(j)) return ctx.Error(OutOfRange<V>(j));
        v = j.get<V>();
    }
    static Json Write(const V& v) { return v; }
    static void Copy(V& d, const V& s, const CloneMap&) { d = s; }
};

// Enums are kept in content as their int value, so renumbering the enumerators changes what
// existing content means. The value passes through int whatever the underlying type is.
template <typename V> struct FieldTraits<V, std::enable_if_t<std::is_enum_v<V>>> {
    static void Read(V& v, const Json& j, LoadContext& ctx) {
        if (!j.is_number_integer()) return ctx.Error("expected a whole number, found " + JsonTypeName(j));
        if (!NumberFits<int>(j)) return ctx.Error(OutOfRange<int>(j));
        v = static_cast<V>(j.get<int>());
    }
    static Json Write(const V& v) { return static_cast<int>(v); }
    static void Copy(V& d, const V& s, const CloneMap&) { d = s; }
};

template <> struct FieldTraits<std::string> {
    static void Read(std::string& v, const Json& j, LoadContext& ctx) {
        if (!j.is_string()) return ctx.Error("expected a string, found " + JsonTypeName(j));
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
    static void Copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
};

bool ReadFloats(const Json& j, float* out, int n, LoadContext& ctx);

// Relies on x and y being floats laid out one after the other, as ReadFloats fills memory from
// &v.x on; the larger vectors below do the same.
template <> struct FieldTraits<Vector2> {
    static void Read(Vector2& v, const Json& j, LoadContext& ctx) { ReadFloats(j, &v.x, 2, ctx); }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
    static void Copy(Vector2& d, const Vector2& s, const CloneMap&) { d = s; }
};
template <> struct FieldTraits<Vector3> {
    static void Read(Vector3& v, const Json& j, LoadContext& ctx) { ReadFloats(j, &v.x, 3, ctx); }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
    static void Copy(Vector3& d, const Vector3& s, const CloneMap&) { d = s; }
};
template <> struct FieldTraits<Vector4> {
    static void Read(Vector4& v, const Json& j, LoadContext& ctx) { ReadFloats(j, &v.x, 4, ctx); }
    static Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void Copy(Vector4& d, const Vector4& s, const CloneMap&) { d = s; }
};
// Rotations are written as Euler angles in degrees.
template <> struct FieldTraits<Quaternion> {
    static void Read(Quaternion& q, const Json& j, LoadContext& ctx) {
        // Read into a temporary, so q keeps its old rotation when any of the three numbers is bad.
        Vector3 e{0};
        if (ReadFloats(j, &e.x, 3, ctx)) q = Euler(e);
    }
    static Json Write(const Quaternion& q) { return FieldTraits<Vector3>::Write(EulerAngles(q)); }
    static void Copy(Quaternion& d, const Quaternion& s, const CloneMap&) { d = s; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldTraits<Color> {
    static void Read(Color& c, const Json& j, LoadContext& ctx);
    static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};

template <typename V> struct FieldTraits<std::vector<V>> {
    static void Read(std::vector<V>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected a list, found " + JsonTypeName(j));
        // Without clear, old elements would survive the resize, and a struct element would keep
        // old values for fields its JSON leaves out.
        v.clear();
        // Sized once before any element is read: an element holding an object reference gives its
        // address to Defer, and growing the vector later could move it.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(std::to_string(i));
            FieldTraits<V>::Read(v[i], j[i], ctx);
            ctx.Pop();
        }
    }
    static Json Write(const std::vector<V>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldTraits<V>::Write(e));
        return a;
    }
    // Copied element by element and not by assignment, so that references within the elements go
    // through the clone map.
    static void Copy(std::vector<V>& d, const std::vector<V>& s, const CloneMap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<V>::Copy(d[i], s[i], m);
    }
};

// Object references.
std::string PathOf(const SceneObject* o);
SceneObject* OwnerOf(Component* c);
template <typename P> struct RefTraits {
    // P is SceneObject, Transform or a component type.
    static P* FromObject(SceneObject* o) {
        if (!o) return nullptr;
        if constexpr (std::is_same_v<P, SceneObject>) return o;
        else if constexpr (std::is_same_v<P, Transform>) return &o->transform();
        else return o->GetComponent<P>();
    }
    static const SceneObject* ObjectOf(const P* p) {
        if (!p) return nullptr;
        if constexpr (std::is_same_v<P, SceneObject>) return p;
        else if constexpr (std::is_same_v<P, Transform>) return &p->gameObject();
        else return &p->gameObject();
    }
    template <typename Slot> static void Read(Slot& slot, const Json& j, LoadContext& ctx) {
        // Cleared at once, so the field is null until ResolveAll and stays null when the path or
        // the component is not found.
        slot = nullptr;
        // Null and the empty string both mean no reference and are no error.
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
        if (!j.is_string()) return ctx.Error("expected an object path, found " + JsonTypeName(j));
        std::string path = j.get<std::string>();
        Slot* target = &slot;
        // The slot's address is captured, so the object or list that owns it must not move or die
        // before ResolveAll runs this.
        ctx.Defer([target, path](LoadContext& c) {
            SceneObject* o = c.Resolve(path);
            if (!o) return c.Error("reference '" + path + "' resolves to nothing");
            P* p = FromObject(o);
            if (!p) return c.Error("object '" + path + "' has no component of the referenced type");
            *target = p;
        });
    }
    static Json Write(const P* p) {
        const SceneObject* o = ObjectOf(p);
        return o ? Json(PathOf(o)) : Json(nullptr);
    }
};

// P must be a complete type here, because is_base_of cannot test an undefined class; a forward
// declaration is not enough.
template <typename P> struct FieldTraits<P*, std::enable_if_t<std::is_base_of_v<Component, P> ||
                                                             std::is_same_v<P, SceneObject> ||
                                                             std::is_same_v<P, Transform>>> {
    static void Read(P*& v, const Json& j, LoadContext& ctx) { RefTraits<P>::Read(v, j, ctx); }
    static Json Write(P* const& v) { return RefTraits<P>::Write(v); }
    // The clone map picks the pointer for the copy, so a reference inside a cloned tree need not
    // go on pointing at the source tree.
    static void Copy(P*& d, P* const& s, const CloneMap& m) { d = m.MapTyped(s); }
};

template <typename P> struct FieldTraits<Ref<P>> {
    static void Read(Ref<P>& v, const Json& j, LoadContext& ctx) { RefTraits<P>::Read(v, j, ctx); }
    static Json Write(const Ref<P>& v) { return RefTraits<P>::Write(v.get()); }
    static void Copy(Ref<P>& d, const Ref<P>& s, const CloneMap& m) { d = m.MapTyped(s.get()); }
};

// Events: a list of persistent calls {"target": path, "component": type, "method": name, "arg": value}.
void ReadPersistentCalls(std::vector<PersistentCall>& calls, const Json& j, LoadContext& ctx);
Json WritePersistentCalls(const std::vector<PersistentCall>& calls);
void CopyPersistentCalls(std::vector<PersistentCall>& d, const std::vector<PersistentCall>& s, const CloneMap& m);

// Only the persistent calls take part; whatever else an Event holds is not read, written or copied
// here.
template <typename... A> struct FieldTraits<Event<A...>> {
    static void Read(Event<A...>& v, const Json& j, LoadContext& ctx) { ReadPersistentCalls(v.persistent, j, ctx); }
    static Json Write(const Event<A...>& v) { return WritePersistentCalls(v.persistent); }
    static void Copy(Event<A...>& d, const Event<A...>& s, const CloneMap& m) {
        CopyPersistentCalls(d.persistent, s.persistent, m);
    }
};

// Structs that declare their own Fields.
template <typename S> const TypeInfo& StructInfo();
void ReadStruct(void* self, const TypeInfo& info, const Json& j, LoadContext& ctx);
Json WriteStruct(const void* self, const TypeInfo& info);

template <typename V> struct FieldTraits<V, std::enable_if_t<HasFields<V> && !std::is_base_of_v<Component, V>>> {
    static void Read(V& v, const Json& j, LoadContext& ctx) { ReadStruct(&v, StructInfo<V>(), j, ctx); }
    static Json Write(const V& v) { return WriteStruct(&v, StructInfo<V>()); }
    static void Copy(V& d, const V& s, const CloneMap& m) {
        // Goes through the declared fields only: a member missing from Fields keeps the value it
        // had in d.
        for (const auto& f : StructInfo<V>().fields) f.copy(&d, &s, m);
    }
};

// ---- method arguments

template <typename A> struct MethodArg;
template <> struct MethodArg<int> {
    static constexpr const char* kind = "int";
    // stoi reads the leading digits and stops, so "2.5" gives 2; text without a number, or one
    // beyond int, makes it throw.
    static int Parse(const std::string& s) { return std::stoi(s); }
};
template <> struct MethodArg<float> {
    static constexpr const char* kind = "float";
    static float Parse(const std::string& s) { return std::stof(s); }
};
template <> struct MethodArg<bool> {
    static constexpr const char* kind = "bool";
    // Text other than these two counts as false, without an error.
    static bool Parse(const std::string& s) { return s == "true" || s == "1"; }
};
template <> struct MethodArg<std::string> {
    static constexpr const char* kind = "string";
    static std::string Parse(const std::string& s) { return s; }
};

// ---- the field set a type fills in

template <typename T> class FieldSet {
public:
    explicit FieldSet(TypeInfo& info) : info_(info) {}

    // C is separate from T because a member inherited from a base has the type M Base::*, even
    // when written as &T::member.
    template <typename C, typename M> FieldSet& operator()(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of an unrelated type");
        FieldInfo fi;
        fi.name = name;
        fi.read = [member](void* self, const Json& j, LoadContext& ctx) {
            FieldTraits<M>::Read(static_cast<T*>(self)->*member, j, ctx);
        };
        fi.write = [member](const void* self) { return FieldTraits<M>::Write(static_cast<const T*>(self)->*member); };
        fi.copy = [member](void* dst, const void* src, const CloneMap& map) {
            FieldTraits<M>::Copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, map);
        };
        Replace(std::move(fi));
        return *this;
    }

    // A field read and written through accessors (for values kept elsewhere).
    template <typename V> FieldSet& Property(const char* name, V (*get)(const T&), void (*set)(T&, const V&)) {
        FieldInfo fi;
        fi.name = name;
        fi.read = [set](void* self, const Json& j, LoadContext& ctx) {
            // The value goes into a local first, so V must be a type whose Read finishes at once:
            // an object reference would postpone a write to this local, gone by the time
            // ResolveAll runs.
            std::remove_cvref_t<V> v{};
            FieldTraits<std::remove_cvref_t<V>>::Read(v, j, ctx);
            // ok() covers the whole context, so an error in an earlier field also keeps the setter
            // from running.
            if (ctx.ok()) set(*static_cast<T*>(self), v);
        };
        fi.write = [get](const void* self) {
            return FieldTraits<std::remove_cvref_t<V>>::Write(get(*static_cast<const T*>(self)));
        };
        fi.copy = [get, set](void* dst, const void* src, const CloneMap&) {
            set(*static_cast<T*>(dst), get(*static_cast<const T*>(src)));
        };
        Replace(std::move(fi));
        return *this;
    }

    // Methods that content may call from events (buttons, toggles...).
    template <typename C> FieldSet& Method(const char* name, void (C::*fn)()) {
        // Appended without a check for the name. FindMethod returns the first match, so of two
        // methods with one name the earlier declared counts.
        info_.methods.push_back({name, "", [fn](void* self, const std::string&) { (static_cast<T*>(self)->*fn)(); }});
        return *this;
    }
    // Const and reference are stripped from A, so const std::string& uses MethodArg<std::string>.
    // A parameter type with no MethodArg fails to compile.
    template <typename C, typename A> FieldSet& Method(const char* name, void (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.methods.push_back({name, MethodArg<Arg>::kind, [fn](void* self, const std::string& arg) {
                                     (static_cast<T*>(self)->*fn)(MethodArg<Arg>::Parse(arg));
                                 }});
        return *this;
    }

    // Takes over the fields and methods a base class declares.
    template <typename B> FieldSet& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        TypeInfo baseInfo;
        FieldSet<B> bf(baseInfo);
        B::Fields(bf);
        for (auto& f : baseInfo.fields) {
            FieldInfo fi;
            fi.name = f.name;
            fi.read = [r = f.read](void* self, const Json& j, LoadContext& ctx) {
                // The void* is first taken as T and then converted to B. Casting straight to B
                // could give a wrong address where B is not the first base, as in a class with two
                // bases.
                r(static_cast<B*>(static_cast<T*>(self)), j, ctx);
            };
            fi.write = [w = f.write](const void* self) { return w(static_cast<const B*>(static_cast<const T*>(self))); };
            fi.copy = [c = f.copy](void* d, const void* s, const CloneMap& m) {
                c(static_cast<B*>(static_cast<T*>(d)), static_cast<const B*>(static_cast<const T*>(s)), m);
            };
            // The latest declaration of a name wins, so Inherit belongs before a type's own fields
            // if these are to override the base's.
            Replace(std::move(fi));
        }
        for (auto& m : baseInfo.methods) {
            info_.methods.push_back({m.name, m.argKind, [c = m.call](void* self, const std::string& a) {
                                         c(static_cast<B*>(static_cast<T*>(self)), a);
                                     }});
        }
        return *this;
    }

private:
    void Replace(FieldInfo fi) {
        // An override takes the place of the old entry: with "a" and "b" inherited, declaring "a"
        // again gives the new "a", then "b".
        for (auto& f : info_.fields)
            if (f.name == fi.name) {
                f = std::move(fi);
                return;
            }
        info_.fields.push_back(std::move(fi));
    }
    TypeInfo& info_;
};

template <typename S> const TypeInfo& StructInfo() {
    // Built on first use and then constant, so pointers from FindField stay valid. A struct may
    // hold a list of its own type, since Fields only stores callbacks and StructInfo is asked for
    // again when one runs.
    static const TypeInfo info = [] {
        TypeInfo ti;
        FieldSet<S> f(ti);
        S::Fields(f);
        return ti;
    }();
    return info;
}

} // namespace platform
