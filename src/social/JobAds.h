#pragma once
// An advertisement break: when its object starts it asks for a full-screen advertisement and
// stops the game (time scale 0); its resume button (resumeFunction) lets time run again and
// hides the object.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class JobAds : public platform::Component {
public:
    static void Fields(platform::FieldSet<JobAds>& f);
    void Start() override;
    void resumeFunction();
    void showads() {}
};

} // namespace game
