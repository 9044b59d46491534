#pragma once
// Click and change events. Listeners added at run time can be removed all at once;
// calls set in the scene content ("persistent" calls) stay with the event.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class SceneObject;

// One call configured in content: a method of a component on an object, with an
// optional fixed argument.
struct PersistentCall {
    Ref<SceneObject> target;
    std::string targetPath; // as written, for messages
    std::string component;  // registered type name
    std::string method;
    std::string argKind;    // "", "int", "float", "string", "bool"
    std::string arg;        // the argument as text
};

// Invokes a persistent call through the component registry (defined in content).
void InvokePersistentCall(const PersistentCall& call);

template <typename... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;
    // Returns an id that RemoveListener takes.
    int AddListener(Listener l) {
        listeners_.push_back({nextId_, std::move(l)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) {
        for (const auto& c : persistent) InvokePersistentCall(c);
        // Copy: a listener may rebind the event while it runs.
        auto copy = listeners_;
        for (auto& [id, fn] : copy)
            if (fn) fn(args...);
    }
    std::vector<PersistentCall> persistent;

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

} // namespace platform
