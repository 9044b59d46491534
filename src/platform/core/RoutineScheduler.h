#pragma once
// Owns every running routine and resumes them in start order.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace platform {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine until its first wait; returns 0 when it finished right away.
    RoutineId Start(Component* owner, std::string name, Routine routine);
    void Stop(Component* owner, std::string_view name);
    void Stop(RoutineId id);
    void StopAll(Component* owner);
    void StopAllEverywhere();

    // Called once per frame after Update.
    void StepFrame();
    // Called after each physics step.
    void StepFixed();

    size_t Count() const;
    bool IsRunning(Component* owner, std::string_view name) const;

private:
    void Resume(RoutineTask& t);
    void Compact();
    void Kill(RoutineTask& t);
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    bool needsCompact_ = false;
};

} // namespace platform
