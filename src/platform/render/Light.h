#pragma once
// Lights: the sun (directional, with hard shadows when asked), spot lights and point
// lights. Projectors (Projector.h) light the scene like a spot with clip planes of their own.
//
//   {"type": "Light", "lightType": "Directional", "color": [1, 0.95, 0.85], "shadows": "Hard"}
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/NamedEnum.h"

namespace platform {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
LONGHAUL_NAMED_ENUM_DECLARATION(LightType);
LONGHAUL_NAMED_ENUM_DECLARATION(LightShadows);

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

} // namespace platform
