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
        State& s = Get();
        std::lock_guard lock(s.mutex);
        if (s.tracking) s.queue.push_back({kind, id});
    }
    // Only a live GPU backend wants to hear of releases; without one nothing is queued.
    static void SetTracking(bool on) {
        State& s = Get();
        std::lock_guard lock(s.mutex);
        s.tracking = on;
        if (!on) s.queue.clear();
    }
    static std::vector<Released> Drain() {
        State& s = Get();
        std::lock_guard lock(s.mutex);
        std::vector<Released> out;
        out.swap(s.queue);
        return out;
    }

private:
    struct State {
        std::mutex mutex;
        bool tracking = false;
        std::vector<Released> queue;
    };
    // Never destroyed: meshes and textures kept in static caches die at exit, in an order
    // no one controls, and each one still reports its release here on the way out.
    static State& Get() {
        static State* state = new State;
        return *state;
    }
};

} // namespace platform
