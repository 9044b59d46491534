/*
 * Wraps one camera's drawing in a save and restore of render settings that are shared by the whole
 * scene.
 */
#include "world/MenuNavigationCamera.h"

#include "platform/content/Fields.h"
#include "platform/render/RenderSettings.h"

using namespace platform;

namespace game {

void MenuNavigationCamera::Fields(FieldSet<MenuNavigationCamera>& f) { f("bcolor", &MenuNavigationCamera::bcolor); }

void MenuNavigationCamera::OnPreRender() {
    // Read before the overwrite below, because OnPostRender has nothing but these copies to
    // restore from.
    revertFogState = RenderSettings::fog;
    acolor = RenderSettings::ambientLight();
    RenderSettings::fog = false;
    RenderSettings::SetAmbientLight(bcolor);
}

void MenuNavigationCamera::OnPostRender() {
    RenderSettings::fog = revertFogState;
    RenderSettings::SetAmbientLight(acolor);
}

} // namespace game
