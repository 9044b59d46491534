#pragma once
// What the three level set-ups share: when created, the world runs at full speed and the
// level `GOLevel`[levelno - 1] (resource paths set in the scene) is copied into `ObLevel`.
// Each series' component says which level number it plays and what its vehicle must reach.
//
//   {"type": "carlevel", "GOLevel": ["Parking/Car/Level1", ...], "timeLimits": [0, 40, 35]}
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace game {

class LevelBuilder : public platform::Component {
public:
    std::vector<std::string> GOLevel;
    std::vector<float> timeLimits; // seconds of each level's countdown; 0 (or none): untimed
    int levelno = 0;
    platform::Ref<platform::SceneObject> ObLevel;

    static void Fields(platform::FieldSet<LevelBuilder>& f);
    void Awake() override;

protected:
    virtual int LevelNumber() const = 0;
    virtual const char* Series() const = 0;
    virtual const char* TargetTag() const { return "linefinish"; }
    virtual void Prepare() {}
};

} // namespace game
