#pragma once
// Makes the light on its object flicker: every `flickerInterval` seconds a new target
// intensity is drawn from `flickerRange` (minimum, maximum), and the light eases towards
// it at `flickerSpeed`.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Light;
}

namespace game {

class LightFlicker : public platform::Component {
public:
    float flickerSpeed = 5.0f;
    float flickerInterval = 0.1f;
    platform::Vector2 flickerRange{0.5f, 1.5f};
    float currentIntensity = 1.0f;
    double lastChange = 0;

    static void Fields(platform::FieldSet<LightFlicker>& f);
    void Start() override;
    void Update() override;

private:
    platform::Light* light_ = nullptr;
    bool reported_ = false;
};

} // namespace game
