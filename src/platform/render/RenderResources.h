#pragma once
// Meshes and textures are plain CPU objects that a backend mirrors on the GPU, keyed by
// their ids. When one is destroyed its id is queued here and the backend frees its copy
// at the next frame, so nothing on the GPU outlives what it mirrors.
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class RenderResources {
public:
    enum class Kind { Mesh, Texture };
    struct Released {
        Kind kind;
        uint64_t id;
    };
    static void Release(Kind kind, uint64_t id) {
        std::lock_guard lock(Mutex());
        if (Tracking()) Queue().push_back({kind, id});
    }
    // Only a live GPU backend wants to hear of releases; without one nothing is queued.
    static void SetTracking(bool on) {
        std::lock_guard lock(Mutex());
        Tracking() = on;
        if (!on) Queue().clear();
    }
    static std::vector<Released> Drain() {
        std::lock_guard lock(Mutex());
        std::vector<Released> out;
        out.swap(Queue());
        return out;
    }

private:
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static bool& Tracking() {
        static bool on = false;
        return on;
    }
    static std::vector<Released>& Queue() {
        static std::vector<Released> q;
        return q;
    }
};

} // namespace platform
