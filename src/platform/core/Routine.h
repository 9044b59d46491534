#pragma once
// Delayed routines: member functions returning `Routine` that co_await a wait.
//
//   Routine Blink() {
//       for (;;) { Toggle(); co_await WaitForSeconds(0.5f); }
//   }
//   StartRoutine("Blink", Blink());
//
// A routine runs at once until its first wait, then the runtime resumes it each frame
// after Update once its wait is over. Awaiting another Routine runs that one to its end
// first. Routines of an object stop when it is deactivated or destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace platform {

class Component;
struct RoutineTask;

enum class WaitKind : uint8_t { None, NextFrame, GameSeconds, RealSeconds, FixedUpdate };

struct RoutinePromise;

class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine inside a routine: run it now, continue when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> parent) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct RoutinePromise {
    RoutineTask* task = nullptr;
    std::coroutine_handle<RoutinePromise> parent;

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

// The runtime's record of one started routine.
struct RoutineTask {
    Routine::Handle root;
    Routine::Handle leaf; // the innermost routine currently waiting
    Component* owner = nullptr;
    std::string name;
    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0;   // frame in which the wait began
    double waitUntil = 0;    // game or real time at which the wait ends
    bool done = false;
    bool stopped = false;
    bool resumedByFixed = false;
    uint64_t id = 0;
};

// Waits. Each is an awaitable that records itself on the routine's task.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct NextFrame : WaitBase {
    void await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
};

// Waits `seconds` of scaled game time (does not end while time stands still).
struct WaitForSeconds : WaitBase {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
};

// Waits `seconds` of real time, also while the time scale is 0.
struct WaitForSecondsRealtime : WaitBase {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
};

// Waits until after the next physics step.
struct WaitForFixedUpdate : WaitBase {
    void await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
};

// Handle to a started routine, for stopping that one alone.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

} // namespace platform
