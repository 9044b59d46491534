/*
 * Keeps the table of component types that content can name and works on components through it:
 * creating them, copying, reading and writing their fields, and calling their methods by name.
 * Register fills a ComponentType and hands it to Add; after that a lookup by name or by C++ type
 * leads to the same stored entry. An entry's self and cself turn a Component pointer into the
 * pointer its field and method functions expect, so those functions must be given nothing else.
 * The first call to Get also installs the copier that object cloning uses.
 */
#include "platform/content/ComponentRegistry.h"

#include "platform/core/Log.h"

namespace platform {

namespace {
// Components first, then their fields, so references inside the copy point into the copy.
void CopyComponents(CloneMap& map) {
    auto& registry = ComponentRegistry::Get();
    // Components first, then their fields, so references inside the copy point into the copy.
    std::vector<std::tuple<const ComponentType*, Component*, const Component*>> pairs;
    // The first pass attaches the copies and fills map.components over the whole cloned set; a
    // field copied earlier could refer to a component that has no counterpart yet.
    for (auto& [src, dst] : map.objects) {
        for (auto& c : src->components()) {
            if (c->IsDestroyed()) continue;
            const ComponentType* t = registry.Of(*c);
            if (!t) {
                const Component& original = *c;
                Log::Error("cannot copy component ", typeid(original).name(), " of '", src->transform().Path(),
                           "': its type is not registered");
                continue;
            }
            Component* nc = dst->AttachComponent(t->create(), t->hooks);
            // Fields are not copied at this point, so the enabled state is set without notice.
            nc->SetEnabledSilently(c->enabled());
            map.components[c.get()] = nc;
            pairs.emplace_back(t, nc, c.get());
        }
    }
    for (auto& [t, dst, src] : pairs) ComponentRegistry::CopyFields(*t, *dst, *src, map);
}
} // namespace

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    // A static initialiser runs once, so the copier is installed on the first Get and not again.
    static const bool copierInstalled = (SetComponentCopier(&CopyComponents), true);
    (void)copierInstalled;
    return r;
}

const ComponentType& ComponentRegistry::Add(ComponentType ct) {
    // "type", "enabled" and "comment" are the loader's own keys in a component's JSON.
    for (const auto& f : ct.info.fields)
        if (f.name == "type" || f.name == "enabled" || f.name == "comment")
            Log::Error("component ", ct.info.name, " declares a field named '", f.name,
                       "', which content cannot set (the key is the loader's)");
    auto it = byName_.find(ct.info.name);
    if (it != byName_.end()) {
        // Registering again (a second start-up in tests) keeps the first entry.
        return *it->second;
    }
    // Each entry has its own allocation, so the pointers in both maps and the references handed
    // out stay valid when the vector grows.
    types_.push_back(std::make_unique<ComponentType>(std::move(ct)));
    ComponentType* p = types_.back().get();
    byName_[p->info.name] = p;
    byType_[p->type] = p;
    return *p;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& t : types_) out.push_back(t->info.name);
    return out;
}

Component* ComponentRegistry::Create(std::string_view name, SceneObject& obj) const {
    const ComponentType* t = Find(name);
    if (!t) return nullptr;
    return obj.AttachComponent(t->create(), t->hooks);
}

void ComponentRegistry::CopyFields(const ComponentType& t, Component& dst, const Component& src, const CloneMap& map) {
    void* d = t.self(&dst);
    const void* s = t.cself(&src);
    for (const auto& f : t.info.fields) f.copy(d, s, map);
}

Json ComponentRegistry::ReadField(const Component& c, std::string_view field, bool* found) {
    const ComponentType* t = Get().Of(c);
    // A null Json can also be a field's real value; `found` tells the two cases apart.
    if (found) *found = false;
    if (!t) return nullptr;
    const FieldInfo* f = t->info.FindField(field);
    if (!f) return nullptr;
    if (found) *found = true;
    return f->write(t->cself(&c));
}

bool ComponentRegistry::WriteField(Component& c, std::string_view field, const Json& value) {
    const ComponentType* t = Get().Of(c);
    const FieldInfo* f = t ? t->info.FindField(field) : nullptr;
    if (!f) return false;
    LoadContext ctx("");
    // Reading reports a bad value to the context instead of returning it, so the result is taken
    // from ctx afterwards.
    f->read(t->self(&c), value, ctx);
    return ctx.ok();
}

Component* ComponentRegistry::FindOn(const SceneObject& obj, std::string_view typeName) const {
    const ComponentType* t = Find(typeName);
    if (!t) return nullptr;
    // The match is on the exact type: an object of a class derived from the named one does not
    // count.
    for (auto& c : obj.components())
        if (const Component& each = *c; !each.IsDestroyed() && std::type_index(typeid(each)) == t->type) return c.get();
    return nullptr;
}

std::string Component::TypeName() const {
    // An unregistered type falls back to the compiler's own type name, which differs between
    // platforms and is no use as a content key.
    if (const ComponentType* t = ComponentRegistry::Get().Of(*this)) return t->info.name;
    return typeid(*this).name();
}

void InvokePersistentCall(const PersistentCall& call) {
    // The target may have been destroyed since the call was set up, so it is looked up anew on
    // each invocation.
    SceneObject* target = call.target.get();
    if (!target) {
        Log::Warning("event call ", call.component, ".", call.method, ": target '", call.targetPath, "' is gone");
        return;
    }
    auto& registry = ComponentRegistry::Get();
    Component* c = registry.FindOn(*target, call.component);
    if (!c) return;
    // Cannot be null here: FindOn matched the component against a registered type.
    const ComponentType* t = registry.Of(*c);
    const MethodInfo* m = t->info.FindMethod(call.method);
    if (!m) return;
    // A failing handler is logged and the caller carries on. Exceptions not derived from
    // std::exception still pass through.
    try {
        m->call(t->self(c), call.arg);
    } catch (const std::exception& e) {
        Log::Error("event call ", call.component, ".", call.method, "(", call.arg, ") failed: ", e.what());
    }
}

} // namespace platform
