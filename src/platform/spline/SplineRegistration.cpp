/*
 * Registers the curve and its follower as components, each under its own class name.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineFollower.h"

namespace platform {

void RegisterSplineComponents() {
    RegisterComponent<Spline>("Spline");
    RegisterComponent<SplineFollower>("SplineFollower");
}

} // namespace platform
