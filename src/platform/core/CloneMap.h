#pragma once
// Copying a tree of objects (Instantiate): which copy stands for which original.
#include <type_traits>
#include <unordered_map>

namespace platform {

class SceneObject;
class Transform;
class Component;

// Maps objects of an original tree to their copies while instantiating.
struct CloneMap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    SceneObject* Map(SceneObject* o) const;
    Transform* Map(Transform* t) const;
    Component* Map(Component* c) const;
    template <typename T> T* MapTyped(T* p) const {
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(Map(static_cast<Component*>(p)));
        else return Map(p);
    }
};

// Makes the components of a copied tree (map.objects pairs every original object with its
// copy) and copies their declared fields, filling map.components. The scene graph copies
// objects and transforms only; the component registry, which knows every type's fields,
// installs the copier when it is first used.
using ComponentCopier = void (*)(CloneMap& map);
void SetComponentCopier(ComponentCopier copier);

} // namespace platform
