#pragma once
// The player's bus in a bus parking level. Touching an obstacle (tagged "crash", "baricade",
// "fence", "pole", "wall", "block" or "pipe") ends the level in a crash; reaching the target
// bay (tagged "Player") clears it, counts the parking and unlocks the next level. Its buttons
// restart, leave, go on and pause.
//
//   {"type": "ParkingCollision", "pausepanel": "UI/Pause", "gameoverpanel": "UI/GameOver",
//    "lvlclearpanel": "UI/LevelClear", "gameplaypanel": "UI/GamePlay", "levelCount": 3}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace game {

class ParkingCollision : public platform::Component {
public:
    platform::Ref<platform::SceneObject> pausepanel, gameoverpanel, lvlclearpanel, gameplaypanel;
    int levelCount = 10; // levels of the series: the menu's unlock never goes beyond
    bool crashed = false;
    bool cleared = false;

    static void Fields(platform::FieldSet<ParkingCollision>& f);
    void Start() override;
    void Update() override; // the pause key
    void OnCollisionEnter(const platform::Collision& c) override;
    void OnTriggerEnter(platform::Collider& other) override;
    // What touching `other` does (both solid contacts and the target's volume come here).
    void Touch(const platform::SceneObject& other);

    void restart();
    void home();
    void Next();
    void NextMission();
    void pauseFunction();
    void resumeFunction();

private:
    void Show(platform::Ref<platform::SceneObject>& panel);
};

} // namespace game
