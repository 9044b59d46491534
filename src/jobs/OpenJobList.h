#pragma once
// A city's job point: driving onto it offers the job board ("UI/ShowJobList"); its Yes
// opens the menu on the navigation page with the city's jobs, the first one selected.
//
//   {"type": "OpenJobList"}   on a trigger volume in the yard
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class OpenJobList : public platform::Component {
public:
    bool hasEntered = false;

    static void Fields(platform::FieldSet<OpenJobList>& f);
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    void ShowList();
};

} // namespace game
