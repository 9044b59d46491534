/*
 * Reads a scene's fog, ambient light, reflection and sun settings from content and copies them
 * into the global RenderSettings. The copy happens on Awake, so later changes to the component
 * show only after another Apply().
 */
#include "platform/render/SceneRenderSettings.h"

#include "platform/content/Fields.h"
#include "platform/render/Light.h"
#include "platform/render/NamedEnumFields.h"
#include "platform/render/TextureFields.h"

namespace platform {

// The strings are the spellings content uses for fogMode, such as "Linear"; changing one breaks
// scenes that use it.
LONGHAUL_NAMED_ENUM(FogMode, {"Linear", FogMode::Linear}, {"Exponential", FogMode::Exponential},
                    {"ExponentialSquared", FogMode::ExponentialSquared});
LONGHAUL_NAMED_ENUM(AmbientMode, {"Flat", AmbientMode::Flat}, {"Trilight", AmbientMode::Trilight});

void SceneRenderSettings::Fields(FieldSet<SceneRenderSettings>& f) {
    f("fog", &SceneRenderSettings::fog)("fogColor", &SceneRenderSettings::fogColor);
    f("fogMode", &SceneRenderSettings::fogMode)("fogDensity", &SceneRenderSettings::fogDensity);
    f("fogStartDistance", &SceneRenderSettings::fogStartDistance)("fogEndDistance", &SceneRenderSettings::fogEndDistance);
    f("ambientMode", &SceneRenderSettings::ambientMode)("ambientLight", &SceneRenderSettings::ambientLight);
    f("ambientEquatorColor", &SceneRenderSettings::ambientEquatorColor);
    f("ambientGroundColor", &SceneRenderSettings::ambientGroundColor);
    f("ambientIntensity", &SceneRenderSettings::ambientIntensity);
    f("reflectionIntensity", &SceneRenderSettings::reflectionIntensity);
    f("skyboxColor", &SceneRenderSettings::skyboxColor)("customReflection", &SceneRenderSettings::customReflection);
    f("sun", &SceneRenderSettings::sun);
}

// Writes every setting, defaults included, so nothing from an earlier scene lingers: a component
// with fog left false turns off fog that another had turned on. If several components apply, the
// last one wins.
void SceneRenderSettings::Apply() const {
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::ambientMode = ambientMode;
    // The single ambientLight colour lands in the sky slot; the equator and ground colours have
    // fields of their own.
    RenderSettings::ambientSkyColor = ambientLight;
    RenderSettings::ambientEquatorColor = ambientEquatorColor;
    RenderSettings::ambientGroundColor = ambientGroundColor;
    RenderSettings::ambientIntensity = ambientIntensity;
    // Limited to 0..1, so 1.5 becomes 1; ambientIntensity above is passed on as given.
    RenderSettings::reflectionIntensity = Clamp01(reflectionIntensity);
    RenderSettings::skyboxColor = skyboxColor;
    RenderSettings::customReflection = customReflection;
    // Null when the scene names no sun, which also clears a pointer left by an earlier scene.
    RenderSettings::sun = sun;
}

} // namespace platform
