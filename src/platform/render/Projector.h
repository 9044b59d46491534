#pragma once
// A projector lights the scene like a spot light with its own clip planes and field of
// view, tinted by its material (the truck's headlights).
//
//   {"type": "Projector", "farClipPlane": 50, "fieldOfView": 70, "material": "Materials/HeadLamp"}
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/render/LayerMask.h"
#include "platform/render/Material.h"

namespace platform {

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
