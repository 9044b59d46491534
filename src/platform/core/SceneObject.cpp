/*
 * Builds and runs the object tree: poses computed on demand, activation and component hooks,
 * copying and destruction. Ownership runs through each transform's child list, with roots held by
 * their scene, so moving an object means moving its unique_ptr between lists. A pose change marks
 * the subtree dirty, and the next read recomputes it from the parents down. Activation travels
 * down the same tree, while flags on each component record which hooks have run, so activation can
 * be requested repeatedly. Copies are built suspended outside any scene, then placed, posed and
 * awakened in that order. Destruction runs hooks while the object is still attached, then detaches
 * it.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/CloneMap.h"
#include "platform/core/HookGuard.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace platform {

namespace {
// Shared by every construction, so copies get fresh serials too instead of inheriting the
// original's.
uint64_t g_nextSerial = 1;
// Null until one is installed; until then CopyDetached can reproduce objects and poses but not
// components.
ComponentCopier g_componentCopier = nullptr;
} // namespace

void SetComponentCopier(ComponentCopier copier) { g_componentCopier = copier; }

// Called when a hook has thrown. The flag is set before anything else, so a nested report for the
// same component, for instance while SetEnabled below runs OnDisable, returns at once and only the
// first failure is logged.
void ReportHookFailure(Component& c, const char* hook, const char* what) noexcept {
    if (c.hookFailed_) return;
    c.hookFailed_ = true;
    try {
        std::string path = c.owner_ ? c.owner_->transform().Path() : std::string("(no object)");
        Log::Error(c.TypeName(), " on '", path, "' threw in ", hook, ": ", what, "; the component is switched off");
        c.SetEnabled(false);
    } catch (...) {
        // Reporting must not throw out of a hook dispatch; the flag above still holds.
        c.enabled_ = false;
    }
}

// Objects outside the copied tree map to themselves, so a copy keeps its references to the
// surroundings while references inside the tree are redirected to the copies.
SceneObject* CloneMap::Map(SceneObject* o) const {
    if (!o) return nullptr;
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
}

// Transforms need no table of their own: each one is a member of its object, so the mapped
// object's transform is the answer.
Transform* CloneMap::Map(Transform* t) const {
    if (!t) return nullptr;
    return &Map(&t->gameObject())->transform();
}

Component* CloneMap::Map(Component* c) const {
    if (!c) return nullptr;
    auto it = components.find(c);
    if (it != components.end()) return it->second;
    // A component of a copied object that could not be copied maps to nothing;
    // anything outside the copied tree stays as it is.
    return objects.count(&c->gameObject()) ? nullptr : c;
}


// Equal hashes only narrow a search; Transform::Find still compares the names before it accepts a
// child.
size_t HashName(std::string_view s) {
    // FNV-1a: cheap, and the same on every run.
    uint64_t h = 1469598103934665603ull;
    // Bytes are read as unsigned, so a non-ASCII name hashes the same whether plain char is signed
    // or not.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

// ===================================================================== Transform

const std::string& Transform::name() const { return owner_->name(); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(size_t i) const {
    return i < children_.size() ? &children_[i]->transform_ : nullptr;
}

// Walks one segment per turn: "A/B" looks for "A" among the children here, then "B" among that
// child's children. Empty segments are skipped, so "/A//B" finds the same as "A/B". Among siblings
// of the same name the first one wins, and there is no going back to try the next if the rest of
// the path fails below it.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size() && cur) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (!seg.empty()) {
            const size_t h = HashName(seg);
            const Transform* next = nullptr;
            for (const auto& ch : cur->children_) {
                // The hash is compared first so that most mismatches cost no string comparison.
                // Objects waiting for the end-of-frame destroy are still found; only those already
                // destroyed are skipped.
                if (ch->nameHash_ == h && ch->name_ == seg && !ch->destroyed_) {
                    next = &ch->transform_;
                    break;
                }
            }
            cur = next;
        }
        if (end == path.size()) break;
        start = end + 1;
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, and SetParent relies on this to refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

size_t Transform::GetSiblingIndex() const {
    // A free-standing root has no sibling list. Its own children stand in to give the reference
    // something to bind to; the owner is not among them, so the result is 0.
    const auto& list = parent_ ? parent_->children_ : (owner_->scene_ ? owner_->scene_->roots_ : children_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return i;
    return 0;
}

// The index counts positions after this object has been taken out. In [A, B, C], moving A to 1
// gives [B, A, C], and SIZE_MAX is clamped to 2, giving [B, C, A]. A free-standing root has no
// list to reorder and is left alone.
void Transform::SetSiblingIndex(size_t index) {
    auto* list = parent_ ? &parent_->children_ : (owner_->scene_ ? &owner_->scene_->roots_ : nullptr);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [this](const auto& p) { return p.get() == owner_; });
    if (it == list->end()) return;
    std::unique_ptr<SceneObject> self = std::move(*it);
    list->erase(it);
    index = std::min(index, list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

std::string Transform::Path() const {
    std::string p = owner_->name_;
    for (const Transform* t = parent_; t; t = t->parent_) p = t->owner_->name_ + "/" + p;
    return p;
}

// Rests on the rule that below a dirty transform everything is dirty too. UpdateWorld keeps it by
// cleaning the parents before the child, so a clean transform never sits under a dirty one and the
// early return here skips nothing.
void Transform::MarkDirty() {
    hasChanged = true;
    if (dirty_) return; // everything below is dirty already, and its watchers told
    dirty_ = true;
    if (watcher_) watcher_->TransformMoved(*this);
    for (auto& ch : children_) ch->transform_.MarkDirty();
}

void Transform::SetWatcher(TransformWatcher* watcher) {
    watcher_ = watcher;
    UpdateWorld();
}

// Recursion climbs only to the nearest clean ancestor, so repeated reads cost one flag test. The
// world rotation is multiplied up separately because the matrix also carries scale, and a rotation
// could not simply be read back from it.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    Matrix4 local = TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->UpdateWorld();
        world_ = parent_->world_ * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalized on the way in, so rounding from repeated multiplications does not build up into a
    // rotation that also scales.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

Vector3 Transform::position() const {
    UpdateWorld();
    // Matrices are stored by column, and the fourth column holds the translation.
    return Vector3(world_[3]);
}
Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vector3 Transform::lossyScale() const {
    UpdateWorld();
    // The first three columns are the scaled axes, so their lengths are the scale. A length has no
    // sign: a root with local scale -2 on x reports 2.
    return {glm::length(Vector3(world_[0])), glm::length(Vector3(world_[1])), glm::length(Vector3(world_[2]))};
}
const Matrix4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // wanted world rotation.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
// Writes both parts before a single MarkDirty, so a watcher is never told between the new position
// and the new rotation.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    MarkDirty();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // With w = 1 the matrix's translation applies, as a point needs; TransformVector passes 0 to
    // leave it out.
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.0f));
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& d, bool worldSpace) {
    if (worldSpace) SetPosition(position() + d);
    else SetPosition(position() + TransformDirection(d));
}

void Transform::Rotate(const Vector3& euler, bool worldSpace) {
    Quaternion r = Euler(euler);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace) SetRotation(r * rotation());
    else SetLocalRotation(localRotation_ * r);
}

// Swings the offset from the point and turns the object by the same amount. For example, at
// (3,0,0) around (1,0,0), 180 degrees about the up axis turns the offset (2,0,0) into (-2,0,0) and
// ends at (-1,0,0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = AngleAxis(degrees, axis);
    Vector3 pos = point + r * (position() - point);
    SetPositionAndRotation(pos, r * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - position();
    // Closer than about one millionth of a unit (1e-12 is the squared distance) there is no usable
    // direction, so the rotation stays as it was.
    if (SqrMagnitude(d) < 1e-12f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would leave the objects owning one another, and every loop that climbs the parents
    // would run forever.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("cannot put '", Path(), "' under its own descendant '", newParent->Path(), "'");
        return;
    }
    // The world pose has to be read before parent_ changes, since afterwards it would be computed
    // from the new parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    // Take ownership out of the old place.
    std::unique_ptr<SceneObject> self;
    Scene* oldScene = owner_->scene_;
    if (parent_) {
        auto& list = parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == owner_; });
        if (it == list.end()) return;
        self = std::move(*it);
        list.erase(it);
    } else if (oldScene) {
        self = oldScene->DetachRoot(owner_);
        if (!self) return;
    } else {
        Log::Error("cannot re-parent the free-standing object '", Path(), "'");
        return;
    }

    Scene* newScene = newParent ? newParent->owner_->scene_ : oldScene;
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(std::move(self));
    else if (newScene) newScene->roots_.push_back(std::move(self));

    if (newScene != oldScene) {
        if (oldScene) oldScene->UnindexObject(owner_);
        owner_->SetSceneRecursive(newScene);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            Vector3 ps = parent_->lossyScale();
            // Undoes the parent's scale per axis: a world scale of 4 under a parent scaled by 2
            // becomes a local 2. On an axis where the parent's scale is 0 there is nothing to
            // divide by, so the world value is kept.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false; // force the mark to travel down
    MarkDirty();
    // Runs last, so hooks fired by the move see the new parent, scene and pose. An active object
    // hung under an inactive parent gets OnDisable here; having no parent counts as an active one.
    owner_->RefreshActive(parent_ ? parent_->owner_->activeInHierarchy_ : true);
}

// =================================================================== SceneObject

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(this) {
    nameHash_ = HashName(name_);
    serial_ = g_nextSerial++;
}

// Runs no OnDisable or OnDestroy itself; those come from RunDestroyHooks. Every component is
// marked dead before the first is freed.
SceneObject::~SceneObject() {
    MarkDead();
    // Components first (they may look at children), then children.
    for (auto& c : components_) c->MarkDead();
    components_.clear();
    transform_.children_.clear();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    // A null scene can only come from a parent, which is why the branch below may use the parent
    // without testing it.
    Scene* scene = parent ? parent->owner_->scene_ : &Runtime::Current().activeScene();
    if (!scene) {
        // A child under a template: part of the template.
        auto obj = std::make_unique<SceneObject>(std::move(name));
        SceneObject* raw = obj.get();
        obj->transform_.parent_ = parent;
        parent->children_.push_back(std::move(obj));
        raw->RefreshActive(parent->owner_->activeInHierarchy_);
        return raw;
    }
    return scene->CreateObject(std::move(name), parent);
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
    return std::make_unique<SceneObject>(std::move(name));
}

void SceneObject::SetName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    nameHash_ = HashName(name_);
    // The scene gets the old name together with the current tag; SetTag does the reverse. The new
    // value is already stored by then.
    if (scene_) scene_->Reindex(this, old, tag_);
}

void SceneObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (scene_) scene_->Reindex(this, name_, old);
}

int SceneObject::Depth() const {
    int d = 0;
    for (const Transform* t = transform_.parent_; t; t = t->parent_) ++d;
    return d;
}

// Under an inactive parent only the object's own flag changes; the hooks follow once the parent
// becomes active.
void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActive(transform_.parent_ ? transform_.parent_->owner_->activeInHierarchy_ : true);
}

void SceneObject::SetSuspended(bool s) {
    suspended_ = s;
    for (auto& ch : transform_.children_) ch->SetSuspended(s);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) {
        // Nothing changes below either: a child's state depends only on ours and its own flag.
        return;
    }
    activeInHierarchy_ = now;
    if (now) ActivateComponents();
    else DeactivateComponents();
    // Hooks may add or remove children while this runs, so the size is read again on each turn
    // instead of holding iterators. The member is passed rather than the local value because a
    // hook may have switched this object off in the meantime.
    for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->RefreshActive(activeInHierarchy_);
}

// Brings each component as far as its flags allow: Awake once, then OnEnable if enabled, then a
// place in the scene's queue for Start. Steps already taken are skipped, which lets
// AttachComponent and SetEnabled call this for the whole object when only one component changed.
// Awake runs even for a disabled component.
void SceneObject::ActivateComponents() {
    if (!scene_ || suspended_ || destroyed_) return;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            // Set before the hook runs, because Awake may add a component and so enter this
            // function again; the flag keeps this Awake from running twice.
            c->awoken_ = true;
            GuardHook(*c, "Awake", [&] { c->Awake(); });
            if (!activeInHierarchy_ || destroyed_) return; // Awake switched us off
        }
        if (c->enabled_ && !c->onEnableCalled_) {
            c->onEnableCalled_ = true;
            GuardHook(*c, "OnEnable", [&] { c->OnEnable(); });
            if (!activeInHierarchy_ || destroyed_) return;
        }
        if (c->enabled_ && !c->started_ && !c->pendingStart_) scene_->QueueStart(c);
    }
}

void SceneObject::DeactivateComponents() {
    if (!scene_ || suspended_) return;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Only a component that had OnEnable gets OnDisable, so the two stay paired.
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            GuardHook(*c, "OnDisable", [&] { c->OnDisable(); });
        }
        // Routines stop for every component, disabled ones included. Switching off a single
        // component with SetEnabled leaves its routines running.
        if (auto* rt = Runtime::CurrentOrNull()) rt->routines().StopAll(c);
    }
}

void SceneObject::AwakenTree() {
    suspended_ = false;
    bool parentActive = transform_.parent_ ? transform_.parent_->owner_->activeInHierarchy_ : true;
    // Set directly rather than through RefreshActive, which would see no change in a fresh object
    // whose flag is already true and would run no hooks.
    activeInHierarchy_ = parentActive && activeSelf_;
    if (activeInHierarchy_) ActivateComponents();
    for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->AwakenTree();
}

void SceneObject::SetSceneRecursive(Scene* s) {
    if (scene_ == s) {
        // Children are visited even when this object is already in the scene, since one below may
        // still belong elsewhere.
        for (auto& ch : transform_.children_) ch->SetSceneRecursive(s);
        return;
    }
    std::vector<Component*> waitingForStart;
    if (scene_) {
        for (auto& c : components_) {
            // Noted before the old scene lets go of the component, so the wait for Start can be
            // carried over to the new one.
            if (c->pendingStart_) waitingForStart.push_back(c.get());
            scene_->UnregisterComponent(c.get());
        }
    }
    scene_ = s;
    if (s) {
        s->IndexObject(this);
        for (auto& c : components_) s->RegisterComponent(c.get());
        // A component moved before its Start still gets it, in the new scene.
        for (Component* c : waitingForStart) s->QueueStart(c);
    }
    for (auto& ch : transform_.children_) ch->SetSceneRecursive(s);
}

// Takes ownership of the component. On an active object in a scene, Awake and OnEnable run before
// this returns; on a template, or while suspended, they wait.
Component* SceneObject::AttachComponent(std::unique_ptr<Component> c, unsigned hooks) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->hooks_ = hooks;
    components_.push_back(std::move(c));
    if (scene_) {
        scene_->RegisterComponent(raw);
        if (activeInHierarchy_ && !suspended_) ActivateComponents();
    }
    return raw;
}

void SceneObject::RunDestroyHooks() {
    // Children first, like a scene that is torn down leaf to root.
    for (auto& ch : transform_.children_) ch->RunDestroyHooks();
    if (activeInHierarchy_ && scene_ && !suspended_) {
        for (auto& c : components_)
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                GuardHook(*c, "OnDisable", [&] { c->OnDisable(); });
            }
    }
    auto* rt = Runtime::CurrentOrNull();
    for (auto& c : components_) {
        if (rt) rt->routines().StopAll(c.get());
        // Pairs OnDestroy with Awake: a component whose object was never active goes without
        // either.
        if (c->awoken_ && !c->destroyed_) GuardHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
        c->destroyed_ = true;
        c->MarkDead();
    }
    destroyed_ = true;
    MarkDead();
}

SceneObject* SceneObject::Find(std::string_view path) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    // The active scene wins; an object kept across scenes is found only when the active one has no
    // match.
    if (SceneObject* o = rt->activeScene().Find(path)) return o;
    return rt->persistentScene().Find(path);
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    if (SceneObject* o = rt->activeScene().FindWithTag(tag)) return o;
    return rt->persistentScene().FindWithTag(tag);
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(std::string_view tag) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return {};
    auto out = rt->activeScene().FindAllWithTag(tag);
    auto more = rt->persistentScene().FindAllWithTag(tag);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// ================================================================== Component

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

// Stricter than the enabled flag: false for components of templates and of objects still being
// built, whose hooks do not run.
bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy_ && owner_->scene_ && !owner_->suspended_;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Out of play only the flag is stored; ActivateComponents reads it when the object becomes
    // active.
    if (!owner_ || !owner_->scene_ || owner_->suspended_ || !owner_->activeInHierarchy_ || destroyed_) return;
    if (on) {
        owner_->ActivateComponents();
    } else if (onEnableCalled_) {
        onEnableCalled_ = false;
        GuardHook(*this, "OnDisable", [&] { OnDisable(); });
    }
}

RoutineId Component::StartRoutine(Routine routine) { return StartRoutine(std::string(), std::move(routine)); }

RoutineId Component::StartRoutine(std::string name, Routine routine) {
    // The enabled flag is not tested, so a disabled component on an active object can start
    // routines. A refusal is logged and returns an empty id.
    if (!owner_ || !owner_->activeInHierarchy_ || destroyed_) {
        Log::Warning("routine '", name, "' not started: '", owner_ ? owner_->transform().Path() : std::string("?"),
                     "' is inactive");
        return {};
    }
    return Runtime::Current().routines().Start(this, std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
    if (auto* rt = Runtime::CurrentOrNull()) rt->routines().Stop(this, name);
}
void Component::StopRoutine(RoutineId id) {
    if (auto* rt = Runtime::CurrentOrNull()) rt->routines().Stop(id);
}
void Component::StopAllRoutines() {
    if (auto* rt = Runtime::CurrentOrNull()) rt->routines().StopAll(this);
}
bool Component::IsRoutineRunning(std::string_view name) const {
    auto* rt = Runtime::CurrentOrNull();
    return rt && rt->routines().IsRunning(const_cast<Component*>(this), name);
}

// ================================================================ object functions

namespace {
// Copies objects, flags and local poses, and records each original with its copy in the map.
// Components are left for a second pass. Children already destroyed or waiting for it are left
// out.
std::unique_ptr<SceneObject> CopyTree(const SceneObject& src, CloneMap& map) {
    auto dst = std::make_unique<SceneObject>(src.name());
    dst->SetTag(src.tag());
    dst->SetLayer(src.layer());
    dst->SetActive(src.activeSelf());
    dst->SetSuspended(true);
    dst->transform().SetLocalPositionAndRotation(src.transform().localPosition(), src.transform().localRotation());
    dst->transform().SetLocalScale(src.transform().localScale());
    map.objects[&src] = dst.get();
    for (size_t i = 0; i < src.transform().childCount(); ++i) {
        const SceneObject& ch = src.transform().GetChild(i)->gameObject();
        if (ch.IsDestroyed()) continue;
        dst->transform().AdoptChild(CopyTree(ch, map));
    }
    return dst;
}
} // namespace

void Transform::SetParentDetached(Transform* parent, std::unique_ptr<SceneObject> self) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
    MarkDirty();
}

// The child must be free-standing; passing the unique_ptr hands over the whole tree. An active
// child under an active parent sees no change in RefreshActive, so its hooks wait until AwakenTree
// is called.
void Transform::AdoptChild(std::unique_ptr<SceneObject> child) {
    SceneObject* raw = child.get();
    raw->transform_.parent_ = this;
    children_.push_back(std::move(child));
    // A new object starts dirty, and MarkDirty would stop at once without telling its watcher or
    // children.
    raw->transform_.dirty_ = false;
    raw->transform_.MarkDirty();
    // The scene comes before the active state, because activation does nothing for an object
    // without one.
    if (owner_->scene_) raw->SetSceneRecursive(owner_->scene_);
    raw->RefreshActive(owner_->activeInHierarchy_);
}

std::unique_ptr<SceneObject> CopyDetached(const SceneObject& original) {
    CloneMap map;
    std::unique_ptr<SceneObject> root = CopyTree(original, map);
    // Runs after the whole tree exists, so a reference from one copied object to any other can
    // already be mapped.
    if (g_componentCopier) g_componentCopier(map);
    else if (!original.components().empty())
        Log::Error("cannot copy the components of '", original.transform().Path(), "': no component types are registered");
    return root;
}

SceneObject* InstantiateImpl(const SceneObject& original, Transform* parent, const Vector3* pos, const Quaternion* rot) {
    std::unique_ptr<SceneObject> root = CopyDetached(original);
    root->SetName(original.name() + "(Clone)");
    Scene* scene = parent ? parent->gameObject().scene() : &Runtime::Current().activeScene();
    SceneObject* raw = root.get();
    if (parent) parent->AdoptChild(std::move(root));
    else scene->AddRoot(std::move(root), false);
    // The pose is in world space and is set after placing, as it depends on the parent, but before
    // awakening, so Awake already sees the final position.
    if (pos && rot) raw->transform().SetPositionAndRotation(*pos, *rot);
    if (scene) {
        // Releases the whole copy before the first Awake; AwakenTree by itself clears the flag
        // only as it reaches each object.
        raw->SetSuspended(false);
        raw->AwakenTree();
    }
    else raw->SetSuspended(false);
    return raw;
}

void Destroy(SceneObject* obj) {
    if (!obj || obj->pendingDestroy_ || obj->destroyed_) return;
    if (!obj->scene_) {
        Log::Error("Destroy on '", obj->name(), "', which is not in a scene (a template?)");
        return;
    }
    // Makes IsDestroyed true at once and turns a second call into a no-op, while the hooks wait
    // for the scene to work through its queue.
    obj->pendingDestroy_ = true;
    obj->scene_->pendingDestroy_.push_back(obj);
}

void Destroy(Component* c) {
    if (!c || c->destroyed_ || !c->owner_) return;
    // A component of a template is ignored without a message, whereas the object version logs an
    // error.
    if (!c->owner_->scene_) return;
    c->owner_->scene_->pendingComponentDestroy_.push_back(c);
}

void DestroyImmediate(SceneObject* obj) {
    if (!obj || obj->destroyed_) return;
    Scene* scene = obj->scene_;
    // Hooks run while the object still hangs in its place, so OnDisable and OnDestroy can reach
    // its parent and scene.
    obj->RunDestroyHooks();
    if (scene) scene->UnindexObject(obj);
    // Out of the hierarchy now; the memory goes at the end of the frame so that loops
    // walking the scene's lists never see freed components.
    std::unique_ptr<SceneObject> self;
    if (Transform* p = obj->transform_.parent_) {
        auto& list = p->children_;
        auto it = std::find_if(list.begin(), list.end(), [obj](const auto& u) { return u.get() == obj; });
        if (it != list.end()) {
            self = std::move(*it);
            list.erase(it);
        }
    } else if (scene) {
        self = scene->DetachRoot(obj);
    }
    // Without a scene there is no such delay: a template's child is freed when this returns. A
    // free-standing root stays with whoever holds it and is only marked destroyed.
    if (scene && self) scene->Bury(std::move(self));
}

void DestroyImmediate(Component* c) {
    if (!c || c->destroyed_ || !c->owner_) return;
    SceneObject* o = c->owner_;
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        GuardHook(*c, "OnDisable", [&] { c->OnDisable(); });
    }
    if (auto* rt = Runtime::CurrentOrNull()) rt->routines().StopAll(c);
    if (c->awoken_) GuardHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
    c->destroyed_ = true;
    c->MarkDead();
    auto& list = o->components_;
    // Searched only after the hooks, since they may have added or removed components and shifted
    // the list.
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& u) { return u.get() == c; });
    if (it == list.end()) return;
    std::unique_ptr<Component> self = std::move(*it);
    list.erase(it);
    if (o->scene_) o->scene_->BuryComponent(std::move(self));
}

void DontDestroyOnLoad(SceneObject* obj) {
    if (!obj || !obj->scene_) return;
    if (obj->transform_.parent()) {
        Log::Warning("DontDestroyOnLoad works on root objects only; '", obj->transform_.Path(), "' is a child");
        return;
    }
    Runtime& rt = Runtime::Current();
    Scene* from = obj->scene_;
    Scene* to = &rt.persistentScene();
    if (from == to) return;
    auto self = from->DetachRoot(obj);
    if (!self) return;
    from->UnindexObject(obj);
    to->roots_.push_back(std::move(self));
    // Moves the whole tree to the persistent scene. No enable or disable hooks run, because the
    // active state does not change, and a Start still waiting is queued again there.
    obj->SetSceneRecursive(to);
}

} // namespace platform
