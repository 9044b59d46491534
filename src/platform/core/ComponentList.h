#pragma once
// A list of the live components of one kind (renderers, cameras, lights, canvases) that a
// system walks each frame instead of looking through every component of the world. Components join when enabled and leave when disabled or
// destroyed; leaving swaps the last entry into the hole, so both are O(1).
#include <cstddef>
#include <vector>

namespace platform {

template <typename T> class ComponentList {
public:
    void Add(T* c, int& index) {
        if (index >= 0) return;
        index = static_cast<int>(items_.size());
        items_.push_back(c);
        indices_.push_back(&index);
    }
    void Remove(int& index) {
        if (index < 0 || index >= static_cast<int>(items_.size())) {
            index = -1;
            return;
        }
        size_t last = items_.size() - 1;
        if (static_cast<size_t>(index) != last) {
            items_[index] = items_[last];
            indices_[index] = indices_[last];
            *indices_[index] = index;
        }
        items_.pop_back();
        indices_.pop_back();
        index = -1;
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
    std::vector<int*> indices_;
};

} // namespace platform
