#pragma once
// A tunnel: a trigger volume that silences the rain while the player's truck (the colliders
// tagged "Player") is inside.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class TunnelEnterExit : public platform::Component {
public:
    static void Fields(platform::FieldSet<TunnelEnterExit>& f);
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

} // namespace game
