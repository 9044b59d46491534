/*
 * Holds the object trees of one scene and drives the component hooks of each frame phase.
 * Ownership runs down from roots_ through each transform's children_, while the name and tag
 * indexes and the component lists keep raw pointers into those trees. A registered component has
 * to pass through pendingStarts_ and get its Start before the update walks call it. Buried objects
 * and components stay allocated until FlushDestroyed or Clear; FlushDestroyed drops dead list
 * entries first and frees the memory last.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/HookGuard.h"
#include "platform/core/Log.h"

namespace platform {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { Clear(); }

// With a parent, its transform owns the new object, which takes over the parent's suspended and
// active state. Without one the scene owns it and it starts active. The returned pointer is
// borrowed either way.
SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = obj.get();
    if (parent) {
        raw->transform_.parent_ = parent;
        raw->suspended_ = parent->owner_->suspended_;
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    raw->SetSceneRecursive(this);
    raw->activeInHierarchy_ = parent ? parent->owner_->activeInHierarchy_ : true;
    raw->transform_.MarkDirty();
    return raw;
}

SceneObject* Scene::AddRoot(std::unique_ptr<SceneObject> obj, bool activate) {
    SceneObject* raw = obj.get();
    raw->transform_.parent_ = nullptr;
    roots_.push_back(std::move(obj));
    // The scene pointer has to reach the whole tree before AwakenTree runs any hooks.
    raw->SetSceneRecursive(this);
    raw->transform_.MarkDirty();
    if (activate) raw->AwakenTree();
    return raw;
}

// Only ownership moves to the caller: the indexes and component lists are left as they are.
// Returns null when the object is not a root of this scene, for example when it is a child.
std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [obj](const auto& p) { return p.get() == obj; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<SceneObject> out = std::move(*it);
    roots_.erase(it);
    return out;
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_)
        if (!r->destroyed_) out.push_back(r.get());
    return out;
}

void Scene::IndexObject(SceneObject* o) {
    byName_.emplace(o->name_, o);
    // Untagged objects stay out of the tag index, so a search for "Untagged" finds nothing.
    if (o->tag_ != "Untagged") byTag_.emplace(o->tag_, o);
    ++objectCount_;
}

namespace {
// Several objects can share a key, so the entry is picked by pointer. The walk must end after the
// erase, which invalidates the iterator.
template <typename Map> void EraseEntry(Map& m, std::string_view key, SceneObject* o) {
    auto [b, e] = m.equal_range(key);
    for (auto it = b; it != e; ++it)
        if (it->second == o) {
            m.erase(it);
            return;
        }
}
} // namespace

// Takes the whole subtree out, whereas IndexObject adds a single object. The dirty flag makes the
// next FlushDestroyed compact the component lists.
void Scene::UnindexObject(SceneObject* o) {
    EraseEntry(byName_, o->name_, o);
    if (o->tag_ != "Untagged") EraseEntry(byTag_, o->tag_, o);
    if (objectCount_) --objectCount_;
    listsDirty_ = true;
    for (auto& ch : o->transform_.children_) UnindexObject(ch.get());
}

// Call this after the object has its new name and tag: the old ones locate the stale entries, the
// current ones form the new entries.
void Scene::Reindex(SceneObject* o, std::string_view oldName, std::string_view oldTag) {
    EraseEntry(byName_, oldName, o);
    if (oldTag != "Untagged") EraseEntry(byTag_, oldTag, o);
    byName_.emplace(o->name_, o);
    if (o->tag_ != "Untagged") byTag_.emplace(o->tag_, o);
}

void Scene::RegisterComponent(Component* c) {
    components_.push_back(c);
    if (c->hooks_ & kHookUpdate) updaters_.push_back(c);
    if (c->hooks_ & kHookFixedUpdate) fixedUpdaters_.push_back(c);
    if (c->hooks_ & kHookLateUpdate) lateUpdaters_.push_back(c);
}

void Scene::UnregisterComponent(Component* c) {
    auto drop = [c](std::vector<Component*>& v) { std::erase(v, c); };
    drop(components_);
    drop(updaters_);
    drop(fixedUpdaters_);
    drop(lateUpdaters_);
    drop(pendingStarts_);
    // RunPendingStarts may already have moved this component into its local batch, where the erase
    // above cannot reach it; the cleared flag makes that batch skip it.
    c->pendingStart_ = false;
}

// Queueing twice is harmless: the first entry reached clears the flag and the second is then
// skipped.
void Scene::QueueStart(Component* c) {
    c->pendingStart_ = true;
    pendingStarts_.push_back(c);
}

void Scene::Bury(std::unique_ptr<SceneObject> obj) {
    listsDirty_ = true;
    graveyard_.push_back(std::move(obj));
}

void Scene::BuryComponent(std::unique_ptr<Component> c) {
    listsDirty_ = true;
    componentGraveyard_.push_back(std::move(c));
}

void Scene::CompactLists() {
    // Reads through the pointer, so compaction must come before the graveyards are emptied.
    auto dead = [](Component* c) { return c == nullptr || c->destroyed_; };
    std::erase_if(components_, dead);
    std::erase_if(updaters_, dead);
    std::erase_if(fixedUpdaters_, dead);
    std::erase_if(lateUpdaters_, dead);
    std::erase_if(pendingStarts_, dead);
    listsDirty_ = false;
}

// Splits the path at its first slash: "/A/B/C" becomes root-only, first "A", rest "B/C". The index
// supplies every object named "A" and the transform resolves the rest below each. An empty path or
// a lone "/" gives null.
SceneObject* Scene::FindImpl(std::string_view path, bool activeOnly) const {
    bool rootOnly = false;
    if (!path.empty() && path.front() == '/') {
        rootOnly = true;
        path.remove_prefix(1);
    }
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);

    SceneObject* best = nullptr;
    int bestDepth = 0;
    auto [b, e] = byName_.equal_range(first);
    for (auto it = b; it != e; ++it) {
        SceneObject* cand = it->second;
        if (cand->destroyed_) continue;
        // Candidates rank by the depth of the first segment, not of the target. For "A/B", an "A"
        // at depth 0 beats an "A" at depth 2, whichever "B" is older.
        int depth = cand->Depth();
        if (rootOnly && depth != 0) continue;
        SceneObject* target = cand;
        if (!rest.empty()) {
            Transform* t = cand->transform_.Find(rest);
            target = t ? &t->gameObject() : nullptr;
        }
        if (!target || target->destroyed_) continue;
        if (activeOnly && !target->activeInHierarchy_) continue;
        // Shallowest first, then the earliest created, so lookups are repeatable.
        if (!best || depth < bestDepth || (depth == bestDepth && target->serial_ < best->serial_)) {
            best = target;
            bestDepth = depth;
        }
    }
    return best;
}

SceneObject* Scene::Find(std::string_view path) const { return FindImpl(path, true); }
SceneObject* Scene::FindIncludingInactive(std::string_view path) const { return FindImpl(path, false); }

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    SceneObject* best = nullptr;
    auto [b, e] = byTag_.equal_range(tag);
    for (auto it = b; it != e; ++it) {
        SceneObject* o = it->second;
        if (o->destroyed_ || !o->activeInHierarchy_) continue;
        // Entries with equal keys have no dependable order in the hash map, so the lowest serial
        // decides.
        if (!best || o->serial_ < best->serial_) best = o;
    }
    return best;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    auto [b, e] = byTag_.equal_range(tag);
    for (auto it = b; it != e; ++it) {
        SceneObject* o = it->second;
        if (!o->destroyed_ && o->activeInHierarchy_) out.push_back(o);
    }
    std::sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->serial_ < y->serial_; });
    return out;
}

void Scene::ForEachComponent(const std::function<void(Component&)>& fn) const {
    // The size is read again on each pass, so components that fn adds are visited too, and
    // indexing survives a reallocation of the vector.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && !c->destroyed_) fn(*c);
    }
}

void Scene::RunPendingStarts() {
    // A Start may queue further components. They land in pendingStarts_, not in the batch being
    // iterated, and the outer loop starts them within this same call.
    while (!pendingStarts_.empty()) {
        // The two lists trade places, so both keep their capacity (objects switched on and
        // off every frame, like a car's lamps, queue here each time).
        std::vector<Component*> batch;
        batch.swap(startBatch_);
        batch.clear();
        batch.swap(pendingStarts_);
        for (Component* c : batch) {
            if (!c->pendingStart_) continue;
            c->pendingStart_ = false;
            // A component that is inactive at its turn leaves the queue without a Start and needs
            // another QueueStart to get one.
            if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
            // Set before the hook, so the component already counts as started inside its own
            // Start.
            c->started_ = true;
            GuardHook(*c, "Start", [&] { c->Start(); });
        }
        batch.clear();
        startBatch_.swap(batch);
    }
}

namespace {
template <typename Fn> void Walk(std::vector<Component*>& list, Fn fn) {
    const size_t n = list.size(); // components added during the walk wait for the next frame
    // Hooks can add or remove entries, hence the index and the second bound, which stops the walk
    // if the list has shrunk below n.
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        // Checked at each visit, so a component switched off by an earlier hook in this walk is
        // passed over.
        if (c && c->started() && c->isActiveAndEnabled()) fn(c);
    }
}
} // namespace

void Scene::RunFixedUpdate() { Walk(fixedUpdaters_, [](Component* c) { GuardHook(*c, "FixedUpdate", [c] { c->FixedUpdate(); }); }); }
void Scene::RunUpdate() { Walk(updaters_, [](Component* c) { GuardHook(*c, "Update", [c] { c->Update(); }); }); }
void Scene::RunLateUpdate() { Walk(lateUpdaters_, [](Component* c) { GuardHook(*c, "LateUpdate", [c] { c->LateUpdate(); }); }); }

void Scene::SendApplicationPause(bool paused) {
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        // Unlike the update walks, this does not ask for started(), so a component still waiting
        // for its Start is told as well.
        if (c && c->isActiveAndEnabled()) GuardHook(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

void Scene::SendApplicationQuit() {
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->isActiveAndEnabled()) GuardHook(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
}

void Scene::FlushDestroyed() {
    // Destroying may destroy more (OnDestroy of one object destroying another).
    for (int round = 0; round < 8 && (!pendingComponentDestroy_.empty() || !pendingDestroy_.empty()); ++round) {
        // Moving the list out lets hooks add new requests while this one is iterated; the next
        // round takes them. Whatever is left after eight rounds waits for the next flush.
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : comps) DestroyImmediate(c);
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (SceneObject* o : objs) DestroyImmediate(o);
    }
    if (listsDirty_) CompactLists();
    graveyard_.clear();
    componentGraveyard_.clear();
}

// Destroy hooks run while the objects and indexes still exist. The raw pointer lists are emptied
// before roots_ frees what they point to. A repeated call, as from the destructor after
// ReplaceScene, finds nothing left to do.
void Scene::Clear() {
    clearing_ = true;
    for (auto& r : roots_)
        if (!r->destroyed_) r->RunDestroyHooks();
    components_.clear();
    updaters_.clear();
    fixedUpdaters_.clear();
    lateUpdaters_.clear();
    pendingStarts_.clear();
    pendingDestroy_.clear();
    pendingComponentDestroy_.clear();
    byName_.clear();
    byTag_.clear();
    roots_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    objectCount_ = 0;
    listsDirty_ = false;
    clearing_ = false;
}

} // namespace platform
