#pragma once
// The player's vehicle in a car or monster-truck level, on the vehicle's collider object
// tagged "russian" (the car series) or "monster". An obstacle tagged "crash" ends the level;
// the finish line (tagged "linefinish") clears it: the first contact pays and unlocks the
// next level of the series, every contact shows the level-clear panel.
//
//   {"type": "DroneCollision", "pausepanel": "UI/Pause", "gameoverpanel": "UI/GameOver",
//    "lvlclearpanel": "UI/LevelClear", "gameplaypanel": "UI/GamePlay", "levelCount": 3}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace game {

class DroneCollision : public platform::Component {
public:
    platform::Ref<platform::SceneObject> pausepanel, gameoverpanel, lvlclearpanel, gameplaypanel;
    int levelCount = 10;     // levels of the series: the unlock mark never goes beyond
    bool gamestatus = false; // the finish was reached
    bool crashed = false;

    // What the car series pays for a finish.
    static constexpr float kCarReward = 60000.0f;

    static void Fields(platform::FieldSet<DroneCollision>& f);
    void Start() override;
    void Update() override; // the pause key
    void OnCollisionEnter(const platform::Collision& c) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void Touch(const platform::SceneObject& other);

    void restart();
    void home();
    void next();
    void pauseFunction();
    void resumeFunction();
    void more() {}
    void RATE() {}

    // Whether this is the car series ("russian") rather than the monster trucks.
    bool IsCar() const;

private:
    void Show(platform::Ref<platform::SceneObject>& panel);
};

} // namespace game
