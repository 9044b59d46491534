#pragma once
// Lights: the sun (directional, with hard shadows when asked), spot lights, point
// lights, and projectors, which light the scene like a spot with their own clip planes
// and field of view (the truck's headlights).
//
//   {"type": "Light", "lightType": "Directional", "color": [1, 0.95, 0.85], "shadows": "Hard"}
//   {"type": "Projector", "farClipPlane": 50, "fieldOfView": 70, "material": "Materials/HeadLamp"}
#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/LayerMask.h"
#include "platform/render/Material.h"
#include "platform/render/NamedEnum.h"

namespace platform {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
LONGHAUL_NAMED_ENUM(LightType, {"Spot", LightType::Spot}, {"Directional", LightType::Directional},
                    {"Point", LightType::Point});
LONGHAUL_NAMED_ENUM(LightShadows, {"None", LightShadows::None}, {"Hard", LightShadows::Hard},
                    {"Soft", LightShadows::Soft});

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;     // spot and point lights
    float spotAngle = 30.0f; // full cone, degrees
    // Soft shadows are drawn as hard ones.
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;

    static void Fields(FieldSet<Light>& f);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static const std::vector<Light*>& Enabled();

private:
    int registryIndex_ = -1;
};

class Projector : public Component {
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    // Its colour tints the light; "_Intensity" scales it (1 when absent).
    MaterialRef material;
    LayerMask ignoreLayers = LayerMask::Nothing();

    static void Fields(FieldSet<Projector>& f);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static const std::vector<Projector*>& Enabled();

private:
    int registryIndex_ = -1;
};

} // namespace platform
