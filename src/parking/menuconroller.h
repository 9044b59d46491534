#pragma once
// The pause and leave buttons of a level's menu that belong to no vehicle.
//
//   {"type": "menuconroller"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class menuconroller : public platform::Component {
public:
    static void Fields(platform::FieldSet<menuconroller>& f);
    void pauseFunction();
    void resumeFunction();
    void home();
    void restart();
    void NextMission();
};

} // namespace game
