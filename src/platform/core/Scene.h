#pragma once
// One loaded scene: its root objects, the lookup indexes and the lists the frame
// loop walks.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneObject.h"

namespace platform {

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return HashName(s); }
};

class Scene {
public:
    explicit Scene(std::string name = "", int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    void SetIdentity(std::string name, int buildIndex) {
        name_ = std::move(name);
        buildIndex_ = buildIndex;
    }

    // A new root object (or a child of `parent`), active, hooks run at once.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Adopts a finished object tree as a root; when `activate`, its hooks run now.
    SceneObject* AddRoot(std::unique_ptr<SceneObject> obj, bool activate = true);
    std::unique_ptr<SceneObject> DetachRoot(SceneObject* obj);
    std::vector<SceneObject*> Roots() const;
    size_t RootCount() const { return roots_.size(); }

    // Active objects only; see SceneObject::Find for the path rules.
    SceneObject* Find(std::string_view path) const;
    // Inactive objects too (tools, play scripts, reference resolution).
    SceneObject* FindIncludingInactive(std::string_view path) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;

    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && !c->IsDestroyed() && (includeInactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && !c->IsDestroyed() && (includeInactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // Every live component, in creation order.
    void ForEachComponent(const std::function<void(Component&)>& fn) const;
    size_t ObjectCount() const { return objectCount_; }

    // ---- frame phases (the runtime calls these)
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    // Frees the objects destroyed during the frame.
    void FlushDestroyed();
    // Destroys everything now (scene unload).
    void Clear();
    // True while Clear() runs: hooks that react to other objects leaving (trigger exits)
    // are not owed to a scene that is going away as a whole.
    bool isClearing() const { return clearing_; }

private:
    friend class SceneObject;
    friend class Transform;
    friend class Component;
    friend class Runtime;
    friend SceneObject* InstantiateImpl(const SceneObject&, Transform*, const Vector3*, const Quaternion*);
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(SceneObject*);
    friend void DestroyImmediate(Component*);
    friend void DontDestroyOnLoad(SceneObject*);

    void IndexObject(SceneObject* o);
    void UnindexObject(SceneObject* o);
    void Reindex(SceneObject* o, std::string_view oldName, std::string_view oldTag);
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void QueueStart(Component* c);
    void Bury(std::unique_ptr<SceneObject> obj);
    void BuryComponent(std::unique_ptr<Component> c);
    void CompactLists();
    SceneObject* FindImpl(std::string_view path, bool activeOnly) const;

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::unordered_multimap<std::string, SceneObject*, StringHash, std::equal_to<>> byName_;
    std::unordered_multimap<std::string, SceneObject*, StringHash, std::equal_to<>> byTag_;
    std::vector<Component*> components_;
    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_;
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> startBatch_; // the batch being started, kept for its capacity
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    bool listsDirty_ = false;
    bool clearing_ = false;
    size_t objectCount_ = 0;
    size_t deadComponents_ = 0;
};

} // namespace platform
