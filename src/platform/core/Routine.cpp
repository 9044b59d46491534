/*
 * Runs named coroutines for components, resumed from StepFrame and StepFixed. A task holds the
 * outermost frame as root and the innermost suspended one as leaf; awaiting a nested routine moves
 * leaf inwards, and finishing it moves leaf back to the parent. The wait objects record on the
 * task what it waits for, and the step methods resume the leaf once that holds. Stopping only
 * marks a task; Compact destroys its frames, and the stop methods put that off while a routine is
 * running, since it could free the frame being executed.
 */
#include "platform/core/Routine.h"

#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace platform {

// Returning the inner handle starts it at once without growing the stack. The task is passed down
// so that a wait at any depth is recorded on the same task.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<RoutinePromise> parent) noexcept {
    RoutineTask* task = parent.promise().task;
    handle_.promise().task = task;
    handle_.promise().parent = parent;
    if (task) task->leaf = handle_;
    return handle_;
}

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
    RoutinePromise& p = h.promise();
    // A routine stopped by an exception does not hand control back to its caller.
    if (p.task && p.task->stopped) return std::noop_coroutine();
    if (p.parent) {
        if (p.task) p.task->leaf = p.parent;
        return p.parent;
    }
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

void RoutinePromise::unhandled_exception() {
    // A routine that throws is stopped and reported; the rest of the game goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine '", task ? task->name : std::string(), "' stopped by an exception: ", e.what());
    } catch (...) {
        Log::Error("routine '", task ? task->name : std::string(), "' stopped by an exception");
    }
    // FinalAwaiter reads this mark and leaves the awaiting routines suspended until the task's
    // frames are destroyed.
    if (task) task->stopped = true;
}

namespace {
RoutineTask* Prepare(std::coroutine_handle<RoutinePromise> h, WaitKind kind) {
    RoutineTask* t = h.promise().task;
    if (!t) return nullptr;
    t->leaf = h;
    t->wait = kind;
    // A wait begun during a frame ends at the earliest in the next one; one begun between
    // frames (set-up) may end in the coming frame.
    t->waitFrame = Time::frameCount() + (Time::insideFrame() ? 1 : 0);
    return t;
}
} // namespace

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept { Prepare(h, WaitKind::NextFrame); }

void WaitForSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
    if (auto* t = Prepare(h, WaitKind::GameSeconds)) t->waitUntil = Time::time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
    if (auto* t = Prepare(h, WaitKind::RealSeconds)) t->waitUntil = Time::realtimeSinceStartup() + seconds;
}

void WaitForFixedUpdate::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
    Prepare(h, WaitKind::FixedUpdate);
}

// ---- scheduler

RoutineScheduler::~RoutineScheduler() { StopAllEverywhere(); }

// The first part runs inside Start, up to its first wait. A routine that already ends there yields
// a default id.
RoutineId RoutineScheduler::Start(Component* owner, std::string name, Routine routine) {
    if (!routine.valid()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->root = routine.Release();
    task->leaf = task->root;
    task->owner = owner;
    task->name = std::move(name);
    task->id = nextId_++;
    // The promise must know its task before the first resume, as waits are recorded through it.
    task->root.promise().task = task.get();
    // The task lives on the heap, so this reference survives tasks_ growing while the routine
    // starts others.
    RoutineTask& t = *task;
    tasks_.push_back(std::move(task));
    Resume(t);
    if (t.done || t.stopped) {
        Kill(t);
        needsCompact_ = true;
        // A Start made from inside a routine leaves the entry for the enclosing step, whose
        // indices must stay valid.
        if (depth_ == 0) Compact();
        return {};
    }
    return RoutineId{t.id};
}

void RoutineScheduler::Resume(RoutineTask& t) {
    ++depth_;
    // Cleared first, so that only a wait begun during this resume remains afterwards.
    t.wait = WaitKind::None;
    t.leaf.resume();
    --depth_;
}

void RoutineScheduler::Kill(RoutineTask& t) {
    t.stopped = true;
    // Clearing root before the destroy lets Kill run twice, as when Start kills a task and Compact
    // meets it again.
    if (t.root) {
        // Destroying the outermost frame destroys the awaited inner routines with it.
        auto root = std::exchange(t.root, {});
        t.leaf = {};
        root.destroy();
    }
}

void RoutineScheduler::Stop(Component* owner, std::string_view name) {
    // Stops the first running routine of that name, as a named start would expect.
    for (auto& t : tasks_) {
        if (!t->stopped && !t->done && t->owner == owner && t->name == name) {
            t->stopped = true;
            needsCompact_ = true;
        }
    }
    if (depth_ == 0) Compact();
}

// Only marks the task, so a routine that stops itself runs on to its next suspension.
void RoutineScheduler::Stop(RoutineId id) {
    for (auto& t : tasks_)
        if (t->id == id.value) {
            t->stopped = true;
            needsCompact_ = true;
        }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(Component* owner) {
    for (auto& t : tasks_)
        if (t->owner == owner) {
            t->stopped = true;
            needsCompact_ = true;
        }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAllEverywhere() {
    for (auto& t : tasks_) t->stopped = true;
    needsCompact_ = true;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    // Slides the survivors down in order, so routines keep being resumed in the order they were
    // added.
    size_t w = 0;
    for (size_t r = 0; r < tasks_.size(); ++r) {
        RoutineTask& t = *tasks_[r];
        if (t.stopped || t.done) {
            Kill(t);
            continue;
        }
        if (w != r) tasks_[w] = std::move(tasks_[r]);
        ++w;
    }
    tasks_.resize(w);
}

void RoutineScheduler::StepFrame() {
    const int64_t frame = Time::frameCount();
    const double gameTime = Time::time();
    const double realTime = Time::realtimeSinceStartup();
    // Routines started during this step run their first part at once and wait from here.
    const size_t n = tasks_.size();
    // Indexed rather than iterated, because a resumed routine may start others and make tasks_
    // reallocate.
    for (size_t i = 0; i < n; ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t->stopped || t->done) continue;
        bool ready = false;
        switch (t->wait) {
        case WaitKind::None: ready = true; break;
        // A wait begun inside frame 10 has waitFrame 11, so a further look during frame 10 does
        // not resume it.
        case WaitKind::NextFrame: ready = frame >= t->waitFrame; break;
        // A hair of slack: sixty frames of 1/60 s must add up to one second.
        case WaitKind::GameSeconds: ready = frame >= t->waitFrame && gameTime + 1e-6 >= t->waitUntil; break;
        case WaitKind::RealSeconds: ready = frame >= t->waitFrame && realTime + 1e-6 >= t->waitUntil; break;
        case WaitKind::FixedUpdate: ready = false; break;
        }
        if (!ready) continue;
        Resume(*tasks_[i]);
        if (tasks_[i]->done || tasks_[i]->stopped) needsCompact_ = true;
    }
    Compact();
}

void RoutineScheduler::StepFixed() {
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t->stopped || t->done || t->wait != WaitKind::FixedUpdate) continue;
        Resume(*t);
        if (tasks_[i]->done || tasks_[i]->stopped) needsCompact_ = true;
    }
    Compact();
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    // Marked tasks can stay in the list until Compact runs, so they are left out here.
    for (auto& t : tasks_)
        if (!t->stopped && !t->done) ++n;
    return n;
}

bool RoutineScheduler::IsRunning(Component* owner, std::string_view name) const {
    for (auto& t : tasks_)
        if (!t->stopped && !t->done && t->owner == owner && t->name == name) return true;
    return false;
}

} // namespace platform
