#pragma once
// The welcome menu's moving backdrop: road, mountain and tree pieces slide backwards and
// go round again, and now and then a truck passes on the other lane.
//
//   {"type": "MoveRoad", "roads": ["Stage/Road/0", ...], "mountains": [...], "trees": [...],
//    "traffic": ["Traffic/Truck0", ...]}
//
// The traffic templates are copied once under the backdrop's child "Traffic", without
// their driving parts and bodies, with their "Wheels/FL" and "Wheels/RL" spinning like
// the menu truck's, and kept hidden until one passes.
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
}

namespace game {

class MoveRoad : public platform::Component {
public:
    float roadSpeed = 1;
    float mountainSpeed = 1;
    float treeSpeed = 1;
    std::vector<platform::SceneObject*> roads;
    std::vector<platform::SceneObject*> mountains;
    std::vector<platform::SceneObject*> trees;
    std::vector<std::string> traffic; // template resource paths
    std::vector<platform::SceneObject*> trafficSpawned;
    platform::SceneObject* selectedTraffic = nullptr;
    bool isTrafficRunning = false;
    float w = 0.005f; // the step's delay

    static void Fields(platform::FieldSet<MoveRoad>& f);
    void Start() override;
    // One step of the backdrop over `dt` seconds (the routine runs it each frame).
    void Step(float dt);

private:
    platform::Routine UpdateRoutine();
};

} // namespace game
