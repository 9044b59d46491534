#pragma once
// The runtime: the active scene, the objects kept across scenes, time, routines,
// the scene manager and the backend systems (physics, input, renderer, audio).
//
// One frame, in order:
//   input (systems' BeginFrame)
//   → pending Start calls
//   → fixed steps while the scaled-time accumulator holds a step and the step length is
//     above 0: FixedUpdate, systems' FixedStep (physics step, trigger and collision
//     callbacks), routines waiting for the fixed update
//   → Update → routines → LateUpdate
//   → render (systems' Render)
//   → end-of-frame destruction → a requested scene change
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace platform {

class SceneManager;

class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnSceneLoaded(Scene&) {}
};

// Works out from the real elapsed time how long the frame is and how many fixed
// steps to run. It is handed the time, never reads a clock.
class FrameClock {
public:
    // Sets Time's frame values for a frame of `realSeconds` and banks the scaled time.
    void BeginFrame(double realSeconds);
    // True while a fixed step is due; consumes it. Reads the step length afresh each
    // time so a change takes effect at the next step.
    bool NextFixedStep();
    int maxStepsPerFrame = 8;

private:
    double accumulator_ = 0;
    int stepsThisFrame_ = 0;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this process (the most recently created one still alive).
    static Runtime& Current();
    static Runtime* CurrentOrNull();

    Scene& activeScene() { return *scene_; }
    Scene& persistentScene() { return *persistent_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return *sceneManager_; }
    FrameClock& clock() { return clock_; }

    // Runs one frame of `realSeconds` of wall time.
    void Frame(double realSeconds);
    // Runs `n` frames of `seconds` each.
    void Frames(int n, double seconds = 1.0 / 60.0);

    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Backend systems, kept in the order added; the runtime owns them.
    template <typename T> T* AddSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_.push_back(std::move(s));
        return raw;
    }
    template <typename T> T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Replaces the active scene with an empty one (scene change): everything but the
    // objects kept across scenes is destroyed.
    void ReplaceScene(std::unique_ptr<Scene> next);
    void NotifySceneLoaded();

private:
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> persistent_;
    RoutineScheduler routines_;
    FrameClock clock_;
    std::unique_ptr<SceneManager> sceneManager_;
    std::vector<std::unique_ptr<RuntimeSystem>> systems_;
    Runtime* previous_ = nullptr;
    bool quitRequested_ = false;
};

} // namespace platform
