#pragma once
// Lightning while it rains hard, on "Assets/Rain/Ligtning" beside its flash light. A step
// every second counts towards the next strike (15 to 24 s apart): when the count comes up
// and the rain is heavier than 0.5, the sky flickers bright for a second with one or both
// bolts ("Assets/Sky Dome/Lightning/1" and "/2") turned into the camera's view; the thunder
// follows three seconds later (also when the rain was too weak to flash). The weather
// enables it with the rain and disables it once the rain has stopped, which puts the sky's
// brightness back to 1.5.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {
class AudioSource;
class Light;
class SceneObject;
class Sky;
class VehicleCameraController;
} // namespace platform

namespace game {

class Ligtning : public platform::Component {
public:
    // At least two thunder clips.
    std::vector<platform::AudioClipRef> strikeSound;
    platform::AudioSource* audio1 = nullptr;
    bool striking = false;
    bool isSetFalse = true;
    float lastStrike = 6;
    float nextStrike = 15;
    float rainIntensity = 0;
    platform::Light* myLight = nullptr;
    platform::Sky* sky = nullptr;
    platform::SceneObject* Lightning = nullptr;
    platform::SceneObject* Lightning2 = nullptr;
    platform::VehicleCameraController* cc = nullptr;
    float brightness = 1.5f;
    float shortWait = 1.0f;

    static void Fields(platform::FieldSet<Ligtning>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // One step of the strike routine.
    void Step();

private:
    platform::Routine Strike();
    void Bind();
    void Thunder();
    void SetBolts(bool first, bool second);
    bool bound_ = false;
    bool reportedClips_ = false;
};

} // namespace game
