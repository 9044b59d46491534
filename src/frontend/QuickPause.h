#pragma once
// The pause panel of the world scene, "UI/Paused": opened by the dashboard's pause button
// "UI/Pause", Esc / P and a controller's Start, closed by the same keys and its Continue
// button. What happens while it is open (the world stands still, its music plays, the pages
// show the saved values) is OnSettingsEnable's and MenuEnable's.
//
//   {"type": "QuickPause"}   on the panel, which starts hidden
#include "cockpit/PausePanel.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class QuickPause : public platform::Component, public PausePanel {
public:
    static void Fields(platform::FieldSet<QuickPause>& f);

    void Open();
    void Close();
    void Toggle() override;
    bool isOpen() const override;

    // The panel of the active scene (shown or hidden), or null.
    static QuickPause* Find();
};

} // namespace game
