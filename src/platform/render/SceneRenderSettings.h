#pragma once
// A scene's own lighting and atmosphere, written into RenderSettings when the scene wakes.
//
//   {"type": "SceneRenderSettings", "fog": true, "fogMode": "Linear", "fogColor": "#B8C4CC",
//    "fogStartDistance": 50, "fogEndDistance": 600, "ambientLight": [0.35, 0.38, 0.42]}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"

namespace platform {

class Light;

// Sets the scene's render settings when it wakes.
class SceneRenderSettings : public Component {
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    AmbientMode ambientMode = AmbientMode::Flat;
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    Color ambientEquatorColor{0.11f, 0.12f, 0.13f, 1};
    Color ambientGroundColor{0.05f, 0.04f, 0.04f, 1};
    float ambientIntensity = 1.0f;
    float reflectionIntensity = 1.0f;
    Color skyboxColor{0.53f, 0.67f, 0.82f, 1};
    RenderTextureRef customReflection;
    Light* sun = nullptr;

    static void Fields(FieldSet<SceneRenderSettings>& f);
    void Awake() override { Apply(); }
    void Apply() const;
};

} // namespace platform
