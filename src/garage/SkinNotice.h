#pragma once
// A process-wide notification without arguments: handlers join and leave by owner, and
// raising it calls every handler in the order they joined (an empty one does nothing).
// The skins' "apply" buttons raise one; every skinned part on the screen listens.
#include <functional>
#include <utility>
#include <vector>

namespace game {

class SkinNotice {
public:
    void Join(const void* owner, std::function<void()> handler) { handlers_.emplace_back(owner, std::move(handler)); }
    void Leave(const void* owner) {
        std::erase_if(handlers_, [owner](const auto& h) { return h.first == owner; });
    }
    void Raise() const {
        // A handler may make another part join or leave; this raise goes to those that were there.
        const auto now = handlers_;
        for (const auto& h : now) h.second();
    }
    size_t size() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    std::vector<std::pair<const void*, std::function<void()>>> handlers_;
};

} // namespace game
