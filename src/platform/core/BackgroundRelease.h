#pragma once
// Lets go of a large object on a helper thread. A big scene's parsed description (tens of
// thousands of small allocations) takes some 60 ms to free, which the first frame after
// the load would otherwise wait for. Only for plain data whose destruction needs nothing
// of the loading thread. One object is freed at a time (the next waits for the one
// before); the last is waited for at exit.
#include <memory>

namespace platform {

void ReleaseInBackground(std::shared_ptr<const void> object);

// Waits until everything handed over so far is freed (tests; exit does it by itself).
void WaitForBackgroundReleases();

} // namespace platform
