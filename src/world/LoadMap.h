#pragma once
// A loading zone: a trigger volume that switches a map section on while the player's truck
// (the colliders tagged "Player") is in it.
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class LoadMap : public platform::Component {
public:
    bool isins = false;
    bool isunl = false;
    static void Fields(platform::FieldSet<LoadMap>& f);
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    // The section this zone loads: the zone's name with every "Load" taken out.
    std::string SectionName() const;
    bool IsCity() const;

private:
    platform::SceneObject* Section() const;
};

} // namespace game
