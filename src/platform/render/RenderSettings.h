#pragma once
// The scene's lighting and atmosphere: ambient colour, fog, reflection intensity and
// the sky colour. A scene sets them with a SceneRenderSettings component; they go back
// to the defaults when the scene is unloaded.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/NamedEnum.h"
#include "platform/render/Texture.h"

namespace platform {

class Light;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
LONGHAUL_NAMED_ENUM_DECLARATION(FogMode);
enum class AmbientMode { Flat = 0, Trilight = 1 };
LONGHAUL_NAMED_ENUM_DECLARATION(AmbientMode);

class RenderSettings {
public:
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;

    static inline AmbientMode ambientMode = AmbientMode::Flat;
    // The flat ambient colour is the sky colour of the trilight.
    static inline Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1};
    static inline Color ambientEquatorColor{0.11f, 0.12f, 0.13f, 1};
    static inline Color ambientGroundColor{0.05f, 0.04f, 0.04f, 1};
    static inline float ambientIntensity = 1.0f;
    static Color ambientLight() { return ambientSkyColor; }
    static void SetAmbientLight(const Color& c) { ambientSkyColor = c; }

    // How strongly materials mirror their surroundings (0..1).
    static inline float reflectionIntensity = 1.0f;
    // The reflection cube map materials use when they have none of their own.
    static inline RenderTextureRef customReflection;
    // Cameras that clear to the sky clear to this; reflections without a cube map see it.
    static inline Color skyboxColor{0.53f, 0.67f, 0.82f, 1};
    // The light that counts as the sun; the brightest directional light when unset.
    static inline Ref<Light> sun;
    // How dark it is for lights that only shine at night (lit windows): 0 by day .. 1 at
    // night. The sky sets it; materials with the "_NIGHT_EMISSION" keyword show their
    // emission this much, where their main texture's alpha says.
    static inline float nightLight = 0.0f;

    static void Reset();
};

} // namespace platform
