#pragma once
// Scene objects and their transforms.
//
// An object has a name, a tag, a layer, an active flag, a Transform and components.
// Children are owned by their parent's transform; root objects by their scene.
// Templates (loaded resources) are objects outside any scene: their hooks never run.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class Scene;
class SceneObject;

class Transform;

// Hears when a Transform's world pose may have changed: it or one of its parents was
// moved, turned, scaled or hung elsewhere. Told once, and again only after the world
// pose has been read (so a watcher reads it when told, or soon after).
class TransformWatcher {
public:
    virtual void TransformMoved(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform : public Trackable {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return *owner_; }
    const std::string& name() const;

    // ---- hierarchy
    Transform* parent() const { return parent_; }
    Transform* root();
    // Moves this object under `parent` (null: to the scene's roots). With
    // worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const;
    // Finds a descendant by "A/B/C", inactive ones included. Empty path: this transform.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }
    // "Root/Child/This".
    std::string Path() const;

    // ---- local pose
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Euler(e)); }
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // ---- world pose
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& d, bool worldSpace = false);
    void Rotate(const Vector3& euler, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up) { LookAt(target.position(), worldUp); }

    // Set whenever the world pose changes; whoever consumes it clears it.
    bool hasChanged = true;

    // One watcher at a time (null: none). Setting one reads the world pose, so the next
    // change is told.
    void SetWatcher(TransformWatcher* watcher);
    TransformWatcher* watcher() const { return watcher_; }

private:
    friend class SceneObject;
    friend class Scene;
    void MarkDirty();
    void UpdateWorld() const;
public:
    // Takes a free-standing object tree as the last child (content building).
    void AdoptChild(std::unique_ptr<SceneObject> child);
private:
    // Hangs a free-standing object under a free-standing parent (building copies).
    void SetParentDetached(Transform* parent, std::unique_ptr<SceneObject> self);
    friend SceneObject* InstantiateImpl(const SceneObject&, Transform*, const Vector3*, const Quaternion*);
    friend void DestroyImmediate(SceneObject*);

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    mutable Matrix4 world_{1};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    TransformWatcher* watcher_ = nullptr;
};

class SceneObject : public Trackable {
public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // A new object in the active scene, under `parent` when given.
    static SceneObject* Create(std::string name, Transform* parent = nullptr);
    // A free-standing object outside every scene (templates, tests).
    static std::unique_ptr<SceneObject> CreateDetached(std::string name);

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    size_t nameHash() const { return nameHash_; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool IsDestroyed() const { return destroyed_ || pendingDestroy_; }

    // ---- components
    template <typename T, typename... A> T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c), HooksOf<T>());
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> c, unsigned hooks = kHookAll);
    template <typename T> T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : transform_.children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T> T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // ---- lookup in the active scene (and the objects kept across scenes)
    // "A/B/C": A may be any active object (a root first); "/A/B": A must be a root.
    // Only active objects are found.
    static SceneObject* Find(std::string_view path);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Transform;
    friend class Scene;
    friend class Runtime;
    friend SceneObject* InstantiateImpl(const SceneObject&, Transform*, const Vector3*, const Quaternion*);
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(SceneObject*);
    friend void DestroyImmediate(Component*);
    friend void DontDestroyOnLoad(SceneObject*);
    friend class Component;

    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_ && scene_) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : transform_.children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    // Recomputes activeInHierarchy below here and runs enable/disable hooks.
    void RefreshActive(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();
    void SetSceneRecursive(Scene* s);
    // Runs Awake/OnEnable through a freshly placed tree (after loading or copying).
    void AwakenTree();
    void RunDestroyHooks();
public:
    // For the content loader: objects being built run no hooks until awakened.
    void SetSuspended(bool s);
    void Awaken() { AwakenTree(); }
    uint64_t serial() const { return serial_; }
    int Depth() const;
private:

    std::string name_;
    size_t nameHash_ = 0;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool suspended_ = false; // being built (loading, instantiating): hooks wait
    uint64_t serial_ = 0;    // creation order, for stable lookups
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- object functions

SceneObject* InstantiateImpl(const SceneObject& original, Transform* parent, const Vector3* pos, const Quaternion* rot);
// Deep copy of `original` (a template or a scene object) named original's name + "(Clone)".
inline SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr) {
    return InstantiateImpl(original, parent, nullptr, nullptr);
}
inline SceneObject* Instantiate(const SceneObject& original, const Vector3& pos, const Quaternion& rot,
                                Transform* parent = nullptr) {
    return InstantiateImpl(original, parent, &pos, &rot);
}
// A deep copy outside every scene, named as the original, hooks not yet run.
std::unique_ptr<SceneObject> CopyDetached(const SceneObject& original);
// Takes effect at the end of the frame.
void Destroy(SceneObject* obj);
void Destroy(Component* c);
// Destroys now; for the few places that cannot wait for the frame's end.
void DestroyImmediate(SceneObject* obj);
void DestroyImmediate(Component* c);
// Keeps a root object alive when the scene changes.
void DontDestroyOnLoad(SceneObject* obj);

size_t HashName(std::string_view s);

// The object at `path` ("A/B") below `o`, as Transform::Find finds it; null for a null `o`.
inline SceneObject* Under(SceneObject* o, std::string_view path) {
    if (!o) return nullptr;
    Transform* t = o->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

} // namespace platform
