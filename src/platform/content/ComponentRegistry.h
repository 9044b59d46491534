#pragma once
// Every component type that content can name, with its declared fields and methods.
//
//   RegisterComponent<BoxCollider>("BoxCollider");
//
// The type must have `static void Fields(FieldSet<T>&)` (an empty one is fine).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/content/Fields.h"

namespace platform {

struct ComponentType {
    TypeInfo info;
    std::type_index type = typeid(void);
    unsigned hooks = kHookAll;
    std::function<std::unique_ptr<Component>()> create;
    std::function<void*(Component*)> self;             // Component* to the type's own pointer
    std::function<const void*(const Component*)> cself;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();

    template <typename T> const ComponentType& Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType ct;
        ct.info.name = name;
        ct.type = typeid(T);
        ct.hooks = HooksOf<T>();
        ct.create = [] { return std::unique_ptr<Component>(new T()); };
        ct.self = [](Component* c) -> void* { return static_cast<T*>(c); };
        ct.cself = [](const Component* c) -> const void* { return static_cast<const T*>(c); };
        FieldSet<T> f(ct.info);
        T::Fields(f);
        return Add(std::move(ct));
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index t) const;
    const ComponentType* Of(const Component& c) const { return Find(typeid(c)); }
    std::vector<std::string> Names() const;

    // Creates a component of the named type and attaches it to `obj` (suspended
    // objects run its hooks later). Returns null for unknown names.
    Component* Create(std::string_view name, SceneObject& obj) const;

    // Copies declared fields from `src` to `dst` (same type), mapping references.
    static void CopyFields(const ComponentType& t, Component& dst, const Component& src, const CloneMap& map);
    // Reads a field's value; null Json when the field does not exist.
    static Json ReadField(const Component& c, std::string_view field, bool* found = nullptr);
    // Sets a declared field from a JSON value; false when there is no such field or the
    // value does not fit it.
    static bool WriteField(Component& c, std::string_view field, const Json& value);
    // The first live component of the registered type `typeName` on `obj`, or null (also
    // for unknown types). For reaching components of other parts of the game by name.
    Component* FindOn(const SceneObject& obj, std::string_view typeName) const;

private:
    const ComponentType& Add(ComponentType ct);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

template <typename T> const ComponentType& RegisterComponent(std::string name) {
    return ComponentRegistry::Get().Register<T>(std::move(name));
}

} // namespace platform
