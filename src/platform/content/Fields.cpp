/*
 * Records loading errors with their place, settles object references once the objects exist, and
 * reads and writes colours, structs and event calls. Readers report through LoadContext::Error
 * instead of throwing, so one pass can collect several mistakes. References met on the way are
 * queued with Defer and settled by ResolveAll, which has to run while the slots they fill are
 * still in place.
 */
#include "platform/content/Fields.h"

#include "platform/content/ComponentRegistry.h"

#include <cstdio>

namespace platform {

std::string LoadContext::Place() const {
    std::string p;
    for (const auto& k : place_) {
        p += '/';
        p += k;
    }
    return p.empty() ? "/" : p;
}

// Only records the message, so the caller must stop by itself. With file "a.json", keys "objects"
// and "0" and object path "Truck", the line starts: a.json: at /objects/0 (object "Truck").
void LoadContext::Error(const std::string& what) {
    std::string line = file_ + ": at " + Place();
    if (!objectPath_.empty()) line += " (object \"" + objectPath_ + "\")";
    line += ": " + what;
    errors_.push_back(std::move(line));
}

// Gives null outside ResolveAll, the only time a resolver is set.
SceneObject* LoadContext::Resolve(const std::string& path) { return resolver_ ? resolver_(path) : nullptr; }

void LoadContext::ResolveAll(const Resolver& resolver) {
    resolver_ = resolver;
    // Moved out first, so that a function calling Defer again fills a fresh list and cannot
    // disturb this loop. Such late entries wait for another ResolveAll.
    auto deferred = std::move(deferred_);
    deferred_.clear();
    auto savedPlace = place_;
    auto savedObject = objectPath_;
    for (auto& d : deferred) {
        // Errors from here name the place the reference was written.
        place_.clear();
        if (d.place != "/") {
            // Splits the stored place back into keys: "/children/2" gives "children" (start 1, end
            // 9) and "2" (start 10, end 11), then start 12 is past the size of 11 and the loop
            // ends.
            size_t start = 1;
            while (start <= d.place.size()) {
                size_t end = d.place.find('/', start);
                if (end == std::string::npos) end = d.place.size();
                place_.push_back(d.place.substr(start, end - start));
                start = end + 1;
            }
        }
        objectPath_ = d.objectPath;
        d.fn(*this);
    }
    place_ = savedPlace;
    objectPath_ = savedObject;
    resolver_ = nullptr;
}

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean (" + j.dump() + ")";
    case Json::value_t::string: return "a string (" + j.dump() + ")";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a number (" + j.dump() + ")";
    }
}

std::string FormatNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Reads exactly n numbers into n consecutive floats at out. Each one is stored as soon as it
// passes, so on false the earlier ones may already be overwritten; a caller that needs all or
// nothing reads into a temporary.
bool ReadFloats(const Json& j, float* out, int n, LoadContext& ctx) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        ctx.Error("expected a list of " + std::to_string(n) + " numbers, found " + JsonTypeName(j));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error("expected a list of " + std::to_string(n) + " numbers, found " + j.dump());
            return false;
        }
        if (!NumberFits<float>(j[i])) {
            ctx.Error(OutOfRange<float>(j[i]));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

void FieldTraits<Color>::Read(Color& c, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9') return ch - '0';
            if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
            return -1;
        };
        // Both sizes are odd, so the pairs start at 1, 3, 5 (and 7) and s[i + 1] stays inside the
        // string. "#FF8000" gives 255, 128, 0 and keeps the preset alpha of 255.
        if (s.size() == 7 || s.size() == 9) {
            int v[4] = {0, 0, 0, 255};
            bool ok = s[0] == '#';
            for (size_t i = 1; ok && i < s.size(); i += 2) {
                int hi = hex(s[i]), lo = hex(s[i + 1]);
                if (hi < 0 || lo < 0) ok = false;
                else v[(i - 1) / 2] = hi * 16 + lo;
            }
            if (ok) {
                c = Color::FromBytes(v[0], v[1], v[2], v[3]);
                return;
            }
        }
        return ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float f[4] = {1, 1, 1, 1};
        if (!ReadFloats(j, f, static_cast<int>(j.size()), ctx)) return;
        c = Color(f[0], f[1], f[2], f[3]);
        return;
    }
    ctx.Error("expected a colour [r, g, b, a] or \"#RRGGBBAA\", found " + JsonTypeName(j));
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}


std::string PathOf(const SceneObject* o) { return o ? o->transform().Path() : std::string(); }
SceneObject* OwnerOf(Component* c) { return c ? &c->gameObject() : nullptr; }

// Walks the keys of the JSON, not the declared fields, so a field the content leaves out keeps its
// present value and a misspelt key is reported. self must be the address of the type that info was
// built for, since the callbacks cast it back from void*.
void ReadStruct(void* self, const TypeInfo& info, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Error("expected an object with fields, found " + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.Push(it.key());
        if (const FieldInfo* f = info.FindField(it.key())) f->read(self, it.value(), ctx);
        else ctx.Error("unknown field '" + it.key() + "'");
        ctx.Pop();
    }
}

Json WriteStruct(const void* self, const TypeInfo& info) {
    Json o = Json::object();
    for (const auto& f : info.fields) o[f.name] = f.write(self);
    return o;
}

void ReadPersistentCalls(std::vector<PersistentCall>& calls, const Json& j, LoadContext& ctx) {
    calls.clear();
    if (!j.is_array()) return ctx.Error("expected a list of calls, found " + JsonTypeName(j));
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.Push(std::to_string(i));
        const Json& e = j[i];
        if (!e.is_object() || !e.contains("target") || !e.contains("component") || !e.contains("method") ||
            !e["target"].is_string() || !e["component"].is_string() || !e["method"].is_string()) {
            ctx.Error("a call needs \"target\", \"component\" and \"method\" strings");
            ctx.Pop();
            continue;
        }
        PersistentCall c;
        c.targetPath = e["target"].get<std::string>();
        c.component = e["component"].get<std::string>();
        c.method = e["method"].get<std::string>();
        const ComponentType* t = ComponentRegistry::Get().Find(c.component);
        const MethodInfo* m = t ? t->info.FindMethod(c.method) : nullptr;
        if (!t) ctx.Error("unknown component type '" + c.component + "'");
        else if (!m) ctx.Error("component '" + c.component + "' has no method '" + c.method + "'");
        else {
            c.argKind = m->argKind;
            if (e.contains("arg")) {
                const Json& a = e["arg"];
                // The argument is kept as text whatever its kind: 5 becomes "5" and true becomes
                // "true", the form MethodArg::Parse reads.
                c.arg = a.is_string() ? a.get<std::string>() : a.dump();
                if (m->argKind.empty()) ctx.Error("method '" + c.method + "' takes no argument");
            } else if (!m->argKind.empty()) {
                ctx.Error("method '" + c.method + "' needs an argument (" + m->argKind + ")");
            }
        }
        calls.push_back(std::move(c));
        // Taken from the list and not from i, because skipped entries make them differ: if entry 0
        // is malformed, entry 1 gets index 0. The list and an index are captured instead of an
        // element's address, which a later push_back could move. The list itself must stay where
        // it is until ResolveAll.
        size_t index = calls.size() - 1;
        std::vector<PersistentCall>* list = &calls;
        std::string path = calls.back().targetPath;
        ctx.Defer([list, index, path](LoadContext& cx) {
            SceneObject* o = cx.Resolve(path);
            if (!o) return cx.Error("reference '" + path + "' resolves to nothing");
            (*list)[index].target = o;
        });
        ctx.Pop();
    }
}

Json WritePersistentCalls(const std::vector<PersistentCall>& calls) {
    Json a = Json::array();
    for (const auto& c : calls) {
        Json e = {{"target", c.target ? PathOf(c.target.get()) : c.targetPath}, {"component", c.component},
                  {"method", c.method}};
        if (!c.argKind.empty()) e["arg"] = c.arg;
        a.push_back(e);
    }
    return a;
}

void CopyPersistentCalls(std::vector<PersistentCall>& d, const std::vector<PersistentCall>& s, const CloneMap& m) {
    d = s;
    // The assignment copied the source's targets too; each is swapped for what the clone map
    // gives, so a copy can call its own objects.
    for (auto& c : d) c.target = m.Map(c.target.get());
}

} // namespace platform
