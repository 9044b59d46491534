#pragma once
// The on-screen driving controls on a desktop: driven with the keyboard or a game
// controller they fade to a faint outline out of the way of the road, and come back at
// once at the next mouse or touch use. The controls stay live while faded, so a tap on a
// faded pedal works (and brings them back).
//
//   {"type": "TouchControlsFade"}   on "UI/Controls", beside a CanvasGroup
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class CanvasGroup;
}

namespace game {

class TouchControlsFade : public platform::Component {
public:
    float fadedAlpha = 0.15f;
    float fadeSeconds = 0.5f; // to fade out; coming back is at once
    platform::CanvasGroup* group = nullptr;

    static constexpr float kStickDeadZone = 0.3f;

    static void Fields(platform::FieldSet<TouchControlsFade>& f);
    void Start() override;
    void Update() override;

    bool faded() const { return faded_; }

private:
    bool faded_ = false;
    bool seenPointer_ = false;
    platform::Vector3 lastPointer_{0};
};

} // namespace game
