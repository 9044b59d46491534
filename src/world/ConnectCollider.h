#pragma once
// One side of the coupling trigger, on the truck's or the trailer's "Static" child: while
// the other side (a collider on an object named "ConnectCollider") is inside this trigger,
// the fifth wheel is under the king-pin and the "ConnectTrailer" button is shown.
// Deactivating the "Static" children switches the detection off.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class ConnectCollider : public platform::Component {
public:
    // "UI/Controls/ConnectTrailer", bound when it starts.
    platform::Ref<platform::SceneObject> connectTrailerButton;

    static void Fields(platform::FieldSet<ConnectCollider>& f);
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    // The name of the object of the other side.
    static constexpr const char* kOtherSide = "ConnectCollider";
};

} // namespace game
