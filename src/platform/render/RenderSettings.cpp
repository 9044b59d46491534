/*
 * Puts the scene-wide lighting back to its defaults; RenderSystem calls it when a scene unloads.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/Light.h"

namespace platform {

// These values repeat the initialisers in the header, so a default has to be changed in both
// places.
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
    nightLight = 0.0f;
}

} // namespace platform
