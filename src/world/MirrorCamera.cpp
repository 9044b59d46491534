/*
 * Runs a repeating routine that renders the camera on the same object, started on enable and
 * stopped on disable.
 */
#include "world/MirrorCamera.h"

#include "platform/content/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace game {

void MirrorCamera::Fields(FieldSet<MirrorCamera>& f) { f("shortWait", &MirrorCamera::shortWait); }

namespace {
Routine RenderMirror(MirrorCamera* self) {
    for (;;) {
        if (self->cam) self->cam->Render();
        co_await WaitForSeconds(self->shortWait);
    }
}
} // namespace

void MirrorCamera::OnEnable() {
    cam = gameObject().GetComponent<Camera>();
    // Clears a loop that may still be running, so that two never render side by side.
    StopAllRoutines();
    StartRoutine("Render", RenderMirror(this));
}

void MirrorCamera::OnDisable() { StopAllRoutines(); }

} // namespace game
