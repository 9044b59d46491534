#pragma once
// The mirror cameras, drawing into render textures at a fixed rate.
//
//   {"type": "MirrorCamera"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {
class Camera;
} // namespace platform

namespace game {

// A mirror view: its (disabled) camera draws into its render texture every `shortWait`
// seconds while the object is active, rather than every frame.
class MirrorCamera : public platform::Component {
public:
    platform::Camera* cam = nullptr;
    float shortWait = 0.05f;

    static void Fields(platform::FieldSet<MirrorCamera>& f);
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace game
