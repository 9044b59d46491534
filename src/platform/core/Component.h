#pragma once
// Base of everything attached to a scene object. The runtime calls the hooks below;
// hooks of inactive objects and disabled components do not run.
#include <string>
#include <type_traits>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {

class SceneObject;
class Transform;
class Collider;
struct Collision;

// Which hooks a component type overrides, so the frame loop visits only those.
enum HookMask : unsigned {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookAll = 0xFFFFFFFFu,
};

class Component : public Trackable {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    // Enabling or disabling runs OnEnable / OnDisable when the object is active.
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }
    bool started() const { return started_; }
    // Sets the flag without running hooks: for components of objects being built.
    void SetEnabledSilently(bool on) { enabled_ = on; }

    // The registered type name ("BoxCollider"), or the C++ name for unregistered types.
    std::string TypeName() const;

    // ---- lifecycle hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    // ---- routines
    RoutineId StartRoutine(Routine routine);
    RoutineId StartRoutine(std::string name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    unsigned hookMask() const { return hooks_; }
    // A hook of this component threw; it was switched off (HookGuard.h).
    bool hookFailed() const { return hookFailed_; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class Runtime;
    friend void Destroy(Component*);
    friend void DestroyImmediate(Component*);
    friend void DestroyImmediate(SceneObject*);
    friend void ReportHookFailure(Component&, const char*, const char*) noexcept;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
    bool destroyed_ = false;
    bool pendingStart_ = false;
    bool hookFailed_ = false;
    unsigned hooks_ = kHookAll;
};

// Hook mask of a component type, worked out from which hooks it overrides.
template <typename T> constexpr unsigned HooksOf() {
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    return m;
}

} // namespace platform
