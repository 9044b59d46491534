/*
 * Frees handed-over objects in turn on async tasks; one future, guarded by a mutex, stands for the
 * latest release.
 */
#include "platform/core/BackgroundRelease.h"

#include <future>
#include <mutex>

namespace platform {

namespace {
struct Releaser {
    std::mutex m;
    std::future<void> last; // waits in its destructor, at exit
};
Releaser& TheReleaser() {
    static Releaser r;
    return r;
}
} // namespace

void ReleaseInBackground(std::shared_ptr<const void> object) {
    if (!object) return;
    Releaser& r = TheReleaser();
    std::lock_guard lock(r.m);
    if (r.last.valid()) r.last.wait();
    // Moving the pointer leaves no copy in this call, so the last reference can drop on the
    // helper.
    r.last = std::async(std::launch::async, [o = std::move(object)]() mutable { o.reset(); });
}

void WaitForBackgroundReleases() {
    Releaser& r = TheReleaser();
    std::lock_guard lock(r.m);
    if (r.last.valid()) r.last.wait();
}

} // namespace platform
