#pragma once
// Every hook the runtime calls on a component goes through GuardHook. A hook that throws
// does not end the game: the component's type, its object's path, the hook and the message
// are logged once, the component is switched off, and the frame goes on (so the save on
// quit still runs). Routines are guarded the same way (Routine.cpp).
#include <exception>

#include "platform/core/Component.h"

namespace platform {

// Logs the failure (once per component) and switches the component off.
void ReportHookFailure(Component& c, const char* hook, const char* what) noexcept;

template <typename F> void GuardHook(Component& c, const char* hook, F&& call) noexcept {
    try {
        call();
    } catch (const std::exception& e) {
        ReportHookFailure(c, hook, e.what());
    } catch (...) {
        ReportHookFailure(c, hook, "an exception of an unknown type");
    }
}

} // namespace platform
