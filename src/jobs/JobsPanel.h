#pragma once
// The panel that hosts the navigation page (job board, current job, menu map) while it
// is shown from a job point: the world stands still behind it, and closing it brings the
// world's time back as it was.
//
//   {"type": "JobsPanel"}   on "UI/SettingsPanel", which starts hidden; its Close button
//   calls Close.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class JobsPanel : public platform::Component {
public:
    static void Fields(platform::FieldSet<JobsPanel>& f);
    void OnEnable() override;
    void OnDisable() override;
    void Close();

private:
    bool frozen_ = false;
    float timeScale_ = 1;
};

} // namespace game
