#include "platform/render/RenderSettings.h"

#include "platform/render/Light.h"

namespace platform {

void RenderSettings::Reset() {
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    ambientMode = AmbientMode::Flat;
    ambientSkyColor = {0.21f, 0.23f, 0.26f, 1};
    ambientEquatorColor = {0.11f, 0.12f, 0.13f, 1};
    ambientGroundColor = {0.05f, 0.04f, 0.04f, 1};
    ambientIntensity = 1.0f;
    reflectionIntensity = 1.0f;
    customReflection = nullptr;
    skyboxColor = {0.53f, 0.67f, 0.82f, 1};
    sun = nullptr;
}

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

void SceneRenderSettings::Apply() const {
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::ambientMode = ambientMode;
    RenderSettings::ambientSkyColor = ambientLight;
    RenderSettings::ambientEquatorColor = ambientEquatorColor;
    RenderSettings::ambientGroundColor = ambientGroundColor;
    RenderSettings::ambientIntensity = ambientIntensity;
    RenderSettings::reflectionIntensity = Clamp01(reflectionIntensity);
    RenderSettings::skyboxColor = skyboxColor;
    RenderSettings::customReflection = customReflection;
    RenderSettings::sun = sun;
}

} // namespace platform
