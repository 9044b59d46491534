#include "platform/core/Runtime.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace platform {

namespace {
Runtime* g_current = nullptr;
}

void FrameClock::BeginFrame(double realSeconds) {
    if (!(realSeconds >= 0) || !std::isfinite(realSeconds)) realSeconds = 0;
    Time::unscaledDeltaTime_ = static_cast<float>(realSeconds);
    Time::unscaledTime_ += realSeconds;
    // A long stall (a breakpoint, a slow load) must not fast-forward the game.
    double capped = std::min(realSeconds, static_cast<double>(Time::maximumDeltaTime_));
    double scaled = capped * Time::timeScale_;
    Time::deltaTime_ = static_cast<float>(scaled);
    Time::time_ += scaled;
    accumulator_ += scaled;
    stepsThisFrame_ = 0;
}

bool FrameClock::NextFixedStep() {
    const double step = Time::fixedDeltaTime_;
    if (step <= 0) {
        // No physics while the step length is 0; nothing is banked for later.
        accumulator_ = 0;
        return false;
    }
    if (accumulator_ + 1e-9 < step) return false;
    if (stepsThisFrame_ >= maxStepsPerFrame) {
        accumulator_ = 0;
        return false;
    }
    accumulator_ -= step;
    if (accumulator_ < 0) accumulator_ = 0;
    ++stepsThisFrame_;
    Time::fixedTime_ += step;
    return true;
}

Runtime::Runtime() {
    previous_ = g_current;
    g_current = this;
    Time::Reset();
    scene_ = std::make_unique<Scene>("", -1);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    sceneManager_ = std::make_unique<SceneManager>(*this);
}

Runtime::~Runtime() {
    // Scenes go before the scheduler and the systems they use.
    routines_.StopAllEverywhere();
    scene_->Clear();
    persistent_->Clear();
    routines_.StopAllEverywhere();
    systems_.clear();
    if (g_current == this) g_current = previous_;
}

Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no runtime: create a platform::Runtime first");
    return *g_current;
}

Runtime* Runtime::CurrentOrNull() { return g_current; }

// One frame, in this order:
//   systems' BeginFrame (input first) -> pending Starts -> fixed steps (FixedUpdate, systems'
//   FixedStep: physics and its trigger and collision messages, fixed-step routines) ->
//   Update -> routines -> systems' AfterUpdate -> LateUpdate -> systems' Render ->
//   end-of-frame destruction -> systems' EndFrame (audio) -> pending scene loads.
void Runtime::Frame(double realSeconds) {
    Time::insideFrame_ = true;
    clock_.BeginFrame(realSeconds);
    for (auto& s : systems_) s->BeginFrame();

    scene_->RunPendingStarts();
    persistent_->RunPendingStarts();

    while (clock_.NextFixedStep()) {
        Time::inFixedStep_ = true;
        scene_->RunFixedUpdate();
        persistent_->RunFixedUpdate();
        const float dt = Time::fixedDeltaTime_;
        for (auto& s : systems_) s->FixedStep(dt);
        routines_.StepFixed();
        Time::inFixedStep_ = false;
        scene_->RunPendingStarts();
    }
    Time::inFixedStep_ = false;

    scene_->RunPendingStarts();
    persistent_->RunPendingStarts();
    scene_->RunUpdate();
    persistent_->RunUpdate();
    routines_.StepFrame();
    for (auto& s : systems_) s->AfterUpdate();
    scene_->RunLateUpdate();
    persistent_->RunLateUpdate();

    for (auto& s : systems_) s->Render();

    scene_->FlushDestroyed();
    persistent_->FlushDestroyed();
    for (auto& s : systems_) s->EndFrame();
    sceneManager_->ProcessPending();
    ++Time::frameCount_;
    Time::insideFrame_ = false;
}

void Runtime::Frames(int n, double seconds) {
    for (int i = 0; i < n; ++i) Frame(seconds);
}

void Runtime::SendApplicationPause(bool paused) {
    scene_->SendApplicationPause(paused);
    persistent_->SendApplicationPause(paused);
}

void Runtime::SendApplicationQuit() {
    scene_->SendApplicationQuit();
    persistent_->SendApplicationQuit();
}

void Runtime::ReplaceScene(std::unique_ptr<Scene> next) {
    for (auto& s : systems_) s->OnSceneUnloading(*scene_);
    scene_->Clear();
    scene_ = std::move(next);
}

void Runtime::NotifySceneLoaded() {
    for (auto& s : systems_) s->OnSceneLoaded(*scene_);
}

} // namespace platform
